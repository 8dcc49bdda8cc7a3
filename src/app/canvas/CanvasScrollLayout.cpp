#include "canvas/CanvasScrollLayout.h"

namespace tovalen {

namespace {

CanvasScrollLayout fitted(const CanvasZoom& zoom, const QSize& area, int barExtent, double canvasHeight)
{
    const double wholeWidthScale = zoom.scale(area.width());
    if (canvasHeight * wholeWidthScale <= area.height())
        return {wholeWidthScale, false, false, area};
    // Taller than the area: drawn for the width beside the scroll bar, whether or not
    // the bar then turns out to be needed, so that the bar never decides the scale.
    const double besideBarScale = zoom.scale(area.width() - barExtent);
    const bool verticalBar = canvasHeight * besideBarScale > area.height();
    return {besideBarScale, verticalBar, false, area - QSize(verticalBar ? barExtent : 0, 0)};
}

CanvasScrollLayout fullSize(const CanvasZoom& zoom, const QSize& area, int barExtent, double canvasHeight)
{
    // A bar along one side takes room from the other side, which may call for its bar too.
    bool horizontalBar = zoom.canvasWidth() > area.width();
    bool verticalBar = canvasHeight > area.height();
    if (horizontalBar && !verticalBar)
        verticalBar = canvasHeight > area.height() - barExtent;
    if (verticalBar && !horizontalBar)
        horizontalBar = zoom.canvasWidth() > area.width() - barExtent;
    const QSize viewport = area - QSize(verticalBar ? barExtent : 0, horizontalBar ? barExtent : 0);
    return {1, verticalBar, horizontalBar, viewport};
}

} // namespace

CanvasScrollLayout CanvasScrollLayout::choose(const CanvasZoom& zoom, const QSize& area, int barExtent,
                                              double canvasHeight)
{
    return zoom.fit ? fitted(zoom, area, barExtent, canvasHeight)
                    : fullSize(zoom, area, barExtent, canvasHeight);
}

} // namespace tovalen
