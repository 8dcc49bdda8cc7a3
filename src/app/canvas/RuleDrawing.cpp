#include "canvas/RuleDrawing.h"

#include "widgets/ModelColor.h"
#include "canvas/CanvasDrawingContext.h"

#include <QApplication>
#include <QPainter>

namespace tovalen {

RuleDrawing::RuleDrawing(const Component& component, const CanvasDrawingContext& context)
    : m_divider(component.kind == ComponentKind::Divider), m_spacing(component.effectiveSpacingHeight()),
      m_thickness(component.effectiveLineThickness()), m_color(ModelColor::fromHex(component.color)),
      m_labelColor(context.secondaryText)
{}

double RuleDrawing::height(double)
{
    return m_divider ? 2 * m_spacing + m_thickness : m_spacing;
}

void RuleDrawing::paint(QPainter& painter, const QRectF& rect)
{
    if (m_divider) {
        painter.fillRect(QRectF(rect.left(), rect.top() + m_spacing, rect.width(), m_thickness), m_color);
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
