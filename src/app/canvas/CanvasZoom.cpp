/*
 * Turns an offered width into a scale: in edit mode with Fit on, a 1100 viewport makes a 1204
 * canvas, so 602 offered gives 0.5.
 */
#include "canvas/CanvasZoom.h"

#include <algorithm>

namespace tovalen {

double CanvasZoom::scale(double offeredWidth) const
{
    if (!fit)
        return 1;
    return std::min(std::max(offeredWidth, 1.0) / canvasWidth(), 1.0);
}

double CanvasZoom::frameWidth(double offeredWidth) const
{
    return std::min(std::max(offeredWidth, 1.0) / scale(offeredWidth), canvasWidth());
}

double CanvasZoom::previewFactor(double offeredWidth) const
{
    return std::max(scale(offeredWidth), smallestPreviewFactor);
}

} // namespace tovalen
