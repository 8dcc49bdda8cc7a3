/*
 * Bounds the stored paddings and radius when they are read: a horizontal padding of 200 gives 80,
 * a non-finite one the default 24.
 */
#include "model/ButtonAppearance.h"

#include "model/Clamping.h"

namespace tovalen {

double ButtonAppearance::safeHorizontalPadding() const
{
    return finiteClamped(horizontalPadding, 24, 0, 80);
}

double ButtonAppearance::safeVerticalPadding() const
{
    return finiteClamped(verticalPadding, 12, 0, 60);
}

double ButtonAppearance::safeCornerRadius() const
{
    return finiteClamped(cornerRadius, 8, 0, 60);
}

} // namespace tovalen
