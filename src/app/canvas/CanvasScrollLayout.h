#pragma once

#include "canvas/CanvasZoom.h"

#include <QSize>

namespace tovalen {

// Which scroll bars the canvas shows and the scale it draws at. Decided from the
// whole area the view offers and the page's own height, never from the viewport a
// scroll bar leaves: at Fit a vertical scroll bar narrows the viewport, which
// shrinks the scale and with it the page's drawn height, which can take the scroll
// bar away again, and so on for ever. From the area alone the choice is made once.
struct CanvasScrollLayout
{
    double scale = 1;
    bool verticalBar = false;
    bool horizontalBar = false;
    // What the area leaves the page once the chosen scroll bars are in place.
    QSize viewport;

    // `area`: the view's size inside its frame; `barExtent`: a scroll bar's thickness;
    // `canvasHeight`: the page with its margins, unscaled. At Fit a page taller than
    // the area is scaled for the width beside a vertical scroll bar, which is shown
    // only when that page is still taller; at 100 % the bars are the ones Qt would
    // show for the unscaled canvas.
    static CanvasScrollLayout choose(const CanvasZoom& zoom, const QSize& area, int barExtent,
                                     double canvasHeight);
};

} // namespace tovalen
