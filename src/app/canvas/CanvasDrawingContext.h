#pragma once

#include <QColor>

namespace tovalen {

class CanvasImageCache;
class Website;

// What drawing a component needs beyond the component: the website it belongs to,
// the device width and the shared picture cache. Valid while one sync runs; a
// drawing copies what it keeps.
struct CanvasDrawingContext
{
    const Website* site = nullptr;
    // The canvas width of the device, and of the desktop (for responsive text).
    double viewportWidth = 1100;
    double desktopWidth = 1100;
    bool phone = false;
    CanvasImageCache* images = nullptr;
    QColor secondaryText = QColor(0x24, 0x30, 0x42, 150);
};

} // namespace tovalen
