#pragma once

#include <QPointF>
#include <QSizeF>

namespace tovalen {

// The crop position chosen by dragging a picture inside its frame. The picture
// follows the pointer point for point: dragging right by the whole horizontal
// overflow takes the position from 1 (right edge showing) to 0 (left edge).
// Distances are in the picture item's own units, whatever the canvas zoom.
struct CropDrag
{
    // A pointer that moved less than this from the press has not started a drag.
    static constexpr double startDistance = 2;
    // An axis that overflows by this much or less cannot be cropped by dragging.
    static constexpr double smallestOverflow = 0.5;

    // The position when the drag began, the stored one and the drawn overflow.
    QPointF origin;
    QPointF stored;
    QSizeF overflow;

    static bool started(QPointF translation);
    // The position after the pointer moved `translation` since the press, each axis
    // kept within 0 to 1; an axis without overflow keeps the stored value.
    QPointF position(QPointF translation) const;
};

} // namespace tovalen
