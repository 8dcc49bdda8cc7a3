#pragma once

#include <QThread>

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace tovalen {

// Runs `count` independent tasks on several threads and hands their results back in
// task order, so that the caller can report and fail exactly as a loop over the tasks
// would. The calling thread is one of the workers: while the result it asks for is not
// ready, it runs a task itself rather than sleeping, so threads seldom wait for or wake
// each other. Only `aheadPerWorker` tasks a worker run ahead of the one the caller asks
// for, which keeps that many tasks' data per worker in memory. A thread that the
// system stops for a while in the task the caller asks for holds up the others once
// they are that far ahead: small tasks whose results are small may run further ahead.
// With one worker, each task runs on the calling thread when its result is asked for.
// Destroying the queue skips the tasks not yet begun and waits for the running ones.
template <typename Result> class OrderedWork
{
public:
    using Task = std::function<Result(qsizetype index)>;

    // `workers` 0: one per processor.
    OrderedWork(int workers, qsizetype count, Task task, qsizetype aheadPerWorker = 4)
        : m_task(std::move(task)), m_count(count),
          m_workers(workers > 0 ? workers : std::max(1, QThread::idealThreadCount())),
          m_window(std::max<qsizetype>(1, std::min(count, aheadPerWorker * qsizetype(m_workers)))),
          m_slots(size_t(m_window))
    {
        const qsizetype helpers = std::min<qsizetype>(m_workers - 1, m_count - 1);
        m_helpers.reserve(size_t(std::max<qsizetype>(0, helpers)));
        for (qsizetype helper = 0; helper < helpers; ++helper) {
            try {
                m_helpers.emplace_back([this] { help(); });
            } catch (const std::system_error&) {
                break; // no more threads to be had: the caller does the rest
            }
        }
    }

    ~OrderedWork()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_stopped = true;
        }
        m_workAvailable.notify_all();
        for (std::thread& helper : m_helpers)
            helper.join();
    }

    OrderedWork(const OrderedWork&) = delete;
    OrderedWork& operator=(const OrderedWork&) = delete;

    // The next task's result, or what it threw.
    Result next()
    {
        std::unique_lock lock(m_mutex);
        while (!headDone()) {
            if (canStart()) {
                runOne(lock);
            } else {
                m_callerWaiting = true;
                m_headDone.wait(lock, [this] { return headDone(); });
                m_callerWaiting = false;
            }
        }
        Slot& head = slotOf(m_taken);
        head.done = false;
        const std::exception_ptr failure = std::exchange(head.failure, nullptr);
        std::optional<Result> result = std::move(head.result);
        head.result.reset();
        ++m_taken;
        // The window moved on: a helper that found nothing to start may start one now.
        if (m_helpersWaiting > 0 && canStart())
            m_workAvailable.notify_one();
        lock.unlock();
        if (failure)
            std::rethrow_exception(failure);
        return std::move(*result);
    }

private:
    struct Slot
    {
        std::optional<Result> result;
        std::exception_ptr failure;
        bool done = false;
    };

    // Tasks from m_taken on run at most a window ahead, so each has a slot of its own.
    Slot& slotOf(qsizetype index) { return m_slots[size_t(index % m_window)]; }
    bool headDone() { return m_taken < m_started && slotOf(m_taken).done; }
    bool canStart() const { return !m_stopped && m_started < m_count && m_started < m_taken + m_window; }

    // Starts the next task with the lock released and files its result.
    void runOne(std::unique_lock<std::mutex>& lock)
    {
        const qsizetype index = m_started++;
        lock.unlock();
        Slot outcome;
        try {
            outcome.result.emplace(m_task(index));
        } catch (...) {
            outcome.failure = std::current_exception();
        }
        outcome.done = true;
        lock.lock();
        slotOf(index) = std::move(outcome);
        if (index == m_taken && m_callerWaiting)
            m_headDone.notify_one();
    }

    void help()
    {
        std::unique_lock lock(m_mutex);
        while (true) {
            if (canStart()) {
                runOne(lock);
                continue;
            }
            if (m_stopped || m_started >= m_count)
                return;
            ++m_helpersWaiting;
            m_workAvailable.wait(lock);
            --m_helpersWaiting;
        }
    }

    Task m_task;
    qsizetype m_count;
    int m_workers;
    qsizetype m_window;
    std::vector<std::thread> m_helpers;
    std::mutex m_mutex;
    std::condition_variable m_headDone;
    std::condition_variable m_workAvailable;
    // The results of the tasks under way, in slots made once, so that handing a result
    // over allocates and frees nothing.
    std::vector<Slot> m_slots;
    qsizetype m_started = 0;
    qsizetype m_taken = 0;
    bool m_callerWaiting = false;
    int m_helpersWaiting = 0;
    bool m_stopped = false;
};

} // namespace tovalen
