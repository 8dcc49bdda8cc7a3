/*
 * Shows one component, choosing what displays it: a text item for headings and texts, a table item
 * for tables, otherwise a drawing the cell paints itself, with a framed-image child when that
 * drawing yields a framed picture. A sync creates or deletes these children and tells whether the
 * component or its drawing key changed. After it, setWidth measures the height and stores the size
 * that painting, the bounding rectangle and picture placement read. Presses write the selection to
 * the editor state, while component drags start through the handle and drops end in the editor
 * view.
 */
#include "canvas/ComponentCellItem.h"

#include "canvas/CanvasContextMenu.h"
#include "canvas/CanvasDropTexts.h"
#include "canvas/CanvasLineBox.h"
#include "canvas/CanvasTableItem.h"
#include "canvas/CanvasTextItem.h"
#include "canvas/ComponentDragHandleItem.h"
#include "canvas/FramedImageItem.h"
#include "canvas/ImageCropCommit.h"
#include "canvas/ImageDrawing.h"
#include "editor/EditorView.h"
#include "model/Website.h"

#include <QApplication>
#include <QGraphicsSceneContextMenuEvent>
#include <QGraphicsSceneDragDropEvent>
#include <QGraphicsSceneMouseEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>

namespace tovalen {

namespace {

constexpr double cellOutlineWidth = 2;
constexpr double cellOutlineRadius = 4;

bool isEditedInPlace(ComponentKind kind)
{
    return kind == ComponentKind::Heading || kind == ComponentKind::Text;
}

} // namespace

ComponentCellItem::ComponentCellItem(EditorView& view, const QUuid& sectionID, QGraphicsItem* parent)
    : QGraphicsObject(parent), m_view(view), m_sectionID(sectionID)
{
    setAcceptDrops(true);
    setAcceptedMouseButtons(Qt::LeftButton);
    m_handle = new ComponentDragHandleItem(view, this);
    m_handle->hide();
    // The identifier is read from m_component at the click, so the handle selects whatever the
    // cell shows by then.
    connect(m_handle, &ComponentDragHandleItem::clicked, this, [this] {
        m_view.state().setSectionID(m_sectionID);
        m_view.state().setComponentID(m_component.id);
    });
}

// Returns true when the component or the drawing key differs from the last sync, and on the first
// one. Selection, issue and crop changes are applied too but return false.
bool ComponentCellItem::sync(const Component& component, const CanvasSyncContext& context)
{
    const bool selected = context.componentID == component.id;
    const bool hasIssue = context.issueComponentIDs.contains(component.id);
    if (selected != m_selected || hasIssue != m_hasIssue || context.accent != m_accent) {
        m_selected = selected;
        m_hasIssue = hasIssue;
        m_accent = context.accent;
        m_handle->setVisible(selected);
        update();
    }
    m_handle->setComponentID(component.id);
    // Both children are synced before the early return below, because selection and section can
    // change while the component stays equal.
    syncTextItem(component, context);
    syncTableItem(component, context);
    const bool adjusting = context.adjustingCropID == component.id;
    // m_hasComponent keeps the first sync from taking this way out, even if the component equals
    // the empty m_component.
    if (m_hasComponent && component == m_component && context.drawingKey == m_drawingKey) {
        syncFramedImage(adjusting);
        return false;
    }
    m_component = component;
    m_hasComponent = true;
    m_drawingKey = context.drawingKey;
    // Read before the drawing is replaced: a cell that turns from a divider into a text must still
    // repaint to remove the divider.
    const bool drew = m_drawing != nullptr;
    if (m_textItem || m_tableItem)
        m_drawing.reset();
    else
        m_drawing = ComponentDrawing::make(component, context.drawing);
    // Follows the replacement of m_drawing, since the framed picture is taken from it.
    syncFramedImage(adjusting);
    // A text or a table repaints what changed in it; the cell's area is all of it, and
    // the cell itself draws only its outline around them.
    if ((!m_tableItem && !m_textItem) || drew)
        update();
    return true;
}

void ComponentCellItem::syncFramedImage(bool adjusting)
{
    m_adjustingCrop = adjusting;
    const auto* image = dynamic_cast<const ImageDrawing*>(m_drawing.get());
    const std::optional<FramedPicture> picture = image ? image->framedPicture() : std::nullopt;
    if (!picture) {
        // The member is already null when the destructor runs, so nothing reached from there finds
        // a half-destroyed child.
        delete std::exchange(m_framedImage, nullptr);
        return;
    }
    if (!m_framedImage) {
        // The commit resolves the component when it runs: it may have gone by then.
        m_framedImage = new FramedImageItem(
            [&view = m_view, id = m_component.id](double x, double y) { commitImageCrop(view, id, x, y); },
            this);
        // Uses the size of the last layout; on a new cell that is still empty, and the following
        // setWidth places the frame properly.
        placeFramedImage();
    }
    m_framedImage->sync(*picture, adjusting);
}

void ComponentCellItem::placeFramedImage()
{
    const auto* image = dynamic_cast<const ImageDrawing*>(m_drawing.get());
    if (!m_framedImage || !image)
        return;
    const QRectF inner = QRectF(QPointF(0, 0), m_size).adjusted(padding, padding, -padding, -padding);
    m_framedImage->setFrame(image->pictureRect(inner));
}

void ComponentCellItem::syncTextItem(const Component& component, const CanvasSyncContext& context)
{
    if (!isEditedInPlace(component.kind)) {
        delete std::exchange(m_textItem, nullptr);
        return;
    }
    if (!m_textItem) {
        m_textItem = new CanvasTextItem(m_view, m_sectionID, component.id, this);
        m_textItem->setPos(padding, padding);
        // Connected once, when the item is made; later syncs reuse the item, so one height change
        // is passed on once.
        connect(m_textItem, &CanvasTextItem::heightChanged, this, &ComponentCellItem::contentHeightChanged);
    }
    const StyledTextLook look = StyledTextLook::of(component, context.drawing);
    // The section has to match as well as the component, or the text is synced as inactive.
    const bool active = context.componentID == component.id && context.sectionID == m_sectionID;
    m_textItem->sync(component, look, active);
}

void ComponentCellItem::syncTableItem(const Component& component, const CanvasSyncContext& context)
{
    if (component.kind != ComponentKind::Table) {
        delete std::exchange(m_tableItem, nullptr);
        return;
    }
    if (!m_tableItem) {
        m_tableItem = new CanvasTableItem(m_view, m_sectionID, this);
        m_tableItem->setPos(padding, padding);
        connect(m_tableItem, &CanvasTableItem::contentHeightChanged, this,
                &ComponentCellItem::contentHeightChanged);
    }
    m_tableItem->sync(component, context);
}

// Depends on the size stored by setWidth, so it is meaningful only after a layout. Placeholders
// and components without an image drawing give no size.
std::optional<QSizeF> ComponentCellItem::pictureSize() const
{
    const auto* image = dynamic_cast<const ImageDrawing*>(m_drawing.get());
    if (!image || image->showsPlaceholder())
        return std::nullopt;
    const QRectF inner = QRectF(QPointF(0, 0), m_size).adjusted(padding, padding, -padding, -padding);
    return image->pictureRect(inner).size();
}

// Measures the full cell height for a width, both paddings included. For a text or table this also
// lays the child out, so it is not a pure query.
double ComponentCellItem::heightFor(double width)
{
    // At least 1, so a cell narrower than its two paddings never hands on a zero or negative
    // width.
    const double inner = std::max(width - 2 * padding, 1.0);
    if (m_textItem) {
        // Setting a width lays the whole text out again, even the same width; an edit
        // has already laid out what it changed, and the text tells when its height did.
        if (m_textItem->textWidth() != inner)
            m_textItem->setTextWidth(inner);
        // Set at each measurement because the shift is derived from the document, which may have
        // changed. It moves the text only; the height returned below leaves it out.
        m_textItem->setPos(padding, padding + CanvasLineBox::glyphShift(*m_textItem->document()));
        return m_textItem->boundingRect().height() + 2 * padding;
    }
    if (m_tableItem)
        return m_tableItem->heightFor(inner) + 2 * padding;
    return (m_drawing ? m_drawing->height(inner) : 0) + 2 * padding;
}

void ComponentCellItem::setWidth(double width)
{
    const QSizeF size(width, heightFor(width));
    if (size != m_size) {
        // Has to come before m_size changes: boundingRect is computed from it, and the scene needs
        // the old rectangle to keep its index and repainting right.
        prepareGeometryChange();
        m_size = size;
    }
    // The box can move within an unchanged cell, when the image's width or alignment changed.
    placeFramedImage();
}

QRectF ComponentCellItem::boundingRect() const
{
    // The pen is centred on the cell's edge, so half of its width of 2 falls outside: a 300 by 100
    // cell reports 302 by 102, starting at -1, -1.
    const double outside = cellOutlineWidth / 2;
    return QRectF(QPointF(0, 0), m_size).adjusted(-outside, -outside, outside, outside);
}

void ComponentCellItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    const QRectF cell(QPointF(0, 0), m_size);
    if (m_drawing)
        m_drawing->paint(*painter, cell.adjusted(padding, padding, -padding, -padding));
    if (!m_hasIssue && !m_selected)
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // A site-check finding outranks the selection.
    painter->setPen(QPen(m_hasIssue ? QColor(Qt::red) : m_accent, cellOutlineWidth));
    painter->setBrush(Qt::NoBrush);
    painter->drawRoundedRect(cell, cellOutlineRadius, cellOutlineRadius);
    painter->restore();
}

void ComponentCellItem::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    EditorState& state = m_view.state();
    state.setSectionID(m_sectionID);
    state.setComponentID(m_component.id);
    // Kept in screen coordinates, which do not shift if the canvas scrolls or is laid out again
    // after the selection changes. Accepting the press is what brings the following moves to this
    // cell.
    m_pressAt = event->screenPos();
    event->accept();
}

// Tells whether dragging the cell's body moves the component. Headings, texts and tables answer
// false, as does an image with an aspect ratio while its crop is being adjusted.
bool ComponentCellItem::isDragSource() const
{
    switch (m_component.kind) {
    case ComponentKind::Image:
        // The picture moves inside its frame instead.
        return !(m_adjustingCrop && m_component.imageAspectRatio());
    case ComponentKind::Button:
    case ComponentKind::Divider:
    case ComponentKind::Spacer:
        return true;
    case ComponentKind::Heading:
    case ComponentKind::Text:
    case ComponentKind::Table:
        break;
    }
    return false;
}

void ComponentCellItem::mouseMoveEvent(QGraphicsSceneMouseEvent* event)
{
    // Manhattan length adds both directions: 6 across and 5 down count as 11 and pass a drag
    // distance of 10.
    if (!isDragSource() ||
        (event->screenPos() - m_pressAt).manhattanLength() < QApplication::startDragDistance())
        return;
    m_handle->startDrag(event->widget());
}

void ComponentCellItem::contextMenuEvent(QGraphicsSceneContextMenuEvent* event)
{
    CanvasContextMenu::forComponent(m_view, m_sectionID, m_component.id, event->widget())
        ->popup(event->screenPos());
    event->accept();
}

// Asks the editor view whether the dropped texts name a dragged component. Enter and move share
// this test, so both give the same answer for the same data.
bool ComponentCellItem::claimsDrop(const QGraphicsSceneDragDropEvent* event) const
{
    return m_view.draggedID(canvasDropTexts(event->mimeData()), QStringLiteral("component")).has_value();
}

void ComponentCellItem::dragEnterEvent(QGraphicsSceneDragDropEvent* event)
{
    // Tokens of other windows and kinds go on to the section band.
    event->setAccepted(claimsDrop(event));
}

void ComponentCellItem::dragMoveEvent(QGraphicsSceneDragDropEvent* event)
{
    event->setAccepted(claimsDrop(event));
}

void ComponentCellItem::dropEvent(QGraphicsSceneDragDropEvent* event)
{
    const bool moved = m_view.reorderDrop(canvasDropTexts(event->mimeData()), QStringLiteral("component"),
                                          m_component.id, m_sectionID);
    // The action tells the drag's source how it ended: a move only if the reorder took place,
    // otherwise ignored and not accepted.
    event->setDropAction(moved ? Qt::MoveAction : Qt::IgnoreAction);
    event->setAccepted(moved);
}

} // namespace tovalen
