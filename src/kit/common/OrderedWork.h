#pragma once

#include <QThread>

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace tovalen {

// Runs `count` independent tasks on several threads and hands their results back in
// task order, so that the caller can report and fail exactly as a loop over the tasks
// would. The calling thread is one of the workers: while the result it asks for is not
// ready, it runs a task itself rather than sleeping, so threads seldom wait for or wake
// each other. Only a few tasks run ahead of the one the caller asks for, which keeps
// about one task's data per worker in memory. With one worker, each task runs on the
// calling thread when its result is asked for. Destroying the queue skips the tasks
// not yet begun and waits for the running ones.
template <typename Result> class OrderedWork
{
public:
    using Task = std::function<Result(qsizetype index)>;

    // `workers` 0: one per processor.
    OrderedWork(int workers, qsizetype count, Task task)
        : m_task(std::move(task)), m_count(count),
          m_workers(workers > 0 ? workers : std::max(1, QThread::idealThreadCount())),
          m_window(4 * qsizetype(m_workers))
    {
        const qsizetype helpers = std::min<qsizetype>(m_workers - 1, m_count - 1);
        for (qsizetype helper = 0; helper < helpers; ++helper)
            m_helpers.emplace_back([this] { help(); });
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
        Slot slot = std::move(m_slots.front());
        m_slots.pop_front();
        ++m_taken;
        // The window moved on: a helper that found nothing to start may start one now.
        if (m_helpersWaiting > 0 && canStart())
            m_workAvailable.notify_one();
        lock.unlock();
        if (slot.failure)
            std::rethrow_exception(slot.failure);
        return std::move(*slot.result);
    }

private:
    struct Slot
    {
        std::optional<Result> result;
        std::exception_ptr failure;
        bool done = false;
    };

    bool headDone() const { return !m_slots.empty() && m_slots.front().done && m_taken < m_started; }
    bool canStart() const { return !m_stopped && m_started < m_count && m_started < m_taken + m_window; }

    // Starts the next task with the lock released and files its result.
    void runOne(std::unique_lock<std::mutex>& lock)
    {
        const qsizetype index = m_started++;
        m_slots.emplace_back();
        lock.unlock();
        Slot outcome;
        try {
            outcome.result.emplace(m_task(index));
        } catch (...) {
            outcome.failure = std::current_exception();
        }
        outcome.done = true;
        lock.lock();
        m_slots[size_t(index - m_taken)] = std::move(outcome);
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
    // Results from task m_taken on, in task order.
    std::deque<Slot> m_slots;
    qsizetype m_started = 0;
    qsizetype m_taken = 0;
    bool m_callerWaiting = false;
    int m_helpersWaiting = 0;
    bool m_stopped = false;
};

} // namespace tovalen
