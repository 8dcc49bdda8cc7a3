#pragma once

// Waiting until what the X server shows has come to rest: the same pixels for a
// while, and for a top-level window also the same place, since Qt may still move or
// resize a window after mapping it.
#include <QElapsedTimer>
#include <QThread>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// Include after Qt's headers: Xlib's macros (None, Bool, KeyPress...) break them.
#include "XScreenReader.h"
#include "XTopLevelWindow.h"

namespace tovalen::bench {

// Whether the pixels now differ from the pixels before in a way that counts.
using PixelsChanged =
    std::function<bool(const std::vector<std::uint32_t>& before, const std::vector<std::uint32_t>& now)>;

inline bool anyPixelChanged(const std::vector<std::uint32_t>& before, const std::vector<std::uint32_t>& now)
{
    return before != now;
}

// Calls `changed` (which reads the pixels and tells whether they differ from its
// last reading) until it has answered no for `stillMilliseconds` in a row, or until
// `clock` reaches `limitMilliseconds`. True when the pixels came to rest.
inline bool readUntilStill(int stillMilliseconds, const QElapsedTimer& clock, qint64 limitMilliseconds,
                           const std::function<bool()>& changed)
{
    QElapsedTimer still;
    still.start();
    for (;;) {
        if (changed())
            still.restart();
        if (still.elapsed() >= stillMilliseconds)
            return true;
        if (clock.elapsed() >= limitMilliseconds)
            return false;
    }
}

// Reads `reader` every `intervalMilliseconds` until it shows no change that counts for
// `stillMilliseconds`, or until `clock` reaches `limitMilliseconds`.
inline bool waitUntilStill(XScreenReader& reader, int stillMilliseconds, const QElapsedTimer& clock,
                           qint64 limitMilliseconds, const PixelsChanged& counts = anyPixelChanged,
                           int intervalMilliseconds = 50)
{
    std::vector<std::uint32_t> previous = reader.read();
    std::vector<std::uint32_t> pixels;
    return readUntilStill(stillMilliseconds, clock, limitMilliseconds, [&] {
        QThread::msleep(intervalMilliseconds);
        reader.read(pixels);
        const bool changed = counts(previous, pixels);
        std::swap(previous, pixels);
        return changed;
    });
}

struct RestingWindow
{
    XTopLevelWindow topLevel;
    std::unique_ptr<XScreenReader> reader; // over the whole window
};

// The top-level window of process `pid`, once it has shown no change that counts for
// `stillMilliseconds` in the same place; none when that does not happen within
// `limitMilliseconds` of the call.
inline std::optional<RestingWindow> windowAtRest(Display* display, long pid, int stillMilliseconds,
                                                 const PixelsChanged& counts = anyPixelChanged,
                                                 qint64 limitMilliseconds = 60000)
{
    QElapsedTimer clock;
    clock.start();
    RestingWindow resting;
    for (XTopLevelWindow placed;;) {
        if (clock.elapsed() > limitMilliseconds)
            return std::nullopt;
        if (resting.topLevel.id == 0) {
            placed = {};
            QThread::msleep(20);
            resting.topLevel = findTopLevelWindow(display, pid);
            continue;
        }
        if (placed.samePlace(resting.topLevel))
            return resting;
        placed = resting.topLevel;
        resting.reader = std::make_unique<XScreenReader>(display, placed.rect);
        waitUntilStill(*resting.reader, stillMilliseconds, clock, limitMilliseconds, counts);
        resting.topLevel = findTopLevelWindow(display, pid);
    }
}

} // namespace tovalen::bench
