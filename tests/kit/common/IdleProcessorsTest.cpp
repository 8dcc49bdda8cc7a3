/*
 * Checks how many threads a burst of work gets: first burstThreads with fixed numbers, then
 * idleProcessors on the real machine with the calling thread held to one processor.
 */
#include "common/IdleProcessors.h"

#include <QThread>

#include <gtest/gtest.h>

#include <sched.h>

using namespace tovalen;

TEST(IdleProcessors, BurstThreadsFromTheAllowedProcessorsAndTheOtherWork)
{
    struct Case
    {
        const char* name;
        int allowed;
        int online;
        int othersRunnable;
        int threads;
    };
    // No row expects fewer than half the allowed processors, nor fewer than one: load 5 on 8
    // leaves three free yet gives 4, and 3 allowed with load 2 gives 2.
    const Case cases[] = {
        {"idle machine", 8, 8, 0, 8},
        {"a few others", 8, 8, 3, 5},
        {"load 5 on 8", 8, 8, 5, 4},
        {"every processor busy", 8, 8, 8, 4},
        {"far more work than processors", 8, 8, 100, 4},
        {"held to 6 of 8, idle", 6, 8, 0, 6},
        {"held to 6 of 8, one other", 6, 8, 1, 5},
        {"held to 6 of 8, load 4", 6, 8, 4, 3},
        {"held to 6 of 8, load 6", 6, 8, 6, 3},
        {"held to 3 of 8, load 2", 3, 8, 2, 2},
        {"one processor", 1, 8, 0, 1},
        {"one processor, busy", 1, 1, 5, 1},
        {"two processors, busy", 2, 2, 5, 1},
        {"unreadable load", 4, 4, -1, 4},
        {"unknown machine size", 4, 0, 2, 2},
        {"no processor reported", 0, 0, 0, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(burstThreads(c.allowed, c.online, c.othersRunnable), c.threads) << c.name;
}

TEST(IdleProcessors, CountsOnlyTheProcessorsThisProcessMayRunOn)
{
    cpu_set_t before;
    ASSERT_EQ(sched_getaffinity(0, sizeof before, &before), 0);
    if (CPU_COUNT(&before) < 2)
        GTEST_SKIP() << "needs two processors";
    cpu_set_t one;
    CPU_ZERO(&one);
    // The processor must come from the allowed set, since the kernel refuses a mask without any
    // usable one.
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (CPU_ISSET(cpu, &before)) {
            CPU_SET(cpu, &one);
            break;
        }
    }
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    const int threads = idleProcessors();
    // Put back before the check, so that the tests after this one run with the earlier mask again.
    sched_setaffinity(0, sizeof before, &before);
    EXPECT_EQ(threads, 1);
}
