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

// Makes this process see every file system as a read-only medium: from now on every
// call that would rename, remove or make an item, or open one for writing, fails with
// EROFS, and reading goes through. For a forked child only, since it cannot be undone.
// Returns whether the refusal is in force.
inline bool seeReadOnlyMedium()
{
    constexpr quint32 lowHalf = Q_BYTE_ORDER == Q_BIG_ENDIAN ? 4 : 0;
    constexpr quint32 openatFlags = quint32(offsetof(seccomp_data, args[2])) + lowHalf;
    constexpr quint32 writing = O_WRONLY | O_RDWR | O_CREAT | O_TRUNC;
    sock_filter rules[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_rename, 10, 0),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_renameat, 9, 0),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_renameat2, 8, 0),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_unlink, 7, 0),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_unlinkat, 6, 0),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_rmdir, 5, 0),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_mkdir, 4, 0),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_mkdirat, 3, 0),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_openat, 0, 3),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, openatFlags),
        BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, writing, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EROFS),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    return filterSystemCalls(rules);
}

} // namespace tovalen::test
