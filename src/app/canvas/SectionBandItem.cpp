/*
 * Shows one section on the canvas in two steps: sync() takes in the section and context, matches
 * the cells to the components and marks the layout stale, and setWidth() then measures the cells,
 * sizes the band and places them. The steps meet in m_needsLayout, so setWidth() returns at once
 * when nothing is stale and the width is the same. A height change reported by a cell is only
 * passed on as a signal; it takes effect at the next setWidth(). The event handlers turn clicks,
 * menus and drops into calls on the editor view and its state.
 */
#include "canvas/SectionBandItem.h"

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
#include <QScopedValueRollback>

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
    const bool backgroundChanged = m_background.sync(section, site, context.drawing.images);
    const double padding = site.sectionPadding(section, context.drawing.phone);
    const double contentWidth = site.effectiveContentWidth();
    if (backgroundChanged || padding != m_padding || contentWidth != m_contentWidth ||
        context.drawing.phone != m_phone) {
        m_padding = padding;
        m_contentWidth = contentWidth;
        m_phone = context.drawing.phone;
        m_needsLayout = true;
        update();
    }
    // Compared before the assignment below, while m_section still holds the value of the last
    // sync.
    if (!(section == m_section))
        m_needsLayout = true;
    // Stored before syncCells() runs, which reads the components from m_section rather than from
    // an argument.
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
        // Taking matched cells out of the old map leaves in it, after the loop, just the cells
        // whose components are gone.
        ComponentCellItem* cell = m_cellsByKey.take(keys[index]);
        if (!cell) {
            cell = new ComponentCellItem(m_view, m_sectionID, this);
            connect(cell, &ComponentCellItem::contentHeightChanged, this, &SectionBandItem::cellHeightChanged);
            m_needsLayout = true;
        }
        // The cell is synced even when the layout is already stale, because this call also hands
        // it the new component.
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
    // Catches a pure reordering, where no cell was added or removed but the frames must be dealt
    // out anew.
    if (ordered != m_cells)
        m_needsLayout = true;
    m_cells = ordered;
    m_cellsByKey = kept;
}

void SectionBandItem::cellHeightChanged()
{
    // Measuring and placing cells can make them report heights. Passing those on from inside
    // setWidth() would mark the layout stale again and ask for another round.
    if (m_measuring)
        return;
    m_needsLayout = true;
    Q_EMIT contentHeightChanged();
}

void SectionBandItem::setWidth(double width)
{
    if (!m_needsLayout && width == m_size.width())
        return;
    m_needsLayout = false;
    // Rolled back on each way out, including the early return near the end.
    const QScopedValueRollback measuring(m_measuring, true);
    // The background's shape measures the padded content once at the band's width;
    // the frames of that measure are the ones the cells take.
    QList<QRectF> frames;
    double measuredWidth = -1;
    double measuredHeight = 0;
    const SectionBackgroundLayout::Measure measure = [&](double bandWidth) {
        // shape.size() and shape.childFrame() both call this with the band's width; the second
        // call gets the stored height instead of measuring the cells again. The initial -1 makes
        // the first call measure.
        if (bandWidth != measuredWidth) {
            measuredWidth = bandWidth;
            // With a padding of 40 and a content width of 1100, a band of 1400 gives 1100 and a
            // band of 600 gives 520. The floor of 0 covers a band narrower than its padding.
            frames = cellFrames(std::max(std::min(bandWidth - 2 * m_padding, m_contentWidth), 0.0));
            double contentHeight = 0;
            for (const QRectF& frame : std::as_const(frames))
                contentHeight = std::max(contentHeight, frame.bottom());
            if (m_cells.isEmpty()) {
                m_emptyNote.setWidth(std::max(std::min(bandWidth - 2 * m_padding, m_contentWidth), 0.0));
                contentHeight = m_emptyNote.height() + 2 * emptyNotePadding;
            }
            measuredHeight = contentHeight + 2 * m_padding;
        }
        return measuredHeight;
    };
    const SectionBackgroundLayout shape = m_background.layout();
    const QSizeF bandSize = shape.size(width, &measure);
    // A width limit can make the band narrower than the item; it is then centred, so 1100 within
    // 1400 starts at 150.
    m_backgroundRect = QRectF((width - bandSize.width()) / 2, 0, bandSize.width(), bandSize.height());
    // A picture's ratio can make the band taller than its content. In a band of 600, padded
    // content 400 high starts at 100, and with a padding of 40 the cells start at 140.
    const QRectF padded = shape.childFrame(m_backgroundRect, measure);
    const double contentWidth = std::max(std::min(padded.width() - 2 * m_padding, m_contentWidth), 0.0);
    m_contentRect = QRectF(padded.left() + (padded.width() - contentWidth) / 2, padded.top() + m_padding,
                           contentWidth, std::max(padded.height() - 2 * m_padding, 0.0));
    for (qsizetype index = 0; index < frames.size(); ++index) {
        // The frames are relative to the content's corner, so the corner is added to get a place
        // in the band.
        m_cells[index]->setPos(m_contentRect.topLeft() + frames[index].topLeft());
        m_cells[index]->setWidth(frames[index].width());
    }
    const QSizeF size(width, bandSize.height());
    // The cells repaint themselves; the band's fill and outline only when it resizes
    // (or shows its note), so that a keystroke does not repaint the whole band.
    if (size == m_size && !m_cells.isEmpty())
        return;
    // Must come before m_size changes, since boundingRect() is made from it and the scene has to
    // learn of the change while the old rectangle still holds.
    prepareGeometryChange();
    m_size = size;
    update();
}

QList<QRectF> SectionBandItem::cellFrames(double contentWidth) const
{
    if (m_cells.isEmpty())
        return {};
    const SectionColumnsLayout layout{m_section, m_phone};
    return layout.frames(contentWidth, m_cells.size(), [this](qsizetype index, double columnWidth) {
        return m_cells[index]->heightFor(columnWidth);
    });
}

QRectF SectionBandItem::boundingRect() const
{
    return QRectF(QPointF(0, 0), m_size);
}

void SectionBandItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    const QRectF band = boundingRect();
    m_background.paint(*painter, m_backgroundRect);
    if (m_cells.isEmpty())
        m_emptyNote.paint(*painter, m_contentRect.topLeft() + QPointF(0, emptyNotePadding));
    QColor outline = m_selected ? m_accent : QColor(Qt::gray);
    outline.setAlphaF(m_selected ? 0.5 : 0.2);
    painter->setPen(QPen(outline, 1));
    painter->setBrush(Qt::NoBrush);
    // The pen is 1 wide and centred on its path; moving the path in by half keeps the outline
    // inside boundingRect().
    painter->drawRect(band.adjusted(0.5, 0.5, -0.5, -0.5));
}

void SectionBandItem::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    EditorState& state = m_view.state();
    // Ending the field edit and clearing the component leaves the section alone as the selection.
    state.setEditingField(std::nullopt);
    state.setSectionID(m_sectionID);
    state.setComponentID(std::nullopt);
    event->accept();
}

void SectionBandItem::contextMenuEvent(QGraphicsSceneContextMenuEvent* event)
{
    // popup() returns without waiting for a choice, so the menu has to live on after this handler.
    CanvasContextMenu::forSection(m_view, m_sectionID, event->widget())->popup(event->screenPos());
    event->accept();
}

bool SectionBandItem::claimsDrop(const QGraphicsSceneDragDropEvent* event) const
{
    // Entering and moving both ask this, so a drag gets the same answer across the band; the drop
    // itself is decided by reorderDrop().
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
    // When nothing was moved, the drag's source is told so through IgnoreAction and does not take
    // the drop for a move.
    event->setDropAction(moved ? Qt::MoveAction : Qt::IgnoreAction);
    event->setAccepted(moved);
}

} // namespace tovalen
