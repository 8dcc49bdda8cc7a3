#pragma once

// What a window shows and answers after a click, watched from outside: its pixels read
// every few milliseconds, each distinct frame kept with its time, and a _NET_WM_PING
// sent to it every few milliseconds on a connection of its own, each answer timed. The
// watch ends only once the page the click asked for has been seen on the screen and
// the screen has then been still for a while, or at a bound of tens of seconds: a
// window that freezes is watched through its freeze, never taken for one at rest.
// Include after Qt's headers: Xlib's macros (None, Bool, KeyPress...) break them.
#include <QElapsedTimer>
#include <QImage>
#include <QString>

#include "PixelRect.h"
#include "WindowPinger.h"
#include "XScreenReader.h"
#include "XTopLevelWindow.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include <poll.h>

#include <X11/Xlib.h>

namespace tovalen::bench {

using Pixels = std::vector<std::uint32_t>;

struct WatchedFrame
{
    double milliseconds = 0; // after the click
    Pixels pixels;           // the whole window
    XTopLevelWindow topLevel;
};

// Whether the window's pixels show the page the click asked for.
using PageShown = std::function<bool(const Pixels&)>;

// The pixels of `rect` (window coordinates) of a window `width` pixels wide.
inline Pixels pixelsIn(const Pixels& window, int width, const PixelRect& rect)
{
    Pixels part;
    part.reserve(std::size_t(std::max(0, rect.width)) * std::max(0, rect.height));
    for (int y = rect.y; y < rect.y + rect.height; ++y)
        for (int x = rect.x; x < rect.x + rect.width; ++x)
            part.push_back(window[std::size_t(y) * width + x]);
    return part;
}

// The share of `rect` painted in `colour`.
inline double shareOfColour(const Pixels& window, int width, const PixelRect& rect, std::uint32_t colour)
{
    const Pixels part = pixelsIn(window, width, rect);
    if (part.empty())
        return 0;
    return double(std::count(part.begin(), part.end(), colour)) / double(part.size());
}

struct WatchSettings
{
    long pid = 0;
    PageShown pageShown;
    int readMilliseconds = 5;
    int pingMilliseconds = 10;
    double stillAfterPageMilliseconds = 1500;
    double limitMilliseconds = 30000;
    std::size_t mostFrames = 400; // beyond it the last kept frame is replaced
};

struct Watch
{
    std::vector<WatchedFrame> frames; // distinct frames after the click
    std::optional<double> pageSeen;   // the first read that showed the page
    double endMilliseconds = 0;
    std::size_t framesDropped = 0;
};

// Reads `reader` (over the whole window of process `settings.pid`) from the click
// that `sinceClick` times, pinging the window with `pinger` when given, until the
// page has shown and the screen has then been still, or the bound.
inline Watch watchAfterClick(Display* display, XScreenReader& reader, WindowPinger* pinger,
                             const QElapsedTimer& sinceClick, const Pixels& before,
                             const XTopLevelWindow& topLevel, const WatchSettings& settings)
{
    Watch watch;
    const auto now = [&] { return double(sinceClick.nsecsElapsed()) / 1e6; };
    const Pixels* previous = &before;
    XTopLevelWindow previousTopLevel = topLevel;
    Window pinged = topLevel.id;
    double nextRead = 0, nextPing = 0, lastChange = 0;
    for (;;) {
        double at = now();
        if (pinger) {
            if (at >= nextPing) {
                if (pinged)
                    pinger->send(pinged, at);
                nextPing += settings.pingMilliseconds;
            }
            const double until = std::min(nextRead, nextPing) - now();
            pollfd descriptor{pinger->descriptor(), POLLIN, 0};
            if (until > 0)
                poll(&descriptor, 1, int(until + 0.999));
            pinger->collect(now());
        } else if (const double until = nextRead - at; until > 0) {
            poll(nullptr, 0, int(until + 0.999));
        }
        at = now();
        if (at < nextRead)
            continue;
        nextRead = at + settings.readMilliseconds;

        const XTopLevelWindow shown = findTopLevelWindow(display, settings.pid);
        if (shown.id)
            pinged = shown.id;
        Pixels pixels = reader.read();
        const bool changed = pixels != *previous || !(shown == previousTopLevel);
        previousTopLevel = shown;
        if (changed) {
            lastChange = at;
            if (!watch.pageSeen && settings.pageShown(pixels))
                watch.pageSeen = at;
            if (watch.frames.size() >= settings.mostFrames) {
                watch.frames.pop_back();
                ++watch.framesDropped;
            }
            watch.frames.push_back({at, std::move(pixels), shown});
            previous = &watch.frames.back().pixels;
        }
        if (watch.pageSeen && at - std::max(lastChange, *watch.pageSeen) >= settings.stillAfterPageMilliseconds)
            break;
        if (at >= settings.limitMilliseconds)
            break;
    }
    watch.endMilliseconds = now();
    return watch;
}

// The first time from which the frames show in `rect` exactly what the last frame
// shows, provided the last frame shows the page; none when the page was not seen.
inline std::optional<double> timeToPage(const Watch& watch, int width, const PixelRect& rect,
                                        const PageShown& pageShown)
{
    if (!watch.pageSeen || watch.frames.empty() || !pageShown(watch.frames.back().pixels))
        return std::nullopt;
    const Pixels last = pixelsIn(watch.frames.back().pixels, width, rect);
    double from = watch.frames.back().milliseconds;
    for (std::size_t i = watch.frames.size(); i-- > 0;) {
        if (pixelsIn(watch.frames[i].pixels, width, rect) != last)
            break;
        from = watch.frames[i].milliseconds;
    }
    return from;
}

// The longest time after the click, until `until`, in which the window's pixels did
// not change: the click's own answer (a pressed button) counts as a change.
inline double longestWithoutRepaint(const Watch& watch, double until)
{
    double longest = 0, last = 0;
    for (const WatchedFrame& frame : watch.frames) {
        if (frame.milliseconds > until)
            break;
        longest = std::max(longest, frame.milliseconds - last);
        last = frame.milliseconds;
    }
    return std::max(longest, until - last);
}

// Keeps the window before the click and every distinct frame after it in `folder` as
// pictures named `name` followed by "-before" or by the frame's time after the click,
// to be looked at beside the times reported.
inline void saveFrames(const QString& folder, const QString& name, const Pixels& before, const Watch& watch,
                       int width)
{
    const auto save = [&](const Pixels& pixels, const QString& suffix) {
        const int height = int(pixels.size() / std::size_t(width));
        QImage image(reinterpret_cast<const uchar*>(pixels.data()), width, height, width * 4, QImage::Format_RGB32);
        image.save(folder + u'/' + name + u'-' + suffix + QStringLiteral(".png"));
    };
    save(before, QStringLiteral("before"));
    for (const WatchedFrame& frame : watch.frames)
        save(frame.pixels, QStringLiteral("%1-ms").arg(qRound(frame.milliseconds), 5, 10, QLatin1Char('0')));
}

} // namespace tovalen::bench
