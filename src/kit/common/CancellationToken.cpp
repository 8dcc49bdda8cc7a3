#include "common/CancellationToken.h"

#include "common/CancelledError.h"

#include <condition_variable>
#include <mutex>

namespace tovalen {

struct CancellationToken::State
{
    std::mutex mutex;
    std::condition_variable changed;
    bool cancelled = false;
};

CancellationToken::CancellationToken() : m_state(std::make_shared<State>()) {}

void CancellationToken::cancel() const
{
    {
        const std::lock_guard lock(m_state->mutex);
        m_state->cancelled = true;
    }
    m_state->changed.notify_all();
}

bool CancellationToken::isCancelled() const
{
    const std::lock_guard lock(m_state->mutex);
    return m_state->cancelled;
}

void CancellationToken::throwIfCancelled() const
{
    if (isCancelled())
        throw CancelledError();
}

void CancellationToken::sleepFor(std::chrono::milliseconds duration) const
{
    std::unique_lock lock(m_state->mutex);
    // wait_for measures on the steady clock, so a change of the wall clock neither
    // shortens nor stretches the sleep.
    if (m_state->changed.wait_for(lock, duration, [this] { return m_state->cancelled; }))
        throw CancelledError();
}

} // namespace tovalen
