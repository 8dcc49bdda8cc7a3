#pragma once

#include "inspector/ComponentControls.h"
#include "inspector/InspectorIndexPicker.h"
#include "inspector/TableEdits.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace tovalen {

class CaptionEditor;
class InspectorPicker;
class InspectorSlider;
struct SiteTable;

// The table panel: caption, headers, rows and columns, the selected cell and merges,
// the selected cell's style and sizes, and the whole table's borders, padding, text
// size and alignment. The selected cell is the editor's; the last row and column of
// the merge range are the panel's own and follow the selected cell. Whenever another
// table is shown (also the first) or the table changes size, the selected cell and
// the merge range are kept inside the table.
class TableControls : public ComponentControls
{
    Q_OBJECT
public:
    TableControls(EditorView& view, ComponentEdits& edits, QWidget* parent = nullptr);

    qint64 mergeEndRow() const { return m_mergeEndRow; }
    qint64 mergeEndColumn() const { return m_mergeEndColumn; }

    CaptionEditor* caption() const { return m_caption; }
    QCheckBox* rowHeaders() const { return m_rowHeaders; }
    QCheckBox* headerRow() const { return m_headerRow; }
    QPushButton* addRow() const { return m_addRow; }
    QPushButton* addColumn() const { return m_addColumn; }
    InspectorIndexPicker* row() const { return m_row; }
    QPushButton* deleteRow() const { return m_deleteRow; }
    InspectorIndexPicker* column() const { return m_column; }
    QPushButton* deleteColumn() const { return m_deleteColumn; }
    InspectorIndexPicker* lastRow() const { return m_lastRow; }
    InspectorIndexPicker* lastColumn() const { return m_lastColumn; }
    QPushButton* merge() const { return m_merge; }
    QPushButton* unmerge() const { return m_unmerge; }
    QLabel* cellHeading() const { return m_cellHeading; }
    InspectorPicker* cellAlignment() const { return m_cellAlignment; }
    InspectorSlider* cellBorder() const { return m_cellBorder; }
    QLabel* cellBorderText() const { return m_cellBorderText; }
    InspectorSlider* columnWidth() const { return m_columnWidth; }
    QLabel* columnWidthText() const { return m_columnWidthText; }
    InspectorSlider* rowHeight() const { return m_rowHeight; }
    QLabel* rowHeightText() const { return m_rowHeightText; }
    QPushButton* resetCellStyle() const { return m_resetCell; }
    QCheckBox* showCellBorders() const { return m_showBorders; }
    InspectorSlider* outsideBorder() const { return m_outsideBorder; }
    QLabel* outsideBorderText() const { return m_outsideBorderText; }
    InspectorSlider* padding() const { return m_padding; }
    QLabel* paddingText() const { return m_paddingText; }
    InspectorSlider* borderWidth() const { return m_borderWidth; }
    QLabel* borderWidthText() const { return m_borderWidthText; }
    InspectorSlider* textSize() const { return m_textSize; }
    QLabel* textSizeText() const { return m_textSizeText; }
    InspectorPicker* alignment() const { return m_alignment; }

protected:
    void refresh(const Component& component) override;

private:
    // Runs an action that reshapes the table, then hands the keyboard back to the canvas.
    void structural(void (TableEdits::*edit)(const ComponentAddress&));
    void buildStructure(QVBoxLayout* layout);
    void buildMerges(QVBoxLayout* layout);
    void buildCell(QVBoxLayout* layout);
    void buildWholeTable(QVBoxLayout* layout);
    InspectorSlider* addTableSlider(QVBoxLayout* layout, const QString& title, double minimum, double maximum,
                                    void (TableEdits::*write)(const ComponentAddress&, double));
    // Keeps the selection and the merge range inside `table`, as the table last shown tells.
    void boundSelection(const SiteTable& table);
    void refreshStructure(const SiteTable& table);
    void refreshMerges(const SiteTable& table);
    void refreshCell(const SiteTable& table);
    void refreshWholeTable(const Component& component, const SiteTable& table);

    TableEdits m_tableEdits;
    qint64 m_mergeEndRow = 0;
    qint64 m_mergeEndColumn = 0;
    // What the panel last showed, to tell which of them changed since.
    std::optional<QUuid> m_shownTable;
    qint64 m_shownRow = 0;
    qint64 m_shownColumn = 0;
    qint64 m_shownRowCount = 0;
    qint64 m_shownColumnCount = 0;

    CaptionEditor* m_caption = nullptr;
    QCheckBox* m_rowHeaders = nullptr;
    QCheckBox* m_headerRow = nullptr;
    QPushButton* m_addRow = nullptr;
    QPushButton* m_addColumn = nullptr;
    InspectorIndexPicker* m_row = nullptr;
    QPushButton* m_deleteRow = nullptr;
    InspectorIndexPicker* m_column = nullptr;
    QPushButton* m_deleteColumn = nullptr;
    InspectorIndexPicker* m_lastRow = nullptr;
    InspectorIndexPicker* m_lastColumn = nullptr;
    QPushButton* m_merge = nullptr;
    QPushButton* m_unmerge = nullptr;
    QLabel* m_cellHeading = nullptr;
    InspectorPicker* m_cellAlignment = nullptr;
    InspectorSlider* m_cellBorder = nullptr;
    QLabel* m_cellBorderText = nullptr;
    InspectorSlider* m_columnWidth = nullptr;
    QLabel* m_columnWidthText = nullptr;
    InspectorSlider* m_rowHeight = nullptr;
    QLabel* m_rowHeightText = nullptr;
    QPushButton* m_resetCell = nullptr;
    QCheckBox* m_showBorders = nullptr;
    InspectorSlider* m_outsideBorder = nullptr;
    QLabel* m_outsideBorderText = nullptr;
    InspectorSlider* m_padding = nullptr;
    QLabel* m_paddingText = nullptr;
    InspectorSlider* m_borderWidth = nullptr;
    QLabel* m_borderWidthText = nullptr;
    InspectorSlider* m_textSize = nullptr;
    QLabel* m_textSizeText = nullptr;
    InspectorPicker* m_alignment = nullptr;
};

} // namespace tovalen
