/*
 * Creates the table's colour wells and fills them from the shown component and the cell selected
 * in the editor state. Each well is tied to a colour target when it is built, and refresh() only
 * displays values. Where a cell or the outside border has no colour of its own, the well shows the
 * one it falls back to.
 */
#include "inspector/TableColorWells.h"

#include "editor/EditorView.h"
#include "inspector/InspectorRows.h"

namespace tovalen {

TableColorWells::TableColorWells(EditorView& view, ComponentEdits& edits, QWidget* parent)
    : ComponentControls(view, edits, parent)
{
    QVBoxLayout* layout = InspectorLook::makeColumn(this, InspectorRows::rowSpacing);
    EditorState& state = view.state();
    // Appends to the column as it creates, so the order of the calls below is the order on screen.
    const auto add = [layout, &state](EditorColorTarget target, const QString& title) {
        ColorWell* well = InspectorRows::well(state, target, title);
        layout->addWidget(well);
        return well;
    };
    m_cellBackground = add(EditorColorTarget::CellBackground, QStringLiteral("Selected cell background"));
    m_cellBorder = add(EditorColorTarget::CellBorder, QStringLiteral("Selected cell border"));
    m_text = add(EditorColorTarget::Component, QStringLiteral("Text color"));
    m_background = add(EditorColorTarget::TableBackground, QStringLiteral("Cell background"));
    m_header = add(EditorColorTarget::TableHeader, QStringLiteral("Header background"));
    m_outside = add(EditorColorTarget::TableOutside, QStringLiteral("Outside border color"));
    m_border = add(EditorColorTarget::TableBorder, QStringLiteral("Cell border color"));
}

void TableColorWells::refresh(const Component& component)
{
    const SiteTable table = component.table();
    const qint64 row = m_view.state().tableRow();
    const qint64 column = m_view.state().tableColumn();
    const TableCellStyle cell = table.cellStyle(row, column);
    // A cell's own background wins; without one, a header cell shows the header background and any
    // other cell the table's.
    m_cellBackground->setColor(
        cell.background.value_or(table.isHeader(row, column) ? table.headerBackground : table.background));
    m_cellBorder->setColor(cell.borderColor.value_or(table.borderColor));
    m_text->setColor(component.color);
    m_background->setColor(table.background);
    m_header->setColor(table.headerBackground);
    // With no outside colour stored, this well follows the cell border colour and changes along
    // with it.
    m_outside->setColor(table.outsideBorderColor.value_or(table.borderColor));
    m_border->setColor(table.borderColor);
}

} // namespace tovalen
