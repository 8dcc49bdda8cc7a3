// A probe of the main thread's event loop, loaded into a program the benchmarks start
// (LD_PRELOAD), so that the program needs nothing of its own for it: once the
// application object exists, a 2 ms timer on the main thread notes every gap between
// two of its ticks longer than 5 ms in the file named by TOVALEN_EVENT_LOOP_GAPS
// followed by "." and the process id, one line "START END" a gap, in nanoseconds of
// CLOCK_MONOTONIC, the clock a benchmark times its click with. Helper processes that
// inherit the preload write files of their own, or none.
#include <QByteArray>
#include <QCoreApplication>
#include <QTimer>

#include <cstdio>
#include <ctime>
#include <memory>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int tickMilliseconds = 2;
constexpr long long notedGapNanoseconds = 5'000'000;

long long monotonicNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1'000'000'000LL + now.tv_nsec;
}

void startEventLoopGapProbe()
{
    const QByteArray prefix = qgetenv("TOVALEN_EVENT_LOOP_GAPS");
    if (prefix.isEmpty())
        return;
    const QByteArray path = prefix + '.' + QByteArray::number(QCoreApplication::applicationPid());
    const int file = open(path.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (file < 0)
        return;
    auto* timer = new QTimer(QCoreApplication::instance());
    timer->setTimerType(Qt::PreciseTimer);
    timer->setInterval(tickMilliseconds);
    auto last = std::make_shared<long long>(monotonicNanoseconds());
    QObject::connect(timer, &QTimer::timeout, [file, last] {
        const long long now = monotonicNanoseconds();
        if (now - *last > notedGapNanoseconds) {
            char line[64];
            const int length = std::snprintf(line, sizeof line, "%lld %lld\n", *last, now);
            [[maybe_unused]] const ssize_t written = write(file, line, std::size_t(length));
        }
        *last = now;
    });
    timer->start();
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(startEventLoopGapProbe)
