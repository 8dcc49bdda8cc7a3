#pragma once

#include "editor/SiteCheckRun.h"
#include "render/SiteCheck.h"

#include <QApplication>
#include <QList>
#include <QPointer>
#include <QThread>
#include <QThreadPool>

#include <condition_variable>
#include <mutex>

namespace tovalen::test {

// The checks of `runs` made to wait until the test lets them go, so that what the
// window does meanwhile can be watched whatever the machine's speed.
class HeldChecks
{
public:
    explicit HeldChecks(const QList<SiteCheckRun*>& runs)
    {
        for (SiteCheckRun* run : runs) {
            m_runs.append(run);
            run->setCheck([this](const Website& site, const CancellationToken& token) {
                {
                    std::unique_lock lock(m_mutex);
                    ++m_started;
                    m_onMainThread = m_onMainThread || QThread::currentThread() == qApp->thread();
                    m_inSharedPool =
                        m_inSharedPool || QThreadPool::globalInstance()->contains(QThread::currentThread());
                    m_changed.wait(lock, [this] { return m_released; });
                }
                return reviewIssues(site, token);
            });
        }
    }
    // Lets every check go and waits until they have all ended, so none outlives the test.
    ~HeldChecks()
    {
        releaseAndWait();
        for (const QPointer<SiteCheckRun>& run : std::as_const(m_runs)) {
            if (run)
                run->setCheck([](const Website& site, const CancellationToken& token) {
                    return reviewIssues(site, token);
                });
        }
    }

    // After this, what the checks posted back waits in the event queue.
    void releaseAndWait()
    {
        release();
        for (const QPointer<SiteCheckRun>& run : std::as_const(m_runs)) {
            if (run)
                run->waitForDone();
        }
    }
    void release()
    {
        const std::lock_guard lock(m_mutex);
        m_released = true;
        m_changed.notify_all();
    }
    qsizetype started()
    {
        const std::lock_guard lock(m_mutex);
        return m_started;
    }
    bool ranOnMainThread()
    {
        const std::lock_guard lock(m_mutex);
        return m_onMainThread;
    }
    // Qt's raster painting waits for the threads of the application's shared pool.
    bool ranInSharedPool()
    {
        const std::lock_guard lock(m_mutex);
        return m_inSharedPool;
    }

private:
    QList<QPointer<SiteCheckRun>> m_runs;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_released = false;
    bool m_onMainThread = false;
    bool m_inSharedPool = false;
    qsizetype m_started = 0;
};

} // namespace tovalen::test
