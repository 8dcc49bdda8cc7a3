#pragma once

#include "SystemCallFilter.h"

#include <QtGlobal>

#include <cstddef>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/syscall.h>

namespace tovalen::test {

// Makes this process see no other process's flock, as a second machine on a shared
// folder sees none of the first's: from now on every flock call succeeds at once and
// locks nothing. For a forked child only, since it cannot be undone. Returns whether
// it is in force.
inline bool seeNoLocks()
{
    sock_filter rules[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_flock, 0, 1),
        // An "error" of 0 is a success the call never made.
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    return filterSystemCalls(rules);
}

} // namespace tovalen::test
