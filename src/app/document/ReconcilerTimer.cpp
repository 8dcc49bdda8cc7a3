/*
 * Runs the repeating check on a QTimer owned by the object, with the first tick called directly.
 */
#include "document/ReconcilerTimer.h"

#include <QTimer>

namespace tovalen {

namespace {

class IntervalTimer : public ReconcilerTimer
{
public:
    void start(std::function<void()> tick) override
    {
        // The connection ends with m_timer, so destroying the object stops the ticks.
        QObject::connect(&m_timer, &QTimer::timeout, tick);
        m_timer.setTimerType(Qt::CoarseTimer);
        m_timer.start(1000);
        tick();
    }

private:
    QTimer m_timer;
};

} // namespace

std::unique_ptr<ReconcilerTimer> ReconcilerTimer::everySecond()
{
    return std::make_unique<IntervalTimer>();
}

} // namespace tovalen
