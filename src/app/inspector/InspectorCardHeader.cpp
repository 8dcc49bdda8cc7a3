/*
 * Paints a flat button row with a chevron, a title and, when focused, a ring. setExpanded() stores
 * the state that turns the chevron and describes it to assistive tools; a click does not change it
 * here. Size hint and painting share the same paddings and title font, so they must change
 * together.
 */
#include "inspector/InspectorCardHeader.h"

#include <QPainter>
#include <QPainterPath>

namespace tovalen {

namespace {

constexpr int headerPadding = 10;
constexpr int chevronFrame = 12;
constexpr int headerSpacing = 8;

QFont headerTitleFont(const QFont& base)
{
    QFont font = base;
    font.setWeight(QFont::Medium);
    return font;
}

} // namespace

InspectorCardHeader::InspectorCardHeader(const QString& title, QWidget* parent) : QAbstractButton(parent)
{
    setText(title);
    setAccessibleName(title);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setExpanded(false);
}

void InspectorCardHeader::setExpanded(bool expanded)
{
    m_expanded = expanded;
    setAccessibleDescription(expanded ? QStringLiteral("Expanded") : QStringLiteral("Collapsed"));
    update();
}

QSize InspectorCardHeader::sizeHint() const
{
    const QFontMetrics metrics(headerTitleFont(font()));
    // The fixed part is 20 + 12 + 8 = 40 px, so a title 100 px wide asks for 140.
    return {2 * headerPadding + chevronFrame + headerSpacing + metrics.horizontalAdvance(text()),
            2 * headerPadding + metrics.height()};
}

void InspectorCardHeader::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect row = rect().adjusted(headerPadding, headerPadding, -headerPadding, -headerPadding);
    // QRect's centre is a whole pixel, hence the half: a row from 10 to 26 has centre 18, and its
    // true middle is 18.5.
    const QPointF centre(row.left() + chevronFrame / 2.0, row.center().y() + 0.5);
    QPainterPath chevron;
    // Both shapes are balanced around the same centre, pointing down when open and right when
    // closed, so the chevron turns in place.
    if (m_expanded) {
        chevron.moveTo(centre + QPointF(-4, -2));
        chevron.lineTo(centre + QPointF(0, 2));
        chevron.lineTo(centre + QPointF(4, -2));
    } else {
        chevron.moveTo(centre + QPointF(-2, -4));
        chevron.lineTo(centre + QPointF(2, 0));
        chevron.lineTo(centre + QPointF(-2, 4));
    }
    painter.setPen(
        QPen(palette().color(QPalette::WindowText), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(chevron);
    painter.setFont(headerTitleFont(font()));
    const QRect titleRect = row.adjusted(chevronFrame + headerSpacing, 0, 0, 0);
    painter.drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter, text());
    if (hasFocus()) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), 1));
        painter.setBrush(Qt::NoBrush);
        // The half-pixel inset lets the 1 px line fill whole pixels instead of blurring over two.
        painter.drawRoundedRect(QRectF(rect()).adjusted(2.5, 2.5, -2.5, -2.5), 6, 6);
    }
}

} // namespace tovalen
