#pragma once

#include <QThread>
#include <QThreadPool>

#include <atomic>
#include <deque>
#include <functional>
#include <future>
#include <memory>

namespace tovalen {

// Runs `count` independent tasks on a pool of worker threads and hands their results
// back in task order, so that the caller can report and fail exactly as a loop over
// the tasks would. Only a few tasks run ahead of the one the caller waits for, which
// keeps about one task's data per worker in memory. With one worker, each task runs
// on the calling thread when its result is asked for. Destroying the queue skips the
// tasks not yet begun and waits for the running ones.
template <typename Result> class OrderedWork
{
public:
    using Task = std::function<Result(qsizetype index)>;

    // `workers` 0: one per processor.
    OrderedWork(int workers, qsizetype count, Task task)
        : m_task(std::move(task)), m_count(count),
          m_workers(workers > 0 ? workers : std::max(1, QThread::idealThreadCount()))
    {
        if (m_workers > 1) {
            m_pool = std::make_unique<QThreadPool>();
            m_pool->setMaxThreadCount(m_workers);
        }
    }

    ~OrderedWork()
    {
        m_stopped = true;
        if (m_pool)
            m_pool->waitForDone();
    }

    OrderedWork(const OrderedWork&) = delete;
    OrderedWork& operator=(const OrderedWork&) = delete;

    // The next task's result, or what it threw.
    Result next()
    {
        if (!m_pool)
            return m_task(m_taken++);
        while (m_submitted < m_count && m_submitted < m_taken + 4 * qsizetype(m_workers))
            submit(m_submitted++);
        ++m_taken;
        std::future<Result> result = std::move(m_pending.front());
        m_pending.pop_front();
        return result.get();
    }

private:
    void submit(qsizetype index)
    {
        auto promise = std::make_shared<std::promise<Result>>();
        m_pending.push_back(promise->get_future());
        m_pool->start([this, index, promise] {
            if (m_stopped) {
                promise->set_value(Result());
                return;
            }
            try {
                promise->set_value(m_task(index));
            } catch (...) {
                promise->set_exception(std::current_exception());
            }
        });
    }

    Task m_task;
    qsizetype m_count;
    int m_workers;
    std::unique_ptr<QThreadPool> m_pool;
    std::deque<std::future<Result>> m_pending;
    qsizetype m_submitted = 0;
    qsizetype m_taken = 0;
    std::atomic<bool> m_stopped = false;
};

} // namespace tovalen
