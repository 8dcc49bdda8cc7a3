#pragma once

#include <QString>

namespace tovalen {

// "left", "center" or "right" exactly as written (letter case matters); anything else is "left".
inline QString validAlignmentOrLeft(const QString& alignment)
{
    if (alignment == u"left" || alignment == u"center" || alignment == u"right")
        return alignment;
    return QStringLiteral("left");
}

} // namespace tovalen
