/*
 * Turns each action of the table panel into one change of a component's table. A setter wraps its
 * change in a lambda and hands it to editTable, which copies the table, runs the lambda and stores
 * the copy through ComponentEdits. Row and cell actions take their indexes from the editor's state
 * before the edit starts, after ending any open editing where they do so. Deletions go on to pull
 * the selection back inside the smaller table. The text size is a field of the component, so it
 * goes to ComponentEdits directly.
 */
#include "inspector/TableEdits.h"

#include "editor/EditorView.h"

#include <algorithm>

namespace tovalen {

// The lambda holds `change` by reference, so the edit must run it before this call returns. The
// table is changed as a copy, and nothing reaches the component until setTable. Only setCaption
// passes a key; the other callers leave it empty.
void TableEdits::editTable(const ComponentAddress& address, const std::function<void(SiteTable&)>& change,
                           const std::optional<QString>& key)
{
    m_edits.edit(
        address,
        [&change](const Website&, Component& component) {
            SiteTable table = component.table();
            change(table);
            component.setTable(table);
        },
        key);
}

// Looks the component up again, so it has to run after the edit to see the new size; a component
// that is no longer found leaves the selection alone. Indexes count from zero: with row 2 selected
// in a table of three rows, deleting it leaves two, and min(1, 2) selects row 1. Deleting row 0 of
// three keeps row 0, as min(1, 0) is 0.
void TableEdits::boundSelection(const ComponentAddress& address)
{
    const Component* component = ComponentEdits::find(m_view.site(), address);
    if (!component)
        return;
    const SiteTable table = component->table();
    EditorState& state = m_view.state();
    state.setTableRow(std::min<qint64>(table.rows().size() - 1, state.tableRow()));
    state.setTableColumn(std::min<qint64>(table.columnCount() - 1, state.tableColumn()));
}

void TableEdits::setCaption(const ComponentAddress& address, const QString& caption)
{
    editTable(
        address, [&caption](SiteTable& table) { table.caption = caption; },
        ComponentEdits::captionKey(address.component));
}

void TableEdits::setRowHeaders(const ComponentAddress& address, bool rowHeaders)
{
    m_view.endEditing();
    editTable(address, [rowHeaders](SiteTable& table) {
        // The new setting is stored before validMerges is asked, since the merges are judged
        // against the table as it then stands. The other order would test them against the old
        // setting.
        table.rowHeaders = rowHeaders;
        table.merges = table.validMerges();
    });
}

void TableEdits::setHeaderRow(const ComponentAddress& address, bool headerRow)
{
    m_view.endEditing();
    editTable(address, [headerRow](SiteTable& table) {
        // As with the row headers, the flag goes in before the merges are filtered, and both land
        // in the same edit.
        table.headerRow = headerRow;
        table.merges = table.validMerges();
    });
}

void TableEdits::addRow(const ComponentAddress& address)
{
    m_view.endEditing();
    editTable(address, [](SiteTable& table) { table.addRow(); });
}

void TableEdits::addColumn(const ComponentAddress& address)
{
    m_view.endEditing();
    editTable(address, [](SiteTable& table) { table.addColumn(); });
}

void TableEdits::deleteSelectedRow(const ComponentAddress& address)
{
    // Editing ends before the row is read and the table copied, so the deletion starts from the
    // state that ending it leaves.
    m_view.endEditing();
    const qint64 row = m_view.state().tableRow();
    editTable(address, [row](SiteTable& table) { table.removeRow(row); });
    boundSelection(address);
}

void TableEdits::deleteSelectedColumn(const ComponentAddress& address)
{
    m_view.endEditing();
    // Copied into the lambda by value: the edit removes this column whatever happens to the
    // selection meanwhile.
    const qint64 column = m_view.state().tableColumn();
    editTable(address, [column](SiteTable& table) { table.removeColumn(column); });
    boundSelection(address);
}

// The selected cell is one corner and the given cell the other. With cell (1, 0) selected and (2,
// 1) given, rows 1 to 2 and columns 0 to 1 are passed on, four cells in all.
void TableEdits::merge(const ComponentAddress& address, qint64 throughRow, qint64 throughColumn)
{
    m_view.endEditing();
    const qint64 row = m_view.state().tableRow();
    const qint64 column = m_view.state().tableColumn();
    editTable(address, [=](SiteTable& table) { table.merge(row, column, throughRow, throughColumn); });
}

void TableEdits::unmergeSelectedCell(const ComponentAddress& address)
{
    m_view.endEditing();
    const qint64 row = m_view.state().tableRow();
    const qint64 column = m_view.state().tableColumn();
    editTable(address, [=](SiteTable& table) { table.unmerge(row, column); });
}

void TableEdits::setCellAlignment(const ComponentAddress& address, const QString& alignment)
{
    const qint64 row = m_view.state().tableRow();
    const qint64 column = m_view.state().tableColumn();
    editTable(address, [&](SiteTable& table) {
        table.changeCellStyle(row, column, [&alignment](TableCellStyle& style) {
            // "inherit" is the picker's word for having no alignment and isn't stored; the
            // optional is emptied instead. Other values are stored as they come.
            if (alignment == QLatin1String("inherit"))
                style.alignment.reset();
            else
                style.alignment = alignment;
        });
    });
}

void TableEdits::setCellBorderWidth(const ComponentAddress& address, double width)
{
    const qint64 row = m_view.state().tableRow();
    const qint64 column = m_view.state().tableColumn();
    editTable(address, [=](SiteTable& table) {
        table.changeCellStyle(row, column, [width](TableCellStyle& style) { style.borderWidth = width; });
    });
}

void TableEdits::setColumnWidth(const ComponentAddress& address, double width)
{
    // A width belongs to the whole column, so only the column of the selected cell matters here;
    // setRowHeight likewise uses only the row.
    const qint64 column = m_view.state().tableColumn();
    editTable(address, [=](SiteTable& table) { table.setColumnWidth(column, width); });
}

void TableEdits::setRowHeight(const ComponentAddress& address, double height)
{
    const qint64 row = m_view.state().tableRow();
    editTable(address, [=](SiteTable& table) { table.setRowHeight(row, height); });
}

void TableEdits::resetSelectedCellStyle(const ComponentAddress& address)
{
    m_view.endEditing();
    const qint64 row = m_view.state().tableRow();
    const qint64 column = m_view.state().tableColumn();
    editTable(address, [=](SiteTable& table) {
        // Assigning a fresh style clears each of its fields at once, including ones added to
        // TableCellStyle later. Column widths and row heights are set on the table by their own
        // calls, not through this style.
        table.changeCellStyle(row, column, [](TableCellStyle& style) { style = TableCellStyle(); });
    });
}

void TableEdits::setShowCellBorders(const ComponentAddress& address, bool show)
{
    editTable(address, [show](SiteTable& table) { table.showCellBorders = show; });
}

void TableEdits::setOutsideBorder(const ComponentAddress& address, double width)
{
    editTable(address, [width](SiteTable& table) { table.outsideBorderWidth = width; });
}

void TableEdits::setPadding(const ComponentAddress& address, double padding)
{
    editTable(address, [padding](SiteTable& table) { table.padding = padding; });
}

void TableEdits::setBorderWidth(const ComponentAddress& address, double width)
{
    editTable(address, [width](SiteTable& table) { table.borderWidth = width; });
}

void TableEdits::setTextSize(const ComponentAddress& address, double size)
{
    // Both fields change in one edit, so there is no step between them in which the new size is
    // stored but the site's size still applies.
    m_edits.edit(address, [size](const Website&, Component& component) {
        component.fontSize = size;
        component.usesSiteFontSize = false;
    });
}

} // namespace tovalen
