/*
 * Lays out a button component's label and rounded fill, and paints both. The constructor takes
 * padding, colours, label and font from the component and the site; height and paint then go
 * through fillRect, which fits the label to the given column anew, so measured and painted sizes
 * agree.
 */
#include "canvas/ButtonDrawing.h"

#include "widgets/ModelColor.h"
#include "canvas/CanvasDrawingContext.h"
#include "canvas/CanvasFont.h"
#include "canvas/LayoutAlignment.h"
#include "model/Website.h"

#include <QPainter>
#include <QPainterPath>

namespace tovalen {

ButtonDrawing::ButtonDrawing(const Component& component, const CanvasDrawingContext& context)
    : m_alignment(component.alignment)
{
    const Website& site = *context.site;
    const ButtonAppearance appearance = component.buttonAppearance();
    m_horizontalPadding = appearance.safeHorizontalPadding();
    m_verticalPadding = appearance.safeVerticalPadding();
    m_cornerRadius = appearance.safeCornerRadius();
    m_fill = ModelColor::fromHex(appearance.background);
    const double size =
        component.displayedTextSize(site.textSize(component), context.viewportWidth, context.desktopWidth);
    const QString label = component.content.isEmpty() ? QStringLiteral("Button") : component.content;
    m_label.setPlainText(label, CanvasFont::make(site.fontFamily(component), size),
                         ModelColor::fromHex(component.color), QStringLiteral("center"));
}

QRectF ButtonDrawing::fillRect(const QRectF& rect)
{
    // The floor of 1 keeps the label's width positive in a column narrower than its two paddings.
    const double labelRoom = std::max(rect.width() - 2 * m_horizontalPadding, 1.0);
    m_label.setWidth(labelRoom);
    // Rounded up so that a fraction of a pixel cannot force an extra line. With padding 24 in a
    // column of 300, an ideal width of 60.3 gives a label of 61 and a fill of 109.
    const double labelWidth = std::min(std::ceil(m_label.idealWidth()), labelRoom);
    const double fillWidth = std::min(labelWidth + 2 * m_horizontalPadding, rect.width());
    const double x = rect.left() + (rect.width() - fillWidth) * LayoutAlignment::leadingShare(m_alignment);
    m_label.setWidth(labelWidth);
    return {x, rect.top(), fillWidth, m_label.height() + 2 * m_verticalPadding};
}

double ButtonDrawing::height(double width)
{
    return fillRect(QRectF(0, 0, width, 0)).height();
}

void ButtonDrawing::paint(QPainter& painter, const QRectF& rect)
{
    const QRectF fill = fillRect(rect);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_fill);
    painter.drawRoundedRect(fill, m_cornerRadius, m_cornerRadius);
    painter.restore();
    // Relies on the width that fillRect has just left in m_label.
    m_label.paint(painter, fill.topLeft() + QPointF(m_horizontalPadding, m_verticalPadding));
}

} // namespace tovalen
