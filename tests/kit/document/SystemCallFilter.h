#pragma once

#include <cstddef>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>

namespace tovalen::test {

// Puts the filter `rules` over this process's system calls, for good: the seams below
// make a forked child see a file system or a machine unlike this one. Returns whether
// the filter is in force.
template <std::size_t count> bool filterSystemCalls(sock_filter (&rules)[count])
{
    const sock_fprog program{static_cast<unsigned short>(count), rules};
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

} // namespace tovalen::test
