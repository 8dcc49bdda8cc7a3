/*
 * Turns one left-button press into either a click or a drag request. The press stores its screen
 * position and sets `m_pressed`; a move that goes far enough clears the flag and emits
 * `dragRequested`, so the release that follows finds nothing to click.
 */
#include "canvas/CanvasHandleButton.h"

#include <QApplication>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>

namespace tovalen {

namespace {
// The symbols stand for text of 13 points in the handles' row.
constexpr int handleSymbolSide = 15;
} // namespace

CanvasHandleButton::CanvasHandleButton(const QIcon& symbol, const QString& help,
                                       const QString& accessibleName, QGraphicsItem* parent)
    : QGraphicsObject(parent), m_symbol(symbol), m_accessibleName(accessibleName)
{
    setAcceptedMouseButtons(Qt::LeftButton);
    setToolTip(help);
}

QRectF CanvasHandleButton::boundingRect() const
{
    return {0, 0, side, side};
}

void CanvasHandleButton::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    const double inset = (side - handleSymbolSide) / 2;
    m_symbol.paint(painter, QRectF(inset, inset, handleSymbolSide, handleSymbolSide).toRect());
}

void CanvasHandleButton::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    m_pressAt = event->screenPos();
    m_pressed = true;
    // Accepting makes this item the mouse grabber, without which the moves and the release would
    // not reach it.
    event->accept();
}

void CanvasHandleButton::mouseMoveEvent(QGraphicsSceneMouseEvent* event)
{
    if (!m_pressed || !m_draggable ||
        (event->screenPos() - m_pressAt).manhattanLength() < QApplication::startDragDistance())
        return;
    // The drag takes over the press: its end is no click.
    m_pressed = false;
    Q_EMIT dragRequested(event->widget());
}

void CanvasHandleButton::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    // A press that wandered off the button without becoming a drag is dropped here.
    const bool click = m_pressed && boundingRect().contains(event->pos());
    m_pressed = false;
    if (click)
        Q_EMIT clicked();
}

} // namespace tovalen
