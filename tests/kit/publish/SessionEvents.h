#pragma once

#include "publish/PublishSession.h"

#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace tovalen::test {

// Does the action, then runs the event loop until the session's signal has arrived
// (which may be at once, inside the action) or the limit has passed.
template <typename Signal>
void runUntil(PublishSession& session, Signal signal, const std::function<void()>& action,
              int limitMilliseconds = 120000)
{
    bool arrived = false;
    QEventLoop loop;
    QObject::connect(&session, signal, &loop, [&] {
        arrived = true;
        loop.quit();
    });
    action();
    if (!arrived) {
        QTimer::singleShot(limitMilliseconds, &loop, &QEventLoop::quit);
        loop.exec();
    }
    EXPECT_TRUE(arrived);
}

} // namespace tovalen::test
