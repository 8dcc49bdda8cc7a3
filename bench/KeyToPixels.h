#pragma once

// A key typed through the XTest extension and timed to the pixels it changes on the
// screen, read with XShm as fast as the server answers: the time a user waits for
// the glyph. A change no wider than the caret (its blinking) does not count.
// Include after Qt's headers: Xlib's macros (None, Bool, KeyPress...) break them.
#include <QElapsedTimer>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "XFakeInput.h"
#include "XScreenReader.h"

namespace tovalen::bench {

// The caret is one pixel wide, two or three where the canvas is scaled.
inline constexpr int caretWidth = 4;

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

// Presses `keysym` and reads `text` until it shows more than the caret changed; the
// milliseconds from the press, or none when nothing changed within `limitMilliseconds`.
inline std::optional<double> timeKeyToPixels(Display* display, const XFakeInput& input, XScreenReader& text,
                                             KeySym keysym, qint64 limitMilliseconds)
{
    const int width = text.rect().width;
    const std::vector<std::uint32_t> before = text.read();
    std::vector<std::uint32_t> now;
    QElapsedTimer sincePress;
    sincePress.start();
    input.pressKey(display, keysym);
    XFlush(display);
    std::optional<double> at;
    while (sincePress.elapsed() < limitMilliseconds) {
        text.read(now);
        if (changedMoreThanCaret(before, now, width)) {
            at = double(sincePress.nsecsElapsed()) / 1e6;
            break;
        }
    }
    input.releaseKey(display, keysym);
    XSync(display, False);
    return at;
}

} // namespace tovalen::bench
