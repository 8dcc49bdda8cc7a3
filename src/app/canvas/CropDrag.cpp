/*
 * Turns the pointer's travel since the press into a crop position, working out each axis
 * separately.
 */
#include "canvas/CropDrag.h"

#include "model/Component.h"

#include <cmath>

namespace tovalen {

namespace {

double draggedAxis(double origin, double stored, double overflow, double translation)
{
    if (overflow <= CropDrag::smallestOverflow)
        return stored;
    // From 0.5 with an overflow of 200, moving 50 right gives 0.5 - 50 / 200 = 0.25.
    return Component::cropPosition(origin - translation / overflow);
}

} // namespace

bool CropDrag::started(QPointF translation)
{
    return std::hypot(translation.x(), translation.y()) >= startDistance;
}

QPointF CropDrag::position(QPointF translation) const
{
    return {draggedAxis(origin.x(), stored.x(), overflow.width(), translation.x()),
            draggedAxis(origin.y(), stored.y(), overflow.height(), translation.y())};
}

} // namespace tovalen
