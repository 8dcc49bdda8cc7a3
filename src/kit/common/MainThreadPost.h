#pragma once

#include <QCoreApplication>
#include <functional>

namespace tovalen {

// Runs `work` on the main thread later; callable from any thread. The application
// object outlives every window, so posting never races with a window going away:
// `work` itself checks, through a QPointer made on the main thread, whether its
// receiver still exists.
inline void postToMainThread(std::function<void()> work)
{
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(work), Qt::QueuedConnection);
}

} // namespace tovalen
