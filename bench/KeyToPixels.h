#pragma once

// Keys typed through the XTest extension and timed to the pixels they change on the
// screen, read with XShm as fast as the server answers: the time a user waits for the
// glyph. A key's time runs from the press sent to the server to the first read that
// already showed the text as it stays (changed and then still for a while), so that a
// frame that shows for a moment and goes does not count. A change no wider than the
// caret (its blinking) does not count either.
// Include after Qt's headers: Xlib's macros (None, Bool, KeyPress...) break them.
#include <QElapsedTimer>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <vector>

#include "PixelRect.h"
#include "WindowAtRest.h"
#include "XFakeInput.h"
#include "XScreenReader.h"

#include <X11/keysym.h>

namespace tovalen::bench {

// The caret is one pixel wide, two or three where the canvas is scaled.
inline constexpr int caretWidth = 4;
// How long the text, and then the window, stays unchanged before a key's glyph is
// taken as the one that stays.
inline constexpr int typedStillMilliseconds = 300;

// Whether pixels differ by more than the caret: the bounding box of the pixels that
// differ is wider than a caret. `width` is the width of the rectangle read.
inline bool changedMoreThanCaret(const std::vector<std::uint32_t>& before,
                                 const std::vector<std::uint32_t>& now, int width)
{
    if (before.size() != now.size())
        return true;
    int left = width, right = -1;
    for (std::size_t i = 0; i < now.size(); ++i) {
        if (before[i] == now[i])
            continue;
        const int x = int(i % std::size_t(width));
        left = std::min(left, x);
        right = std::max(right, x);
        if (right - left + 1 > caretWidth)
            return true;
    }
    return false;
}

// The change that counts in a rectangle `width` pixels wide: more than the caret.
inline PixelsChanged changedMoreThanCaretIn(int width)
{
    return [width](const std::vector<std::uint32_t>& before, const std::vector<std::uint32_t>& now) {
        return changedMoreThanCaret(before, now, width);
    };
}

// Presses `keysym` and reads `text` until it shows more than the caret changed and has
// then been still for typedStillMilliseconds; the milliseconds from the press to the
// first read that already showed the text as it stays, or none when the text did not
// change, or did not come to rest, within `limitMilliseconds`. `readMilliseconds`
// becomes the mean time between two reads before the first change.
inline std::optional<double> timeKeyToPixels(Display* display, const XFakeInput& input, XScreenReader& text,
                                             KeySym keysym, qint64 limitMilliseconds,
                                             double& readMilliseconds)
{
    const int width = text.rect().width;
    const std::vector<std::uint32_t> before = text.read();
    struct Read
    {
        double milliseconds;
        std::vector<std::uint32_t> pixels;
    };
    std::vector<Read> changes;
    std::vector<std::uint32_t> now;
    QElapsedTimer sincePress;
    sincePress.start();
    input.pressKey(display, keysym);
    XFlush(display);
    int reads = 0;
    bool rested = false;
    double lastChange = 0;
    while (sincePress.elapsed() < limitMilliseconds) {
        text.read(now);
        const double at = double(sincePress.nsecsElapsed()) / 1e6;
        if (changes.empty()) {
            ++reads;
            readMilliseconds = at / reads;
        }
        if (changedMoreThanCaret(changes.empty() ? before : changes.back().pixels, now, width)) {
            changes.push_back({at, now});
            lastChange = at;
        } else if (!changes.empty() && at - lastChange >= typedStillMilliseconds) {
            rested = true;
            break;
        }
    }
    input.releaseKey(display, keysym);
    XSync(display, False);
    if (!rested || !changedMoreThanCaret(before, changes.back().pixels, width))
        return std::nullopt;
    const std::vector<std::uint32_t>& stays = changes.back().pixels;
    for (const Read& read : changes) {
        if (!changedMoreThanCaret(stays, read.pixels, width))
            return read.milliseconds;
    }
    return std::nullopt;
}

// Clicks at (x, y) on the screen to put the caret there, moves the pointer beside the
// window so that no hover shows, and waits until `whole` (the window) has shown no
// change that `counts` for `stillMilliseconds`; false when that did not happen within
// `limitMilliseconds`.
inline bool clickCaretInto(Display* display, const XFakeInput& input, XScreenReader& whole, int x, int y,
                           const PixelsChanged& counts, int stillMilliseconds, qint64 limitMilliseconds)
{
    input.clickAt(display, x, y);
    QElapsedTimer sinceClick;
    sinceClick.start();
    input.moveToCorner(display);
    XSync(display, False);
    if (waitUntilStill(whole, stillMilliseconds, sinceClick, limitMilliseconds, counts))
        return true;
    std::fprintf(stderr, "the window did not come to rest after the click within %lld ms\n",
                 static_cast<long long>(limitMilliseconds));
    return false;
}

struct KeyTimes
{
    double firstKey = -1;              // ms
    std::vector<double> followingKeys; // ms
    double readMilliseconds = 0;       // the mean time between two reads while waiting for the first glyph
};

// Types 1 + `keys` x's into the text with the caret, at `textPlace` on the screen, each
// once `whole` (the window) has shown no change that `counts` for
// typedStillMilliseconds, and times each with timeKeyToPixels; none when a key's glyph
// did not stay, or the window did not come to rest after a key, within
// `limitMilliseconds`.
inline std::optional<KeyTimes> timeKeysToPixels(Display* display, const XFakeInput& input,
                                                XScreenReader& whole, const PixelRect& textPlace,
                                                const PixelsChanged& counts, int keys,
                                                qint64 limitMilliseconds)
{
    XScreenReader text(display, textPlace);
    KeyTimes times;
    for (int key = 0; key <= keys; ++key) {
        double readMilliseconds = 0;
        const std::optional<double> time =
            timeKeyToPixels(display, input, text, XK_x, limitMilliseconds, readMilliseconds);
        if (!time) {
            std::fprintf(stderr, "key %d: no glyph seen that stayed in the text within %lld ms\n", key + 1,
                         static_cast<long long>(limitMilliseconds));
            return std::nullopt;
        }
        if (key == 0) {
            times.firstKey = *time;
            times.readMilliseconds = readMilliseconds;
        } else {
            times.followingKeys.push_back(*time);
        }
        QElapsedTimer sinceKey;
        sinceKey.start();
        if (!waitUntilStill(whole, typedStillMilliseconds, sinceKey, limitMilliseconds, counts, 10)) {
            std::fprintf(stderr, "the window did not come to rest after key %d within %lld ms\n", key + 1,
                         static_cast<long long>(limitMilliseconds));
            return std::nullopt;
        }
    }
    return times;
}

} // namespace tovalen::bench
