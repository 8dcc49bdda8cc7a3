/*
 * Draws a divider as a filled line between two equal spacings, or a spacer as a centred caption,
 * from values the constructor takes out of the component and context.
 */
#include "canvas/RuleDrawing.h"

#include "widgets/ModelColor.h"
#include "canvas/CanvasDrawingContext.h"

#include <QApplication>
#include <QPainter>

#include <cmath>

namespace tovalen {

RuleDrawing::RuleDrawing(const Component& component, const CanvasDrawingContext& context)
    : m_divider(component.kind == ComponentKind::Divider), m_spacing(component.effectiveSpacingHeight()),
      m_thickness(component.effectiveLineThickness()), m_color(ModelColor::fromHex(component.color)),
      m_labelColor(context.secondaryText)
{}

double RuleDrawing::height(double)
{
    // A divider with a spacing of 24 and a thickness of 1 is 49 high; paint() puts its line one
    // spacing down, which leaves the other below it.
    return m_divider ? 2 * m_spacing + m_thickness : m_spacing;
}

// The browser snaps a rule's edges to device pixels: a line at a fractional
// position is drawn solid, never as rows blended with the background.
void RuleDrawing::fillOnWholePixels(QPainter& painter, const QRectF& line) const
{
    const QTransform toDevice = painter.worldTransform();
    const QRectF onDevice = toDevice.mapRect(line);
    const double top = std::round(onDevice.top());
    // At least one device pixel, so a thin line does not vanish when zoomed out: 0.4 rounds to 0
    // and is drawn as 1.
    const double height = std::max(std::round(onDevice.height()), 1.0);
    painter.save();
    // The rectangle is already in device coordinates; with the transform still set it would be
    // scaled and moved twice.
    painter.resetTransform();
    painter.fillRect(QRectF(onDevice.left(), top, onDevice.width(), height), m_color);
    painter.restore();
}

void RuleDrawing::paint(QPainter& painter, const QRectF& rect)
{
    if (m_divider) {
        fillOnWholePixels(painter, QRectF(rect.left(), rect.top() + m_spacing, rect.width(), m_thickness));
        return;
    }
    painter.save();
    QFont caption = QApplication::font();
    caption.setPointSizeF(caption.pointSizeF() * 0.85);
    painter.setFont(caption);
    painter.setPen(m_labelColor);
    painter.drawText(rect, Qt::AlignCenter, QStringLiteral("Spacer"));
    painter.restore();
}

} // namespace tovalen
