#pragma once

#include <QString>

namespace tovalen {

// How the canvas layouts read a horizontal alignment text: only the exact words
// "center" and "right" move a child; every other text keeps it at the left.
namespace LayoutAlignment {

// The share of the free space that goes before the child: 0, ½ or 1.
inline double leadingShare(const QString& alignment)
{
    if (alignment == u"center")
        return 0.5;
    if (alignment == u"right")
        return 1;
    return 0;
}

} // namespace LayoutAlignment

} // namespace tovalen
