#pragma once

#include "model/TextStyle.h"

#include <optional>

namespace tovalen {

// A canvas text editor that can switch bold, italic or underline on its own
// selection and store the result in its component.
class TextFormattingTarget
{
public:
    using Flag = std::optional<bool> TextStyle::*;

    virtual ~TextFormattingTarget() = default;
    virtual void formatSelectionNow(Flag flag) = 0;
};

} // namespace tovalen
