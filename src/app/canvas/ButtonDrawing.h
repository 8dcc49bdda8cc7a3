#pragma once

#include "canvas/CanvasText.h"
#include "canvas/ComponentDrawing.h"

#include <QColor>

namespace tovalen {

// A button as the site shows it: its label on a rounded fill, aligned in the column.
// Only a drawing: a click selects the component and follows no link.
class ButtonDrawing : public ComponentDrawing
{
public:
    ButtonDrawing(const Component& component, const CanvasDrawingContext& context);

    double height(double width) override;
    void paint(QPainter& painter, const QRectF& rect) override;
    // Where the fill goes in a column `rect`.
    QRectF fillRect(const QRectF& rect);

private:
    CanvasText m_label;
    QString m_alignment;
    QColor m_fill;
    double m_horizontalPadding = 24;
    double m_verticalPadding = 12;
    double m_cornerRadius = 8;
};

} // namespace tovalen
