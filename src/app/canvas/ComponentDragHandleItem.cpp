/*
 * Draws the grip beside a component and tells a click on it from a drag. A press records the
 * pointer's screen position; a move of at least the platform's drag distance starts a drag
 * carrying the token as plain text, while a release inside the grip before that emits clicked().
 * The three handlers share m_pressed, which stays true from the press until the drag or the
 * release, whichever comes first.
 */
#include "canvas/ComponentDragHandleItem.h"

#include "canvas/CanvasSymbols.h"
#include "editor/EditorView.h"

#include <QApplication>
#include <QDrag>
#include <QGraphicsSceneMouseEvent>
#include <QMimeData>
#include <QPainter>
#include <QWidget>

namespace tovalen {

namespace {
constexpr double handleCornerRadius = 4;
constexpr int handleSymbolSide = 11;
} // namespace

ComponentDragHandleItem::ComponentDragHandleItem(EditorView& view, QGraphicsItem* parent)
    : QGraphicsObject(parent), m_view(view)
{
    setAcceptedMouseButtons(Qt::LeftButton);
    setCursor(Qt::OpenHandCursor);
    setToolTip(QStringLiteral("Drag to reorder this component"));
    // The grip is 22 wide but stands 24 to the left, which leaves a gap of 2 before the parent's
    // edge.
    setPos(-offset, 0);
}

QString ComponentDragHandleItem::token() const
{
    return m_view.dragToken(QStringLiteral("component"), m_componentID);
}

QRectF ComponentDragHandleItem::boundingRect() const
{
    return {0, 0, handleWidth, handleHeight};
}

void ComponentDragHandleItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    const QPalette palette = QApplication::palette();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(palette.color(QPalette::Mid), 1));
    painter->setBrush(palette.color(QPalette::Window));
    // Half a unit inward, so that the outline, 1 wide and centred on its path, stays within
    // boundingRect().
    painter->drawRoundedRect(boundingRect().adjusted(0.5, 0.5, -0.5, -0.5), handleCornerRadius,
                             handleCornerRadius);
    const QIcon symbol = CanvasSymbols::threeLines(palette.color(QPalette::WindowText), handleSymbolSide);
    const QRectF symbolRect((handleWidth - handleSymbolSide) / 2, (handleHeight - handleSymbolSide) / 2,
                            handleSymbolSide, handleSymbolSide);
    symbol.paint(painter, symbolRect.toRect());
    painter->restore();
}

void ComponentDragHandleItem::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    // Screen positions keep the canvas zoom out of the comparison with startDragDistance().
    m_pressAt = event->screenPos();
    m_pressed = true;
    event->accept();
}

void ComponentDragHandleItem::mouseMoveEvent(QGraphicsSceneMouseEvent* event)
{
    if (!m_pressed || (event->screenPos() - m_pressAt).manhattanLength() < QApplication::startDragDistance())
        return;
    // The drag takes over the press: its end is no click.
    m_pressed = false;
    startDrag(event->widget());
}

void ComponentDragHandleItem::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    const bool click = m_pressed && boundingRect().contains(event->pos());
    m_pressed = false;
    if (click)
        Q_EMIT clicked();
}

void ComponentDragHandleItem::startDrag(QWidget* source) const
{
    auto* data = new QMimeData;
    data->setText(token());
    auto* drag = new QDrag(source);
    // The drag owns its data and Qt deletes the drag once it is over, so neither is freed here.
    drag->setMimeData(data);
    drag->exec(Qt::MoveAction);
}

} // namespace tovalen
