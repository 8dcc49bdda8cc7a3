#pragma once

// Processor time per canvas key with the issue borders off and on, measured from
// outside the real application: the process's user and system time (every thread,
// also those that have ended) from just before the first key until the process is
// quiet again after the last, divided by the keys. The borders are switched by the
// "Show Issue Borders" item of the Publish / Export menu; the time their switching
// costs (the first whole check) is left out, since the keys start once the process is
// quiet again. With BORDERS_PERF_CONTROL naming the control pipe of a `perf record -D -1
// --control fifo:PIPE` that runs this benchmark, perf records only while the keys with
// the borders on are typed, e.g. to see where a big site's key goes.
#include "PixelRect.h"
#include "WindowPlaces.h"

#include <QAction>
#include <QElapsedTimer>
#include <QFile>
#include <QMenu>
#include <QString>
#include <QThread>

#include <optional>
#include <unistd.h>

// Last: Xlib's macros break Qt's headers.
#include "KeyToPixels.h"
#include "ProcessWindows.h"
#include "XFakeInput.h"

namespace tovalen::bench {

inline const QString bordersItemText = QStringLiteral("Show Issue Borders");
inline const QString bordersItemPlace = QStringLiteral("bordersItem");

// Notes where the borders' item is within its open menu, for a process of the benchmark
// that shows the window.
inline void noteBordersItem(QMenu& menu, WindowPlaces& places)
{
    for (QAction* item : menu.actions()) {
        if (item->text() != bordersItemText)
            continue;
        const QRect geometry = menu.actionGeometry(item);
        places.insert(bordersItemPlace,
                      PixelRect{geometry.x(), geometry.y(), geometry.width(), geometry.height()});
    }
}

// User and system time of the process and its threads so far; none when it is gone.
inline std::optional<double> processorMilliseconds(long pid)
{
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray line = file.readAll();
    // The fields after the command's closing parenthesis: state is field 3, utime 14, stime 15.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return std::nullopt;
    const double ticks = double(fields[11].toLongLong() + fields[12].toLongLong());
    return ticks * 1000.0 / double(::sysconf(_SC_CLK_TCK));
}

// The processor time once the process has used less than a tick in `quietMilliseconds`.
inline std::optional<double> processorMillisecondsOnceQuiet(long pid, int quietMilliseconds = 600,
                                                            qint64 limitMilliseconds = 120000)
{
    QElapsedTimer clock;
    clock.start();
    std::optional<double> last = processorMilliseconds(pid);
    while (last && clock.elapsed() < limitMilliseconds) {
        QThread::msleep(quietMilliseconds);
        const std::optional<double> now = processorMilliseconds(pid);
        if (!now)
            return std::nullopt;
        if (*now - *last < 1000.0 / double(::sysconf(_SC_CLK_TCK)))
            return now;
        last = now;
    }
    return std::nullopt;
}

// Clicks the Publish / Export button and then the borders' item in its menu.
inline bool clickBordersItem(Display* display, const XFakeInput& input, long pid, Window window,
                             const PixelRect& shown, const WindowPlaces& places)
{
    if (!places.contains(bordersItemPlace))
        return false;
    const PixelRect publish = places.value(QStringLiteral("publish")).movedBy(shown.x, shown.y);
    const PixelRect item = places.value(bordersItemPlace);
    input.clickAt(display, publish.x + publish.width / 2, publish.y + publish.height / 2);
    XSync(display, False);
    QElapsedTimer clock;
    clock.start();
    std::optional<ShownWindow> menu;
    while (!menu && clock.elapsed() < 20000) {
        for (const ShownWindow& candidate : shownWindowsOf(display, pid)) {
            if (candidate.id != window && candidate.rect.height >= item.y + item.height)
                menu = candidate;
        }
        QThread::msleep(5);
    }
    if (!menu)
        return false;
    QThread::msleep(300);
    input.moveTo(display, menu->rect.x + item.x + item.width / 2, menu->rect.y + item.y + item.height / 2);
    XSync(display, False);
    QThread::msleep(200);
    input.click(display);
    XSync(display, False);
    return true;
}

// Processor time per key of `keys` keys typed into the canvas text at `click` (in the
// window), once the process is quiet; none when a key was not seen.
inline std::optional<double> processorPerKey(Display* display, const XFakeInput& input, long pid,
                                             XScreenReader& whole, const PixelRect& shown,
                                             const WindowPlaces& places, const PixelsChanged& counts,
                                             int keys)
{
    const PixelRect click = places.value(QStringLiteral("click"));
    if (!clickCaretInto(display, input, whole, shown.x + click.x, shown.y + click.y, counts, 1000, 120000))
        return std::nullopt;
    const std::optional<double> before = processorMillisecondsOnceQuiet(pid);
    if (!before)
        return std::nullopt;
    const PixelRect text = places.value(QStringLiteral("text")).movedBy(shown.x, shown.y);
    if (!timeKeysToPixels(display, input, whole, text, counts, keys - 1, 120000))
        return std::nullopt;
    const std::optional<double> after = processorMillisecondsOnceQuiet(pid);
    if (!after)
        return std::nullopt;
    return (*after - *before) / keys;
}

// Tells a perf that runs this benchmark to record, or to stop, when asked for.
inline void tellPerf(const char* command)
{
    const QString pipe = qEnvironmentVariable("BORDERS_PERF_CONTROL");
    if (pipe.isEmpty())
        return;
    QFile control(pipe);
    if (control.open(QIODevice::WriteOnly))
        control.write(QByteArray(command) + '\n');
}

struct BordersKeyFigures
{
    double offMilliseconds = -1;
    double onMilliseconds = -1;
};

// Keys with the borders off, then with them on; the borders are off again afterwards.
inline BordersKeyFigures measureBordersKeys(Display* display, const XFakeInput& input, long pid,
                                            Window window, XScreenReader& whole, const PixelRect& shown,
                                            const WindowPlaces& places, const PixelsChanged& counts, int keys)
{
    BordersKeyFigures figures;
    if (const std::optional<double> off =
            processorPerKey(display, input, pid, whole, shown, places, counts, keys))
        figures.offMilliseconds = *off;
    if (!clickBordersItem(display, input, pid, window, shown, places)) {
        std::fprintf(stderr, "the borders' item could not be clicked\n");
        return figures;
    }
    // The first whole check the borders ask for ends before perf is told to record.
    processorMillisecondsOnceQuiet(pid);
    tellPerf("enable");
    if (const std::optional<double> on =
            processorPerKey(display, input, pid, whole, shown, places, counts, keys))
        figures.onMilliseconds = *on;
    tellPerf("disable");
    if (!clickBordersItem(display, input, pid, window, shown, places))
        std::fprintf(stderr, "the borders could not be switched off again\n");
    processorMillisecondsOnceQuiet(pid);
    return figures;
}

} // namespace tovalen::bench
