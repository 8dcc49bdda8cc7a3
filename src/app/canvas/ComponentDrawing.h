#pragma once

#include "model/Component.h"

#include <QRectF>
#include <memory>

class QPainter;

namespace tovalen {

struct CanvasDrawingContext;

// How one component looks on the canvas at a given width: its height there, and
// its painting into a rectangle of that height. Made from the component's value
// and kept until that value (or the site around it) changes.
class ComponentDrawing
{
public:
    virtual ~ComponentDrawing() = default;

    virtual double height(double width) = 0;
    virtual void paint(QPainter& painter, const QRectF& rect) = 0;

    static std::unique_ptr<ComponentDrawing> make(const Component& component,
                                                  const CanvasDrawingContext& context);
};

} // namespace tovalen
