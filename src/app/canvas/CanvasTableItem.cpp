#include "canvas/CanvasTableItem.h"

#include "widgets/ModelColor.h"
#include "canvas/CanvasFont.h"
#include "canvas/CanvasLineBox.h"
#include "canvas/TableCellTextItem.h"
#include "canvas/TableGridItem.h"
#include "canvas/TableScrollBarItem.h"
#include "editor/EditorView.h"
#include "model/Website.h"

#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsSceneWheelEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QTextCursor>
#include <QTextDocument>

namespace tovalen {

namespace {

// How far one notch of a wheel without pixel deltas moves the grid.
constexpr double tableWheelStep = 48;
// Room left beside the caret when the grid scrolls to show it.
constexpr double tableCaretMargin = 8;

// Whether every cell shows the same in both: all but the table data is the same,
// and so is what the table says of all its cells at once.
bool sameOutsideCells(const Component& before, const Component& after)
{
    Component outsideBefore = before;
    Component outsideAfter = after;
    outsideBefore.tableData.reset();
    outsideAfter.tableData.reset();
    if (outsideBefore != outsideAfter)
        return false;
    const SiteTable tableBefore = before.table();
    const SiteTable tableAfter = after.table();
    return tableBefore.headerRow == tableAfter.headerRow && tableBefore.rowHeaders == tableAfter.rowHeaders &&
           tableBefore.rows().size() == tableAfter.rows().size() &&
           tableBefore.columnCount() == tableAfter.columnCount();
}

template <typename Value>
std::optional<Value> tableCellEntry(const std::optional<QMap<QString, Value>>& map, const QString& key)
{
    if (!map)
        return std::nullopt;
    const auto found = map->constFind(key);
    return found == map->cend() ? std::nullopt : std::optional<Value>(*found);
}

// The stored text; with the same rows and columns in both tables the stored text
// tells as much as the normalised one, without normalising the table per cell.
QString storedTableCellText(const SiteTable& table, const TableMerge& area)
{
    if (area.row >= table.cells.size() || area.column >= table.cells[area.row].size())
        return QString();
    return table.cells[area.row][area.column];
}

// Whether one cell shows the same in both, given that the rest does.
bool sameCell(const SiteTable& before, const SiteTable& after, const TableMerge& area)
{
    const QString key = SiteTable::cellKey(area.row, area.column);
    return storedTableCellText(before, area) == storedTableCellText(after, area) &&
           tableCellEntry(before.cellTextRuns, key) == tableCellEntry(after.cellTextRuns, key) &&
           tableCellEntry(before.cellStyles, key) == tableCellEntry(after.cellStyles, key);
}

} // namespace

CanvasTableItem::CanvasTableItem(EditorView& view, const QUuid& sectionID, QGraphicsItem* parent)
    : QGraphicsObject(parent), m_view(view), m_sectionID(sectionID)
{
    m_viewport = new QGraphicsRectItem(this);
    m_viewport->setPen(Qt::NoPen);
    m_viewport->setBrush(Qt::NoBrush);
    m_viewport->setFlag(QGraphicsItem::ItemClipsChildrenToShape);
    m_grid = new TableGridItem(m_viewport);
    m_grid->onCellPressed = [this](qsizetype index) { pressCell(index); };
    m_scrollBar = new TableScrollBarItem(this);
    m_scrollBar->hide();
    connect(m_scrollBar, &TableScrollBarItem::moved, this, &CanvasTableItem::scrollTo);
    connect(&view.state(), &EditorState::changed, this, [this](EditorState::Field field) {
        if (field == EditorState::Field::TableRow || field == EditorState::Field::TableColumn)
            syncActiveCell();
    });
}

CanvasTableItem::~CanvasTableItem()
{
    // Cells go before the grid that holds them, and never write on their way out.
    for (TableCellTextItem* item : std::as_const(m_items))
        item->retire();
}

bool CanvasTableItem::isActive(const TableMerge& area) const
{
    const EditorState& state = m_view.state();
    return m_selected && state.tableRow() == area.row && state.tableColumn() == area.column;
}

void CanvasTableItem::sync(const Component& component, const CanvasSyncContext& context)
{
    // The look the drawn table had: cells never scale with the viewport (a cell is
    // not responsive text), so the size is the one the table is set in.
    const StyledTextLook look = StyledTextLook::of(component, context.drawing);
    const bool selected = context.componentID == component.id;
    if (m_hasComponent && component == m_component && look == m_look && selected == m_selected)
        return;
    const bool valuesChanged = !m_hasComponent || component != m_component || look != m_look;
    const bool everyCellChanged =
        !m_hasComponent || look != m_look || !sameOutsideCells(m_component, component);
    const SiteTable before = m_table;
    m_hasComponent = true;
    m_component = component;
    m_table = component.table();
    m_look = look;
    m_selected = selected;
    if (valuesChanged) {
        syncCaption();
        syncCells(everyCellChanged ? nullptr : &before);
        m_laidOutWidth.reset();
    }
    syncActiveCell();
}

void CanvasTableItem::syncCaption()
{
    const QFont font = CanvasFont::make(m_look.family, m_look.baseSize);
    const QColor colour = ModelColor::fromHex(m_component.color);
    const QString text = m_table.visibleCaption();
    // Repainting the item repaints the whole grid under it: only for a new caption.
    if (text == m_captionText && font == m_captionFont && colour == m_captionColour)
        return;
    m_captionText = text;
    m_captionFont = font;
    m_captionColour = colour;
    m_caption.setPlainText(text, font, colour, QStringLiteral("left"));
    update();
}

void CanvasTableItem::syncCells(const SiteTable* before)
{
    const QList<TableMerge> areas = m_table.visibleCells();
    QHash<QString, TableCellTextItem*> kept;
    QList<ShownCell> cells;
    cells.reserve(areas.size());
    for (const TableMerge& area : areas) {
        const QString key = SiteTable::cellKey(area.row, area.column);
        TableCellTextItem* item = m_items.take(key);
        const bool shown = item != nullptr;
        if (!item) {
            item = new TableCellTextItem(m_view, m_sectionID, m_component.id, area.row, area.column, m_grid);
            connect(item, &TableCellTextItem::caretMoved, this, [this, item] { keepCaretInView(item); });
            connect(item, &TableCellTextItem::heightChanged, this, &CanvasTableItem::cellHeightChanged);
            item->onTab = [this](TableCellTextItem& from, bool forward) { return tabFrom(from, forward); };
        }
        kept.insert(key, item);
        cells.append({area, item, !shown || !before || !sameCell(*before, m_table, area)});
    }
    // A cell whose position is gone loses the focus first, so it cannot write into
    // whatever cell takes its place.
    for (auto gone = m_items.cbegin(); gone != m_items.cend(); ++gone) {
        gone.value()->retire();
        if (m_activeKey == gone.key())
            m_activeKey.reset();
        // Later, not now: the cell may be inside its own event handling.
        TableCellTextItem* item = gone.value();
        item->hide();
        item->setParentItem(nullptr);
        if (item->scene())
            item->scene()->removeItem(item);
        item->deleteLater();
    }
    m_items = std::move(kept);
    m_cells = std::move(cells);
    for (const ShownCell& cell : std::as_const(m_cells)) {
        if (cell.changed)
            cell.item->sync(m_component.tableCell(cell.area.row, cell.area.column), m_look,
                            isActive(cell.area));
    }
    syncCellLooks();
}

void CanvasTableItem::syncCellLooks()
{
    QList<TableGridItem::CellLook> looks;
    looks.reserve(m_cells.size());
    const double outside = m_table.safeOutsideBorder();
    for (qsizetype index = 0; index < m_cells.size(); ++index) {
        const TableMerge& area = m_cells[index].area;
        const TableCellStyle style = m_table.cellStyle(area.row, area.column);
        const QString fill = style.background.value_or(
            m_table.isHeader(area.row, area.column) ? m_table.headerBackground : m_table.background);
        const QRectF frame =
            index < m_layout.frames.size() ? m_layout.frames[index].translated(outside, outside) : QRectF();
        looks.append({frame, ModelColor::fromHex(fill),
                      ModelColor::fromHex(style.borderColor.value_or(m_table.borderColor)),
                      m_table.cellBorder(area.row, area.column)});
    }
    const QSizeF grid = m_layout.size() + QSizeF(2 * outside, 2 * outside);
    m_grid->setLooks(std::move(looks), grid, outside,
                     ModelColor::fromHex(m_table.outsideBorderColor.value_or(m_table.borderColor)));
}

void CanvasTableItem::syncActiveCell()
{
    std::optional<QString> active;
    std::optional<qsizetype> marked;
    for (qsizetype index = 0; index < m_cells.size(); ++index) {
        if (isActive(m_cells[index].area)) {
            active = SiteTable::cellKey(m_cells[index].area.row, m_cells[index].area.column);
            marked = index;
            break;
        }
    }
    m_grid->setMarkedCell(marked);
    if (active == m_activeKey)
        return;
    const std::optional<QString> before = std::exchange(m_activeKey, active);
    for (const std::optional<QString>& key : {before, active}) {
        TableCellTextItem* item = key ? m_items.value(*key) : nullptr;
        if (item)
            item->sync(m_component.tableCell(item->row(), item->column()), m_look, key == active);
    }
}

void CanvasTableItem::pressCell(qsizetype index)
{
    if (index >= m_cells.size())
        return;
    // A press beside the words edits the cell too, with the caret after them.
    edit(m_cells[index].item);
}

void CanvasTableItem::edit(TableCellTextItem* item)
{
    item->selectCell();
    QTextCursor end(item->document());
    end.movePosition(QTextCursor::End);
    item->setTextCursor(end);
    item->setFocus(Qt::MouseFocusReason);
}

bool CanvasTableItem::editCell(qint64 row, qint64 column)
{
    TableCellTextItem* item = cellItem(row, column);
    if (!item)
        return false;
    edit(item);
    keepCaretInView(item);
    return true;
}

bool CanvasTableItem::tabFrom(const TableCellTextItem& from, bool forward)
{
    qsizetype index = -1;
    for (qsizetype at = 0; at < m_cells.size(); ++at) {
        if (m_cells[at].item == &from)
            index = at;
    }
    const qsizetype next = index + (forward ? 1 : -1);
    if (index < 0 || next < 0 || next >= m_cells.size())
        return false;
    pressCell(next);
    keepCaretInView(m_cells[next].item);
    return true;
}

TableCellTextItem* CanvasTableItem::cellItem(qint64 row, qint64 column) const
{
    return m_items.value(SiteTable::cellKey(row, column));
}

double CanvasTableItem::heightFor(double width)
{
    layout(width);
    return m_height;
}

void CanvasTableItem::cellHeightChanged()
{
    if (m_measuring)
        return;
    m_laidOutWidth.reset();
    Q_EMIT contentHeightChanged();
}

double CanvasTableItem::measureCell(qsizetype index, double width)
{
    if (index >= m_cells.size())
        return 0;
    TableCellTextItem* item = m_cells[index].item;
    const double padding = m_table.safePadding();
    // Setting the width, even the same one, lays the whole document out again: only
    // for a new width. An edit lays out what it changed, and the cell tells when its
    // height did.
    const double textWidth = std::max(width - 2 * padding, 1.0);
    if (item->textWidth() != textWidth)
        item->setTextWidth(textWidth);
    // The browser gives an empty cell no line at all: it is as high as its padding.
    if (item->document()->isEmpty())
        return 2 * padding;
    return item->boundingRect().height() + 2 * padding;
}

void CanvasTableItem::layout(double width)
{
    width = std::max(width, 1.0);
    if (m_laidOutWidth == width)
        return;
    m_laidOutWidth = width;
    const double padding = m_table.safePadding();
    const double outside = m_table.safeOutsideBorder();
    {
        const QScopedValueRollback measuring(m_measuring, true);
        m_layout = TableCellsLayout::arrange(
            m_table, width, 2 * padding + m_look.baseSize,
            [this](qsizetype index, double cellWidth) { return measureCell(index, cellWidth); });
    }
    for (qsizetype index = 0; index < m_cells.size() && index < m_layout.frames.size(); ++index)
        m_cells[index].item->setPos(
            m_layout.frames[index].topLeft() +
            QPointF(outside + padding,
                    outside + padding + CanvasLineBox::glyphShift(*m_cells[index].item->document())));
    syncCellLooks();

    m_captionHeight = 0;
    if (!m_captionText.isEmpty()) {
        m_caption.setWidth(width);
        m_captionHeight = m_caption.height() + captionSpacing;
    }
    const QSizeF grid = m_grid->boundingRect().size();
    m_viewport->setRect(0, 0, width, grid.height());
    m_viewport->setPos(0, m_captionHeight);
    const bool scrolls = grid.width() > width + 0.5;
    m_scrollBar->setVisible(scrolls);
    m_scrollBar->setRange(width, grid.width());
    m_scrollBar->setPos(0, m_captionHeight + grid.height() + scrollBarSpacing);
    const double height =
        m_captionHeight + grid.height() + (scrolls ? scrollBarSpacing + TableScrollBarItem::thickness : 0);
    // A new geometry repaints all of the table: only when it has one.
    if (width != m_width || height != m_height)
        prepareGeometryChange();
    m_width = width;
    m_height = height;
    scrollTo(m_offset);
}

QRectF CanvasTableItem::gridViewport() const
{
    return m_viewport->mapRectToParent(m_viewport->rect());
}

double CanvasTableItem::maximumScrollOffset() const
{
    return std::max(m_grid->boundingRect().width() - m_width, 0.0);
}

void CanvasTableItem::scrollTo(double offset)
{
    m_offset = std::clamp(offset, 0.0, maximumScrollOffset());
    m_grid->setX(-m_offset);
    m_scrollBar->setValue(m_offset);
}

void CanvasTableItem::keepCaretInView(TableCellTextItem* item)
{
    if (!item->hasFocus() || maximumScrollOffset() <= 0)
        return;
    // In the clip's coordinates, where the visible part runs from 0 to the width.
    const QRectF caret = item->mapRectToItem(m_viewport, item->caretRect());
    if (caret.left() < tableCaretMargin)
        scrollTo(m_offset + caret.left() - tableCaretMargin);
    else if (caret.right() > m_width - tableCaretMargin)
        scrollTo(m_offset + caret.right() - m_width + tableCaretMargin);
}

void CanvasTableItem::wheelEvent(QGraphicsSceneWheelEvent* event)
{
    // Shift turns an upright wheel sideways, as in any area that scrolls only sideways.
    const bool turned =
        event->orientation() == Qt::Vertical && event->modifiers().testFlag(Qt::ShiftModifier);
    if ((event->orientation() != Qt::Horizontal && !turned) || maximumScrollOffset() <= 0) {
        event->ignore();
        return;
    }
    const double pixels = turned ? event->pixelDelta().y() : event->pixelDelta().x();
    const double delta = pixels != 0 ? pixels : event->delta() / 120.0 * tableWheelStep;
    scrollTo(m_offset - delta);
    event->accept();
}

QRectF CanvasTableItem::boundingRect() const
{
    return QRectF(0, 0, m_width, m_height);
}

void CanvasTableItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    if (!m_captionText.isEmpty())
        m_caption.paint(*painter, QPointF(0, 0));
}

} // namespace tovalen
