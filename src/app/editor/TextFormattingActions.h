#pragma once

#include <functional>

namespace tovalen {

// What a window offers its Format menu: whether a text selection can be formatted
// now, and the three toggles, which act on the focused canvas text (and do nothing
// when there is none).
struct TextFormattingActions
{
    bool enabled = false;
    std::function<void()> bold;
    std::function<void()> italic;
    std::function<void()> underline;
};

} // namespace tovalen
