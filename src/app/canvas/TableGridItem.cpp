/*
 * Paints a table's grid from looks it is handed and turns presses into cell indexes. The setters
 * store the new state and ask for a repaint just where something changed. Painting goes from cells
 * to outside border to mark, so the mark stays visible on top of both. The mark is an index into
 * the looks and can outlast a longer list, so it is checked against the current size before use.
 */
#include "canvas/TableGridItem.h"

#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QStyleOptionGraphicsItem>

namespace tovalen {

namespace {

constexpr double selectedCellMarkWidth = 2;
const QColor selectedCellMarkColour(0x00, 0x7A, 0xFF);

// A stroke that lies wholly inside `rect`.
void strokeInside(QPainter& painter, const QRectF& rect, const QColor& colour, double width)
{
    // A pen of width 0 is cosmetic in Qt and still draws a one-pixel line, so a missing border has
    // to return here.
    if (width <= 0)
        return;
    QPen pen(colour, width);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // The pen is centred on the outline, so moving in by half its width keeps the stroke inside: a
    // width of 2 moves it in by 1.
    const double inset = width / 2;
    painter.drawRect(rect.adjusted(inset, inset, -inset, -inset));
}

} // namespace

TableGridItem::TableGridItem(QGraphicsItem* parent) : QGraphicsObject(parent)
{
    setAcceptedMouseButtons(Qt::LeftButton);
    // Without this flag Qt passes the whole bounding rectangle as exposedRect, and paint() would
    // draw all the cells each time.
    setFlag(ItemUsesExtendedStyleOption);
}

void TableGridItem::setLooks(QList<CellLook> looks, QSizeF size, double outsideBorder,
                             const QColor& outsideColor)
{
    // Each keystroke lays the table out again; mostly nothing in it changes, and a
    // repaint would cover every visible cell.
    if (looks == m_looks && size == m_size && outsideBorder == m_outsideBorder &&
        outsideColor == m_outsideColor)
        return;
    // The scene has to hear of a new bounding rectangle before it changes, so this precedes the
    // assignment to m_size.
    if (size != m_size)
        prepareGeometryChange();
    m_looks = std::move(looks);
    m_size = size;
    m_outsideBorder = outsideBorder;
    m_outsideColor = outsideColor;
    update();
}

void TableGridItem::setMarkedCell(std::optional<qsizetype> index)
{
    if (index == m_marked)
        return;
    // Only the two cells: the grid may hold a thousand.
    for (const std::optional<qsizetype>& cell : {m_marked, index}) {
        // The mark is stroked inside the frame, so repainting the frame is enough to remove or
        // show it.
        if (cell && *cell < m_looks.size())
            update(m_looks[*cell].frame);
    }
    m_marked = index;
}

std::optional<qsizetype> TableGridItem::cellAt(const QPointF& point) const
{
    // QRectF::contains() counts the edges as inside, so a point on the edge two cells share
    // belongs to the earlier one.
    for (qsizetype index = 0; index < m_looks.size(); ++index) {
        if (m_looks[index].frame.contains(point))
            return index;
    }
    return std::nullopt;
}

QRectF TableGridItem::boundingRect() const
{
    return QRectF(QPointF(0, 0), m_size);
}

void TableGridItem::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget*)
{
    // Only what the clip shows: a wide table has a thousand cells.
    const QRectF exposed = option->exposedRect;
    for (const CellLook& look : std::as_const(m_looks)) {
        if (!look.frame.intersects(exposed))
            continue;
        painter->fillRect(look.frame, look.fill);
        strokeInside(*painter, look.frame, look.border, look.borderWidth);
    }
    strokeInside(*painter, boundingRect(), m_outsideColor, m_outsideBorder);
    if (m_marked && *m_marked < m_looks.size())
        strokeInside(*painter, m_looks[*m_marked].frame, selectedCellMarkColour, selectedCellMarkWidth);
}

void TableGridItem::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    const std::optional<qsizetype> index = cellAt(event->pos());
    if (!index) {
        // A press on no cell, such as on the outside border, passes on to the items beneath.
        event->ignore();
        return;
    }
    event->accept();
    if (onCellPressed)
        onCellPressed(*index);
}

} // namespace tovalen
