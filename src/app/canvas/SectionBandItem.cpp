#include "canvas/SectionBandItem.h"

#include "canvas/CanvasColor.h"
#include "canvas/CanvasContextMenu.h"
#include "canvas/CanvasDropTexts.h"
#include "canvas/ComponentCellItem.h"
#include "canvas/SectionColumnsLayout.h"
#include "canvas/SectionHandlesItem.h"
#include "editor/EditorView.h"

#include <QApplication>
#include <QGraphicsScene>
#include <QGraphicsSceneContextMenuEvent>
#include <QGraphicsSceneDragDropEvent>
#include <QGraphicsSceneMouseEvent>
#include <QMenu>
#include <QPainter>

namespace tovalen {

SectionBandItem::SectionBandItem(EditorView& view, const QUuid& sectionID, QGraphicsItem* parent)
    : QGraphicsObject(parent), m_view(view), m_sectionID(sectionID)
{
    setAcceptedMouseButtons(Qt::LeftButton);
    setAcceptDrops(true);
    m_handles = new SectionHandlesItem(view, sectionID, this);
}

void SectionBandItem::sync(const Section& section, const CanvasSyncContext& context)
{
    const Website& site = *context.drawing.site;
    const bool selected = context.sectionID == section.id;
    if (selected != m_selected || context.accent != m_accent) {
        m_selected = selected;
        m_accent = context.accent;
        update();
    }
    m_handles->showSelection(selected, context.accent);
    const QColor background = CanvasColor::fromHex(site.sectionBackground(section));
    const double padding = site.sectionPadding(section, context.drawing.phone);
    const double contentWidth = site.effectiveContentWidth();
    if (background != m_background || padding != m_padding || contentWidth != m_contentWidth ||
        context.drawing.phone != m_phone) {
        m_background = background;
        m_padding = padding;
        m_contentWidth = contentWidth;
        m_phone = context.drawing.phone;
        m_needsLayout = true;
        update();
    }
    if (!(section == m_section))
        m_needsLayout = true;
    m_section = section;
    if (section.components.isEmpty()) {
        m_emptyNote.setPlainText(QStringLiteral("Choose Components in the toolbar to add content."),
                                 QApplication::font(), context.drawing.secondaryText, QStringLiteral("left"));
    }
    syncCells(context);
}

void SectionBandItem::syncCells(const CanvasSyncContext& context)
{
    const QList<CanvasItemKey> keys = canvasItemKeys(m_section.components);
    QHash<CanvasItemKey, ComponentCellItem*> kept;
    QList<ComponentCellItem*> ordered;
    for (qsizetype index = 0; index < keys.size(); ++index) {
        ComponentCellItem* cell = m_cellsByKey.take(keys[index]);
        if (!cell) {
            cell = new ComponentCellItem(m_view, m_sectionID, this);
            m_needsLayout = true;
        }
        if (cell->sync(m_section.components[index], context))
            m_needsLayout = true;
        kept.insert(keys[index], cell);
        ordered.append(cell);
    }
    // Deleted later: the cell may be the one whose event led to this change.
    for (ComponentCellItem* gone : std::as_const(m_cellsByKey)) {
        gone->hide();
        gone->setParentItem(nullptr);
        if (gone->scene())
            gone->scene()->removeItem(gone);
        gone->deleteLater();
        m_needsLayout = true;
    }
    if (ordered != m_cells)
        m_needsLayout = true;
    m_cells = ordered;
    m_cellsByKey = kept;
}

QRectF SectionBandItem::contentRect() const
{
    const double width = std::max(std::min(m_size.width() - 2 * m_padding, m_contentWidth), 0.0);
    return {(m_size.width() - width) / 2, m_padding, width, std::max(m_size.height() - 2 * m_padding, 0.0)};
}

void SectionBandItem::setWidth(double width)
{
    if (!m_needsLayout && width == m_size.width())
        return;
    m_needsLayout = false;
    const double contentWidth = std::max(std::min(width - 2 * m_padding, m_contentWidth), 0.0);
    const double left = (width - contentWidth) / 2;
    double contentHeight = 0;
    if (m_cells.isEmpty()) {
        m_emptyNote.setWidth(contentWidth);
        contentHeight = m_emptyNote.height() + 2 * emptyNotePadding;
    } else {
        const SectionColumnsLayout layout{m_section, m_phone};
        const QList<QRectF> frames =
            layout.frames(contentWidth, m_cells.size(), [this](qsizetype index, double columnWidth) {
                return m_cells[index]->heightFor(columnWidth);
            });
        for (qsizetype index = 0; index < frames.size(); ++index) {
            m_cells[index]->setPos(left + frames[index].left(), m_padding + frames[index].top());
            m_cells[index]->setWidth(frames[index].width());
            contentHeight = std::max(contentHeight, frames[index].bottom());
        }
    }
    prepareGeometryChange();
    m_size = QSizeF(width, contentHeight + 2 * m_padding);
    update();
}

QRectF SectionBandItem::boundingRect() const
{
    return QRectF(QPointF(0, 0), m_size);
}

void SectionBandItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    const QRectF band = boundingRect();
    painter->fillRect(band, m_background);
    if (m_cells.isEmpty())
        m_emptyNote.paint(*painter, contentRect().topLeft() + QPointF(0, emptyNotePadding));
    QColor outline = m_selected ? m_accent : QColor(Qt::gray);
    outline.setAlphaF(m_selected ? 0.5 : 0.2);
    painter->setPen(QPen(outline, 1));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(band.adjusted(0.5, 0.5, -0.5, -0.5));
}

void SectionBandItem::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    EditorState& state = m_view.state();
    state.setEditingField(std::nullopt);
    state.setSectionID(m_sectionID);
    state.setComponentID(std::nullopt);
    event->accept();
}

void SectionBandItem::contextMenuEvent(QGraphicsSceneContextMenuEvent* event)
{
    CanvasContextMenu::forSection(m_view, m_sectionID, event->widget())->popup(event->screenPos());
    event->accept();
}

bool SectionBandItem::claimsDrop(const QGraphicsSceneDragDropEvent* event) const
{
    return m_view.draggedID(canvasDropTexts(event->mimeData()), QStringLiteral("section")).has_value();
}

void SectionBandItem::dragEnterEvent(QGraphicsSceneDragDropEvent* event)
{
    event->setAccepted(claimsDrop(event));
}

void SectionBandItem::dragMoveEvent(QGraphicsSceneDragDropEvent* event)
{
    event->setAccepted(claimsDrop(event));
}

void SectionBandItem::dropEvent(QGraphicsSceneDragDropEvent* event)
{
    const bool moved = m_view.reorderDrop(canvasDropTexts(event->mimeData()), QStringLiteral("section"),
                                          m_sectionID, std::nullopt);
    event->setDropAction(moved ? Qt::MoveAction : Qt::IgnoreAction);
    event->setAccepted(moved);
}

} // namespace tovalen
