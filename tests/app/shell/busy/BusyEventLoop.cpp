// A stand-in for an application whose event loop has stopped answering: it holds
// a copy of an image, as an open document does, says so on its output, and then
// keeps its main thread busy in the way its one argument names:
//   "spinning"  one handler that never returns;
//   "flooding"  an endless stream of posted events, each posting the next.
#include "model/MediaAsset.h"
#include "shell/TerminationSignals.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>

#include <atomic>
#include <cstdio>

namespace {

std::atomic<unsigned long> turns{0};

class Flood : public QObject
{
public:
    bool event(QEvent* event) override
    {
        if (event->type() != QEvent::User)
            return QObject::event(event);
        turns.fetch_add(1, std::memory_order_relaxed);
        QCoreApplication::postEvent(this, new QEvent(QEvent::User));
        return true;
    }
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const tovalen::TerminationSignals stopOnSignals;
    const QStringList arguments = QCoreApplication::arguments();
    const QString how = arguments.value(1);
    if (how != QLatin1String("spinning") && how != QLatin1String("flooding")) {
        std::fputs("usage: busy-event-loop spinning|flooding\n", stderr);
        return 2;
    }
    const tovalen::MediaAsset image(QByteArray("image bytes"), QStringLiteral("png"));
    Flood flood;
    QTimer::singleShot(0, &application, [&] {
        std::puts(qPrintable(image.filePath()));
        std::fflush(stdout);
        if (how == QLatin1String("flooding")) {
            QCoreApplication::postEvent(&flood, new QEvent(QEvent::User));
            return;
        }
        for (;;)
            turns.fetch_add(1, std::memory_order_relaxed);
    });
    return application.exec();
}
