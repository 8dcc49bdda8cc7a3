#pragma once

#include "inspector/ComponentEdits.h"

#include <QString>

namespace tovalen {

class EditorView;
struct SiteTable;

// The table panel's writes, apart from its widgets. Each reads the component's table
// (the default one when none is stored), changes it once and writes it back: one
// undo step, or one part of a slider's gesture. The selected cell is the editor's
// (`tableRow`, `tableColumn`) at the time of the write. The header toggles, adding,
// deleting, merging, unmerging and resetting a cell's style end editing first.
class TableEdits
{
public:
    TableEdits(EditorView& view, ComponentEdits& edits) : m_view(view), m_edits(edits) {}

    // Stored as typed; an emptied field stores "".
    void setCaption(const ComponentAddress& address, const QString& caption);
    // Each also drops the merges the new setting no longer allows.
    void setRowHeaders(const ComponentAddress& address, bool rowHeaders);
    void setHeaderRow(const ComponentAddress& address, bool headerRow);
    void addRow(const ComponentAddress& address);
    void addColumn(const ComponentAddress& address);
    // Removes the selected row or column, then keeps the selection inside the table.
    void deleteSelectedRow(const ComponentAddress& address);
    void deleteSelectedColumn(const ComponentAddress& address);
    // From the selected cell through the given one, both inclusive.
    void merge(const ComponentAddress& address, qint64 throughRow, qint64 throughColumn);
    void unmergeSelectedCell(const ComponentAddress& address);

    // "inherit" removes the cell's own alignment.
    void setCellAlignment(const ComponentAddress& address, const QString& alignment);
    void setCellBorderWidth(const ComponentAddress& address, double width);
    void setColumnWidth(const ComponentAddress& address, double width);
    void setRowHeight(const ComponentAddress& address, double height);
    // The cell's style becomes empty; its column width and row height stay.
    void resetSelectedCellStyle(const ComponentAddress& address);

    void setShowCellBorders(const ComponentAddress& address, bool show);
    void setOutsideBorder(const ComponentAddress& address, double width);
    void setPadding(const ComponentAddress& address, double padding);
    void setBorderWidth(const ComponentAddress& address, double width);
    // Also stops the table from following the site's text size, in the same write.
    void setTextSize(const ComponentAddress& address, double size);

private:
    void editTable(const ComponentAddress& address, const std::function<void(SiteTable&)>& change,
                   const std::optional<QString>& key = std::nullopt);
    // After a deletion: the selection no further than the last row and column.
    void boundSelection(const ComponentAddress& address);

    EditorView& m_view;
    ComponentEdits& m_edits;
};

} // namespace tovalen
