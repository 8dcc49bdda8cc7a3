/*
 * A horizontal scroll bar as long as the visible width. The setters keep the value between 0 and
 * maximum(), and thumbRect() derives the thumb from value, visible and content width for both
 * painting and mouse handling. The user's moves go through moveTo(), which emits moved();
 * setRange() and setValue() emit nothing, so the bar can be brought in line from outside without
 * an echo.
 */
#include "canvas/TableScrollBarItem.h"

#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <algorithm>

namespace tovalen {

namespace {

constexpr double smallestThumb = 24;

} // namespace

TableScrollBarItem::TableScrollBarItem(QGraphicsItem* parent) : QGraphicsObject(parent)
{
    setAcceptedMouseButtons(Qt::LeftButton);
    setToolTip(QStringLiteral("Scroll the table sideways"));
}

void TableScrollBarItem::setRange(double visible, double content)
{
    if (visible == m_visible && content == m_content)
        return;
    prepareGeometryChange();
    m_visible = visible;
    m_content = content;
    // A narrower content or a wider view can leave the old value past the new maximum.
    m_value = std::clamp(m_value, 0.0, maximum());
    update();
}

void TableScrollBarItem::setValue(double value)
{
    value = std::clamp(value, 0.0, maximum());
    if (value == m_value)
        return;
    m_value = value;
    update();
}

QRectF TableScrollBarItem::thumbRect() const
{
    if (m_content <= 0 || m_visible <= 0)
        return {};
    // With 300 of 900 visible the thumb is 100 long and travels 200; value 300 of maximum 600 puts
    // it at 100. The lower bound gives way on a bar shorter than smallestThumb, because std::clamp
    // needs its bounds in order.
    const double length =
        std::clamp(m_visible * m_visible / m_content, std::min(smallestThumb, m_visible), m_visible);
    const double travel = m_visible - length;
    const double start = maximum() > 0 ? travel * m_value / maximum() : 0;
    return QRectF(start, 0, length, thickness);
}

QRectF TableScrollBarItem::boundingRect() const
{
    return QRectF(0, 0, m_visible, thickness);
}

void TableScrollBarItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    const double radius = thickness / 2;
    painter->setBrush(QColor(0, 0, 0, 25));
    painter->drawRoundedRect(boundingRect(), radius, radius);
    painter->setBrush(QColor(0, 0, 0, 110));
    painter->drawRoundedRect(thumbRect(), radius, radius);
    painter->restore();
}

void TableScrollBarItem::moveTo(double value)
{
    const double before = m_value;
    setValue(value);
    // Compared after clamping, so pushing against either end emits nothing.
    if (m_value != before)
        Q_EMIT moved(m_value);
}

void TableScrollBarItem::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    const QRectF thumb = thumbRect();
    event->accept();
    if (thumb.contains(event->pos())) {
        // Remembers where in the thumb it was grabbed, so that the thumb does not jump to the
        // pointer on the first move.
        m_grabOffset = event->pos().x() - thumb.left();
        return;
    }
    // Forgets an earlier grab, so moving the mouse after a click on the track drags nothing.
    m_grabOffset.reset();
    moveTo(m_value + (event->pos().x() < thumb.left() ? -m_visible : m_visible));
}

void TableScrollBarItem::mouseMoveEvent(QGraphicsSceneMouseEvent* event)
{
    if (!m_grabOffset)
        return;
    const double travel = m_visible - thumbRect().width();
    // A thumb that fills the bar has no travel, and the division below would be by zero.
    if (travel <= 0)
        return;
    // The reverse of thumbRect(): there, a thumb moved to 100 of 200 gives 300 of 600.
    moveTo((event->pos().x() - *m_grabOffset) / travel * maximum());
}

} // namespace tovalen
