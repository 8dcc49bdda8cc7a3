#pragma once

#include <functional>
#include <memory>

namespace tovalen {

// The save reconciler's repeating check: fires once at start and then every second.
// Tests put a timer of their own in its place and fire it by hand.
class ReconcilerTimer
{
public:
    using Factory = std::function<std::unique_ptr<ReconcilerTimer>()>;

    virtual ~ReconcilerTimer() = default;
    // Main thread; `tick` is called on the main thread.
    virtual void start(std::function<void()> tick) = 0;

    static std::unique_ptr<ReconcilerTimer> everySecond();
};

} // namespace tovalen
