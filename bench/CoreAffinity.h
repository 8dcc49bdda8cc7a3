#pragma once

#include <sched.h>

#include <vector>

namespace tovalen::bench {

// The processors this process may run on, at most `count` of them, lowest first.
inline std::vector<int> allowedCores(int count = CPU_SETSIZE)
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    sched_getaffinity(0, sizeof allowed, &allowed);
    std::vector<int> cores;
    for (int cpu = 0; cpu < CPU_SETSIZE && int(cores.size()) < count; ++cpu) {
        if (CPU_ISSET(cpu, &allowed))
            cores.push_back(cpu);
    }
    return cores;
}

// Keeps this process (its calling thread and the threads it starts later) on `cores`.
inline bool holdTo(const std::vector<int>& cores)
{
    cpu_set_t set;
    CPU_ZERO(&set);
    for (const int cpu : cores)
        CPU_SET(cpu, &set);
    return sched_setaffinity(0, sizeof set, &set) == 0;
}

} // namespace tovalen::bench
