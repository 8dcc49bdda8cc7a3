#include "common/OrderedWork.h"

#include <gtest/gtest.h>

#include <QSet>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace tovalen {
namespace {

struct TaskFailed : std::runtime_error
{
    explicit TaskFailed(qsizetype index) : std::runtime_error("task failed"), index(index) {}
    qsizetype index;
};

TEST(OrderedWork, ResultsComeBackInTaskOrderAndEachTaskRunsOnce)
{
    const struct
    {
        int workers;
        qsizetype count;
    } cases[] = {{1, 0}, {1, 7}, {2, 1}, {2, 2}, {2, 300}, {8, 5}, {8, 1000}, {0, 200}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.workers << " workers, " << c.count << " tasks");
        std::vector<std::atomic<int>> runs(size_t(c.count));
        OrderedWork<qsizetype> work(c.workers, c.count, [&](qsizetype index) {
            runs[size_t(index)] += 1;
            return index * 3;
        });
        for (qsizetype index = 0; index < c.count; ++index)
            ASSERT_EQ(work.next(), index * 3);
        for (const std::atomic<int>& count : runs)
            EXPECT_EQ(count, 1);
    }
}

// What a task threw reaches the caller at that task, and the tasks after it still
// give their results.
TEST(OrderedWork, AFailureComesBackAtItsOwnTask)
{
    for (const int workers : {1, 2, 8}) {
        SCOPED_TRACE(workers);
        OrderedWork<qsizetype> work(workers, 40, [](qsizetype index) -> qsizetype {
            if (index == 5 || index == 6)
                throw TaskFailed(index);
            return index;
        });
        for (qsizetype index = 0; index < 40; ++index) {
            if (index == 5 || index == 6) {
                try {
                    work.next();
                    ADD_FAILURE() << "task " << index << " gave a result";
                } catch (const TaskFailed& failure) {
                    EXPECT_EQ(failure.index, index);
                }
            } else {
                EXPECT_EQ(work.next(), index);
            }
        }
    }
}

// No task starts more than four per worker ahead of the result the caller takes, so
// the results held at any time stay few.
TEST(OrderedWork, TasksRunOnlyAFewAheadOfTheCaller)
{
    for (const int workers : {1, 2, 4}) {
        SCOPED_TRACE(workers);
        std::atomic<qsizetype> taken = 0;
        std::atomic<qsizetype> furthestAhead = 0;
        OrderedWork<int> work(workers, 500, [&](qsizetype index) {
            const qsizetype ahead = index - taken;
            qsizetype seen = furthestAhead;
            while (ahead > seen && !furthestAhead.compare_exchange_weak(seen, ahead)) {
            }
            return 0;
        });
        for (qsizetype index = 0; index < 500; ++index) {
            work.next();
            taken = index + 1;
        }
        // The caller counts a result as taken only once next() has returned it.
        EXPECT_LE(furthestAhead, 4 * workers);
    }
}

TEST(OrderedWork, OneWorkerRunsEveryTaskOnTheCallingThread)
{
    QSet<std::thread::id> threads;
    OrderedWork<int> work(1, 20, [&](qsizetype) {
        threads.insert(std::this_thread::get_id());
        return 0;
    });
    for (int index = 0; index < 20; ++index)
        work.next();
    EXPECT_EQ(threads, QSet<std::thread::id>{std::this_thread::get_id()});
}

// With two workers, two tasks are under way at once: the first waits until the second
// has begun, which only another thread can do while the first is running.
TEST(OrderedWork, TwoWorkersRunTwoTasksAtOnce)
{
    std::mutex mutex;
    std::condition_variable changed;
    bool secondBegun = false;
    bool firstSawIt = false;
    OrderedWork<int> work(2, 2, [&](qsizetype index) {
        std::unique_lock lock(mutex);
        if (index == 1) {
            secondBegun = true;
            changed.notify_all();
        } else {
            firstSawIt = changed.wait_for(lock, std::chrono::seconds(30), [&] { return secondBegun; });
        }
        return int(index);
    });
    EXPECT_EQ(work.next(), 0);
    EXPECT_EQ(work.next(), 1);
    EXPECT_TRUE(firstSawIt);
}

// Told that every result is kept anyway, the other workers run through the whole
// list while the first task is held up (its thread stopped by a busy system), instead
// of waiting for it once a few tasks ahead.
TEST(OrderedWork, WorkersMayRunThroughTheWholeListPastAHeldUpTask)
{
    constexpr qsizetype count = 60;
    std::mutex mutex;
    std::condition_variable changed;
    qsizetype othersDone = 0;
    bool sawAllDone = false;
    OrderedWork<qsizetype> work(
        3, count,
        [&](qsizetype index) {
            std::unique_lock lock(mutex);
            if (index == 0) {
                sawAllDone =
                    changed.wait_for(lock, std::chrono::seconds(30), [&] { return othersDone == count - 1; });
            } else {
                ++othersDone;
                changed.notify_all();
            }
            return index;
        },
        count);
    for (qsizetype index = 0; index < count; ++index)
        ASSERT_EQ(work.next(), index);
    EXPECT_TRUE(sawAllDone);
}

// A caller that stops early (an export cancelled or failed) leaves the tasks not yet
// begun undone, and the queue waits for the ones under way before it is gone.
TEST(OrderedWork, DestroyingTheQueueSkipsWhatHasNotBegun)
{
    for (const int workers : {1, 2, 8}) {
        SCOPED_TRACE(workers);
        std::atomic<int> begun = 0;
        std::atomic<int> ended = 0;
        {
            OrderedWork<int> work(workers, 100000, [&](qsizetype) {
                ++begun;
                std::this_thread::yield();
                ++ended;
                return 0;
            });
            work.next();
            work.next();
        }
        EXPECT_EQ(begun.load(), ended.load());
        EXPECT_LE(begun, 2 + 4 * workers + workers);
    }
}

} // namespace
} // namespace tovalen
