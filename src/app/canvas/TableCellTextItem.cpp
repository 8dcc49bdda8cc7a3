/*
 * Edits one table cell through the general text item by changing what that item reads and writes.
 * Reads take the cell out of the bound table component; writes put the edited cell into a newly
 * read copy of the table and write the whole table back. Focus and selection reports go to the
 * shared editor state, which names the cell by row and column. Tab is offered to onTab before the
 * base class sees the event.
 */
#include "canvas/TableCellTextItem.h"

#include "editor/EditorView.h"
#include "editor/SelectionFormatting.h"

#include <QKeyEvent>

namespace tovalen {

TableCellTextItem::TableCellTextItem(EditorView& view, const QUuid& sectionID, const QUuid& tableID,
                                     qint64 row, qint64 column, QGraphicsItem* parent)
    : CanvasTextItem(view, sectionID, tableID, parent), m_row(row), m_column(column)
{}

Component TableCellTextItem::boundComponent() const
{
    return binding().read().tableCell(m_row, m_column);
}

void TableCellTextItem::selectCell()
{
    EditorState& state = editorView().state();
    state.setSectionID(binding().sectionID());
    state.setComponentID(componentID());
    state.setTableRow(m_row);
    state.setTableColumn(m_column);
}

void TableCellTextItem::writeComponent(const Component& component)
{
    if (m_retired)
        return;
    // Selected first: the undo key names the window's selected cell at the write.
    selectCell();
    // Read again at each write, so that what other cells hold by now is kept and just this one is
    // replaced.
    Component table = binding().read();
    SiteTable data = table.table();
    data.setRichCell(m_row, m_column, component);
    table.setTable(data);
    binding().write(table);
}

void TableCellTextItem::noteFocus()
{
    // A cell leaves the edited field alone: the table's selection is the cell.
    selectCell();
}

void TableCellTextItem::noteSelection(const TextRange& range)
{
    EditorState& state = editorView().state();
    state.setTableRow(m_row);
    state.setTableColumn(m_column);
    state.setSelectedTextCell(SiteTable::cellKey(m_row, m_column));
    state.setSelectedTextID(componentID());
    state.setSelectedTextRange(range);
    SelectionFormatting::load(state, editorView().site(), binding().read(), range);
}

QString TableCellTextItem::accessibleName() const
{
    return QStringLiteral("Row %1, column %2").arg(m_row + 1).arg(m_column + 1);
}

void TableCellTextItem::retire()
{
    // Set before the focus goes: a write that comes while the focus is being given up already
    // finds the flag and is dropped.
    m_retired = true;
    if (hasFocus())
        clearFocus();
}

bool TableCellTextItem::tabsToAnotherCell(QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !onTab)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
    // Shift is left out of the mask because it means backwards; Tab with Ctrl, Alt or Meta is left
    // to the base class.
    if (!tab || key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    // Shift+Tab can arrive as Key_Backtab or as Key_Tab with Shift held; both go backwards.
    const bool backward = key->key() == Qt::Key_Backtab || key->modifiers() & Qt::ShiftModifier;
    if (!onTab(*this, !backward))
        return false;
    event->accept();
    return true;
}

bool TableCellTextItem::sceneEvent(QEvent* event)
{
    // The item's own Tab handling runs before its key handler: the cells come first.
    if (tabsToAnotherCell(event))
        return true;
    const bool handled = CanvasTextItem::sceneEvent(event);
    Q_EMIT caretMoved();
    return handled;
}

} // namespace tovalen
