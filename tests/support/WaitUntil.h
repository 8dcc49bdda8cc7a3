#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <chrono>

namespace tovalen::test {

// Polls `done` until it holds or the limit passes, and answers whether it held, so
// that a state that never comes fails the test instead of hanging it until ctest's
// timeout. On the application's thread the event loop runs between polls; any other
// thread sleeps briefly.
template <typename Predicate>
bool waitUntil(Predicate done, std::chrono::milliseconds limit = std::chrono::seconds(20))
{
    const QCoreApplication* application = QCoreApplication::instance();
    const bool onApplicationThread = application && application->thread() == QThread::currentThread();
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() >= limit.count())
            return done();
        if (onApplicationThread)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return true;
}

} // namespace tovalen::test
