#pragma once

#include "SystemCallFilter.h"

#include <QtGlobal>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/syscall.h>

namespace tovalen::test {

// Makes this process see a file system that cannot exchange two names: from now on
// renameat2 with RENAME_EXCHANGE fails with EINVAL, as it does on file systems
// without the flag, and every other call goes through. For a forked child only, since
// it cannot be undone. Returns whether the refusal is in force.
inline bool refuseRenameExchange()
{
    // The flags are the fifth argument; the filter reads their lower half. The child
    // makes the machine's own system calls only, so the architecture is not checked.
    constexpr quint32 flagsOffset =
        quint32(offsetof(seccomp_data, args[4])) + (Q_BYTE_ORDER == Q_BIG_ENDIAN ? 4 : 0);
    sock_filter rules[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_renameat2, 0, 3),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, flagsOffset),
        BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, RENAME_EXCHANGE, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EINVAL),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    return filterSystemCalls(rules);
}

} // namespace tovalen::test
