#pragma once

#include <chrono>
#include <memory>

namespace tovalen {

// Shared between the task that awaits background work and the work itself: the
// waiting side cancels, the working side checks between steps and sleeps through it.
// Copies share one state.
class CancellationToken
{
public:
    CancellationToken();

    void cancel() const;
    bool isCancelled() const;

    // Throws CancelledError when cancelled.
    void throwIfCancelled() const;

    // Sleeps for the duration on the monotonic clock; returns at once with
    // CancelledError when the token is, or becomes, cancelled.
    void sleepFor(std::chrono::milliseconds duration) const;

private:
    struct State;
    std::shared_ptr<State> m_state;
};

} // namespace tovalen
