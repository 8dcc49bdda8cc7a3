#pragma once

#include "canvas/CanvasText.h"
#include "canvas/ComponentDrawing.h"

namespace tovalen {

// A heading or a text block with its styled runs, drawn statically.
class TextComponentDrawing : public ComponentDrawing
{
public:
    TextComponentDrawing(const Component& component, const CanvasDrawingContext& context);

    double height(double width) override;
    void paint(QPainter& painter, const QRectF& rect) override;

private:
    CanvasText m_text;
};

} // namespace tovalen
