#pragma once

namespace tovalen {

// How the canvas column scales its content. The canvas is the device's width plus
// the page's surround; Fit only ever shrinks it to the offered width, 100 % never
// scales and lets the column scroll.
struct CanvasZoom
{
    // The page's surround in edit mode: the handle band on the left (80) and 24 on the right.
    static constexpr double editSurround = 104;
    static constexpr double previewSurround = 48;
    // The browser view refuses factors below this; a smaller preview scrolls instead.
    static constexpr double smallestPreviewFactor = 0.25;

    double viewportWidth = 1100;
    bool preview = false;
    bool fit = true;

    double canvasWidth() const { return viewportWidth + (preview ? previewSurround : editSurround); }
    // The scale for an offered width; positive and at most 1.
    double scale(double offeredWidth) const;
    // The width of the frame the content is laid out in, before scaling.
    double frameWidth(double offeredWidth) const;
    // The browser view's zoom factor for an offered width.
    double previewFactor(double offeredWidth) const;
};

} // namespace tovalen
