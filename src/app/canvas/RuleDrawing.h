#pragma once

#include "canvas/ComponentDrawing.h"

#include <QColor>

namespace tovalen {

// The two drawings that are only space: a divider's line between its spacing, and a
// spacer, whose whole height takes clicks and says "Spacer" in its middle.
class RuleDrawing : public ComponentDrawing
{
public:
    RuleDrawing(const Component& component, const CanvasDrawingContext& context);

    double height(double width) override;
    void paint(QPainter& painter, const QRectF& rect) override;

private:
    void fillOnWholePixels(QPainter& painter, const QRectF& line) const;

    bool m_divider = true;
    double m_spacing = 24;
    double m_thickness = 1;
    QColor m_color;
    QColor m_labelColor;
};

} // namespace tovalen
