/*
 * Callers queue pointers to their requests under a mutex, and one detached thread, started by the
 * first call, takes them in order of arrival and fulfils the promise that each caller waits on.
 */
#include "publish/SpawningThread.h"

#include <condition_variable>
#include <csignal>
#include <deque>
#include <future>
#include <mutex>
#include <pthread.h>
#include <thread>

namespace tovalen::SpawningThread {

namespace {

struct Request
{
    const std::function<void()>* work = nullptr;
    std::promise<void> done;
};

class Worker
{
public:
    Worker()
    {
        // Started in the constructor's body, when the mutex, condition and queue that serve() uses
        // already exist.
        std::thread([this] { serve(); }).detach();
    }

    void run(const std::function<void()>& work)
    {
        // Lives on the caller's stack; the queued pointer stays valid because this function waits
        // until the work has run.
        Request request{&work, {}};
        std::future<void> done = request.done.get_future();
        {
            const std::lock_guard lock(m_mutex);
            m_requests.push_back(&request);
        }
        m_arrived.notify_one();
        done.wait();
    }

private:
    void serve()
    {
        sigset_t all;
        sigfillset(&all);
        pthread_sigmask(SIG_BLOCK, &all, nullptr);
        while (true) {
            Request* request = nullptr;
            {
                // Held only while taking a request, so others can queue theirs while the work
                // runs.
                std::unique_lock lock(m_mutex);
                m_arrived.wait(lock, [this] { return !m_requests.empty(); });
                request = m_requests.front();
                m_requests.pop_front();
            }
            (*request->work)();
            request->done.set_value();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_arrived;
    std::deque<Request*> m_requests;
};

} // namespace

void run(const std::function<void()>& work)
{
    // Never destroyed: the thread waits on its members until the process ends.
    static Worker* const worker = new Worker;
    worker->run(work);
}

} // namespace tovalen::SpawningThread
