#pragma once

#include <QtGlobal>

namespace tovalen {

// A range of a text in UTF-16 code units, as QString counts them. Not checked
// against any text: the operations that take one decide what a range means.
struct TextRange
{
    qint64 location = 0;
    qint64 length = 0;

    bool operator==(const TextRange&) const = default;
};

} // namespace tovalen
