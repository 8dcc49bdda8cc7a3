/*
 * Merges a worker's reports into one pending record under a mutex and tells the reporter whether a
 * pickup has to be scheduled.
 */
#include "publish/PublishRunProgress.h"

#include <utility>

namespace tovalen {

bool PublishRunProgress::setStatus(const QString& text)
{
    const std::lock_guard lock(m_mutex);
    m_pending.status = text;
    return noteReport();
}

bool PublishRunProgress::setStartedUploading()
{
    const std::lock_guard lock(m_mutex);
    m_pending.startedUploading = true;
    return noteReport();
}

bool PublishRunProgress::setCompleted(qint64 completed)
{
    const std::lock_guard lock(m_mutex);
    m_pending.completed = completed;
    return noteReport();
}

PublishRunProgress::Latest PublishRunProgress::take()
{
    const std::lock_guard lock(m_mutex);
    m_takeOnItsWay = false;
    return std::exchange(m_pending, Latest());
}

// Call with m_mutex held. Of three reports before a take(), the first returns true and the other
// two false.
bool PublishRunProgress::noteReport()
{
    return !std::exchange(m_takeOnItsWay, true);
}

} // namespace tovalen
