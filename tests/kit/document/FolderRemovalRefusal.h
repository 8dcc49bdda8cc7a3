#pragma once

#include "SystemCallFilter.h"

#include <QtGlobal>

#include <cerrno>
#include <cstddef>
#include <fcntl.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/syscall.h>

namespace tovalen::test {

// Makes this process unable to remove a folder, as a folder whose owner forbids it
// would be, also to root: from now on rmdir, and unlinkat with AT_REMOVEDIR, fail with
// EPERM, and every other call goes through. For a forked child only, since it cannot
// be undone. Returns whether the refusal is in force.
inline bool refuseRemovingFolders()
{
    constexpr quint32 flagsOffset =
        quint32(offsetof(seccomp_data, args[2])) + (Q_BYTE_ORDER == Q_BIG_ENDIAN ? 4 : 0);
    sock_filter rules[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_rmdir, 3, 0),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_unlinkat, 0, 3),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, flagsOffset),
        BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, AT_REMOVEDIR, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EPERM),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    return filterSystemCalls(rules);
}

} // namespace tovalen::test
