/*
 * Builds the table panel in four sections and keeps it matched to the table at the current
 * address. The selected row and column live in the editor state, shared with the rest of the
 * editor, while the far corner of the merge range exists only in this object. User input goes out
 * through TableEdits, mostly as member pointers called with the address of the moment, so the same
 * widgets serve whichever table is shown. On the way back, refresh() first bounds the selection
 * and the merge range and only then fills the sections, which read both.
 */
#include "inspector/TableControls.h"

#include "editor/EditorView.h"
#include "inspector/CaptionEditor.h"
#include "inspector/InspectorDivider.h"
#include "inspector/InspectorIndexPicker.h"
#include "inspector/InspectorPicker.h"
#include "inspector/InspectorRows.h"
#include "inspector/WrappingCheckBox.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <algorithm>

namespace tovalen {

namespace {

constexpr int tablePanelSpacing = 10;
// These limits only switch the Add buttons: at 99 rows Add Row is enabled, at 100 it is not. The
// columns work the same way with 12.
constexpr qint64 mostTableRows = 100;
constexpr qint64 mostTableColumns = 12;

QPushButton* tableButton(const QString& title)
{
    auto* button = new QPushButton(title);
    return button;
}

} // namespace

// The build calls run in screen order, with a divider between sections. The widgets hold no table
// data until the first refresh().
TableControls::TableControls(EditorView& view, ComponentEdits& edits, QWidget* parent)
    : ComponentControls(view, edits, parent), m_tableEdits(view, edits)
{
    QVBoxLayout* layout = InspectorLook::makeColumn(this, tablePanelSpacing);
    buildStructure(layout);
    layout->addWidget(new InspectorDivider);
    buildMerges(layout);
    layout->addWidget(new InspectorDivider);
    buildCell(layout);
    layout->addWidget(new InspectorDivider);
    buildWholeTable(layout);
}

// Creates the caption, the header switches, the Add and Delete buttons and the pickers for the
// selected cell. Pickers and buttons work together: a picker only moves the selection in the
// editor state, and the delete buttons then act on that selection.
void TableControls::buildStructure(QVBoxLayout* layout)
{
    QLabel* hint = InspectorLook::makeNote(
        QStringLiteral("Click a cell on the canvas to edit. Wide tables scroll horizontally on phones."));
    hint->setContentsMargins(0, 0, 0, InspectorRows::rowSpacing);
    layout->addWidget(hint);
    QLabel* captionTitle = InspectorLook::makeCaption(QStringLiteral("Table caption (optional)"));
    layout->addWidget(captionTitle);
    // The callback reads m_address when it is called, not when it is built, so the text goes to
    // the table shown at that time.
    m_caption = new CaptionEditor(m_view.state(), QStringLiteral("Table caption (optional)"),
                                  [this](const QString& text) { m_tableEdits.setCaption(m_address, text); });
    m_caption->setPlaceholderText(QStringLiteral("Describe this table"));
    m_caption->setToolTip(
        QStringLiteral("A visible title that also helps screen readers identify the table."));
    captionTitle->setBuddy(m_caption);
    layout->addWidget(m_caption);
    auto* rowHeaders = new WrappingCheckBox(QStringLiteral("First column contains row headers"));
    m_rowHeaders = rowHeaders->box();
    connect(m_rowHeaders, &QCheckBox::toggled, this,
            [this](bool on) { m_tableEdits.setRowHeaders(m_address, on); });
    layout->addWidget(rowHeaders);
    layout->addWidget(
        InspectorLook::makeNote(QStringLiteral("Use row headers when the first column names each row. "
                                               "Enabling this unmerges cells in the first column, "
                                               "preserving their text.")));
    m_headerRow = new QCheckBox(QStringLiteral("Header row"));
    connect(m_headerRow, &QCheckBox::toggled, this,
            [this](bool on) { m_tableEdits.setHeaderRow(m_address, on); });
    layout->addWidget(m_headerRow);
    auto* adding = new QHBoxLayout;
    m_addRow = tableButton(QStringLiteral("Add Row"));
    // Runs through structural(), as do the other buttons that change rows or columns, so the
    // keyboard goes back to the canvas afterwards.
    connect(m_addRow, &QPushButton::clicked, this, [this] { structural(&TableEdits::addRow); });
    m_addColumn = tableButton(QStringLiteral("Add Column"));
    connect(m_addColumn, &QPushButton::clicked, this, [this] { structural(&TableEdits::addColumn); });
    adding->addWidget(m_addRow);
    adding->addWidget(m_addColumn);
    adding->addStretch(1);
    layout->addLayout(adding);
    m_row = new InspectorIndexPicker(QStringLiteral("Row"), QStringLiteral("Row "));
    // activated is emitted for a choice by the user and not when code sets the index, so
    // refreshing the picker doesn't write to the state. The index counts from 0: the third entry
    // selects row 2.
    connect(m_row, &QComboBox::activated, this, [this](int index) { m_view.state().setTableRow(index); });
    layout->addWidget(InspectorLook::labelledRow(QStringLiteral("Row"), m_row));
    m_deleteRow = tableButton(QStringLiteral("Delete Selected Row"));
    connect(m_deleteRow, &QPushButton::clicked, this, [this] { structural(&TableEdits::deleteSelectedRow); });
    layout->addWidget(m_deleteRow, 0, Qt::AlignLeft);
    m_column = new InspectorIndexPicker(QStringLiteral("Column"), QStringLiteral("Column "));
    connect(m_column, &QComboBox::activated, this,
            [this](int index) { m_view.state().setTableColumn(index); });
    layout->addWidget(InspectorLook::labelledRow(QStringLiteral("Column"), m_column));
    m_deleteColumn = tableButton(QStringLiteral("Delete Selected Column"));
    connect(m_deleteColumn, &QPushButton::clicked, this,
            [this] { structural(&TableEdits::deleteSelectedColumn); });
    layout->addWidget(m_deleteColumn, 0, Qt::AlignLeft);
}

// Runs one edit that needs nothing but the table's address, then gives up the keyboard. Adding,
// deleting and unmerging fit this signature; merging doesn't, because it also needs the end of the
// range.
void TableControls::structural(void (TableEdits::*edit)(const ComponentAddress&))
{
    (m_tableEdits.*edit)(m_address);
    // The button would keep the keyboard, and a Space would repeat the action.
    m_view.returnKeyboardToCanvas();
}

// Creates the pickers for the far corner of a merge and the two buttons. The near corner is the
// selected cell, so only the last row and last column are asked for.
void TableControls::buildMerges(QVBoxLayout* layout)
{
    layout->addWidget(
        InspectorLook::makeCaption(QStringLiteral("Merge cells from the selected cell through:")));
    // Choosing an end row or column changes only this object and writes nothing to the site, so
    // the handlers update the merge controls themselves. The component is looked up anew each
    // time, and if it is no longer found nothing is updated.
    const auto refreshRange = [this] {
        if (const Component* component = ComponentEdits::find(m_view.site(), m_address))
            refreshMerges(component->table());
    };
    m_lastRow = new InspectorIndexPicker(QStringLiteral("Last row"), QStringLiteral("Row "));
    connect(m_lastRow, &QComboBox::activated, this, [this, refreshRange](int index) {
        // Has to be stored before refreshRange() runs, since that reads it to decide whether the
        // Merge button is enabled.
        m_mergeEndRow = index;
        refreshRange();
    });
    layout->addWidget(InspectorLook::labelledRow(QStringLiteral("Last row"), m_lastRow));
    m_lastColumn = new InspectorIndexPicker(QStringLiteral("Last column"), QStringLiteral("Column "));
    connect(m_lastColumn, &QComboBox::activated, this, [this, refreshRange](int index) {
        m_mergeEndColumn = index;
        refreshRange();
    });
    layout->addWidget(InspectorLook::labelledRow(QStringLiteral("Last column"), m_lastColumn));
    m_merge = tableButton(QStringLiteral("Merge Selected Range"));
    connect(m_merge, &QPushButton::clicked, this,
            [this] {
                // Passes the end of the range along with the address, which is why it returns the
                // keyboard itself instead of going through structural().
                m_tableEdits.merge(m_address, m_mergeEndRow, m_mergeEndColumn);
                m_view.returnKeyboardToCanvas();
            });
    layout->addWidget(m_merge, 0, Qt::AlignLeft);
    m_unmerge = tableButton(QStringLiteral("Unmerge Selected Cell"));
    connect(m_unmerge, &QPushButton::clicked, this, [this] { structural(&TableEdits::unmergeSelectedCell); });
    layout->addWidget(m_unmerge, 0, Qt::AlignLeft);
    layout->addWidget(InspectorLook::makeNote(
        QStringLiteral("The upper-left cell stays visible. Other cell contents are preserved for Unmerge. "
                       "Header cells merge only "
                       "within the header row; unmerge existing spans before combining them.")));
}

// Binds a slider to one TableEdits setter that takes an address and a number. The address is read
// at each change, so a slider built once keeps writing to the table currently shown.
InspectorSlider* TableControls::addTableSlider(QVBoxLayout* layout, const QString& title, double minimum,
                                               double maximum,
                                               void (TableEdits::*write)(const ComponentAddress&, double))
{
    return InspectorRows::addSlider(layout, m_view, title, minimum, maximum, 1,
                                    [this, write](double value) { (m_tableEdits.*write)(m_address, value); });
}

// Creates the controls for the selected cell together with its column and row. The heading and the
// captions start empty because their text depends on the selection; refreshCell() fills them.
void TableControls::buildCell(QVBoxLayout* layout)
{
    m_cellHeading = InspectorRows::heading(QString());
    layout->addWidget(m_cellHeading);
    // The first choice stands for having no alignment of the cell's own: refreshCell() shows
    // "inherit" when the cell style holds none, and picking it sends that same word to
    // setCellAlignment().
    m_cellAlignment = new InspectorPicker(
        QStringLiteral("Cell alignment"),
        {{QStringLiteral("Table default"), QStringLiteral("inherit")},
         {QStringLiteral("Left"), QStringLiteral("left")},
         {QStringLiteral("Center"), QStringLiteral("center")},
         {QStringLiteral("Right"), QStringLiteral("right")}},
        [this](const QString& value) { m_tableEdits.setCellAlignment(m_address, value); });
    layout->addWidget(InspectorLook::labelledRow(QStringLiteral("Cell alignment"), m_cellAlignment));
    m_cellBorder = addTableSlider(layout, QStringLiteral("Cell border thickness"), 0, 8,
                                  &TableEdits::setCellBorderWidth);
    m_cellBorderText = InspectorLook::makeCaption(QString());
    layout->addWidget(m_cellBorderText);
    // This slider and the next belong to the whole column and the whole row that the selected cell
    // lies in, not to the cell alone.
    m_columnWidth = addTableSlider(layout, QStringLiteral("Column width proportion"), 60, 800,
                                   &TableEdits::setColumnWidth);
    m_columnWidthText = InspectorLook::makeCaption(QString());
    layout->addWidget(m_columnWidthText);
    m_rowHeight =
        addTableSlider(layout, QStringLiteral("Row minimum height"), 0, 600, &TableEdits::setRowHeight);
    m_rowHeightText = InspectorLook::makeCaption(QString());
    layout->addWidget(m_rowHeightText);
    m_resetCell = tableButton(QStringLiteral("Reset Selected Cell Style"));
    connect(m_resetCell, &QPushButton::clicked, this,
            [this] { m_tableEdits.resetSelectedCellStyle(m_address); });
    layout->addWidget(m_resetCell, 0, Qt::AlignLeft);
}

// Creates the settings that don't depend on the selected cell. The empty captions get their
// numbers from refreshWholeTable().
void TableControls::buildWholeTable(QVBoxLayout* layout)
{
    layout->addWidget(InspectorRows::heading(QStringLiteral("Whole table")));
    layout->addWidget(
        InspectorLook::makeNote(QStringLiteral("Tables fit the available width. Column sizes set their "
                                               "relative proportions; very narrow screens scroll "
                                               "when needed.")));
    m_showBorders = new QCheckBox(QStringLiteral("Show cell borders"));
    connect(m_showBorders, &QCheckBox::toggled, this,
            [this](bool on) { m_tableEdits.setShowCellBorders(m_address, on); });
    layout->addWidget(m_showBorders);
    m_outsideBorder =
        addTableSlider(layout, QStringLiteral("Outside border"), 0, 12, &TableEdits::setOutsideBorder);
    m_outsideBorderText = InspectorLook::makeCaption(QString());
    layout->addWidget(m_outsideBorderText);
    m_padding = addTableSlider(layout, QStringLiteral("Cell padding"), 0, 40, &TableEdits::setPadding);
    m_paddingText = InspectorLook::makeCaption(QString());
    layout->addWidget(m_paddingText);
    m_borderWidth =
        addTableSlider(layout, QStringLiteral("Border thickness"), 0, 8, &TableEdits::setBorderWidth);
    m_borderWidthText = InspectorLook::makeCaption(QString());
    layout->addWidget(m_borderWidthText);
    m_textSize = addTableSlider(layout, QStringLiteral("Text size"), 12, 48, &TableEdits::setTextSize);
    m_textSizeText = InspectorLook::makeCaption(QString());
    layout->addWidget(m_textSizeText);
    // Goes through the general component edits rather than the table edits, because this alignment
    // is a field of the component; the cell alignment above is part of the table's cell style.
    m_alignment =
        new InspectorPicker(QStringLiteral("Alignment"), InspectorPicker::alignmentChoices(),
                            [this](const QString& value) { m_edits.setAlignment(m_address, value); });
    layout->addWidget(InspectorLook::labelledRow(QStringLiteral("Alignment"), m_alignment));
}

// Brings the selected cell and the merge range within the table, using what the previous call
// recorded to tell what has changed. Rows and columns are handled separately, so a change in one
// leaves the other's range alone.
void TableControls::boundSelection(const SiteTable& table)
{
    EditorState& state = m_view.state();
    const qint64 rowCount = table.rows().size();
    const qint64 columnCount = table.columnCount();
    // Compared with the table recorded by the last call, so this must be worked out before
    // m_shownTable is overwritten below.
    const bool anotherTable = m_shownTable != m_address.component;
    qint64 row = state.tableRow();
    qint64 column = state.tableColumn();
    // Needed when rows disappear: with row 4 selected in a table that goes from 5 rows to 4, the
    // selection moves to row 3, the new last one.
    if (anotherTable || rowCount != m_shownRowCount)
        row = std::min(rowCount - 1, row);
    if (anotherTable || columnCount != m_shownColumnCount)
        column = std::min(columnCount - 1, column);
    // A newly shown table starts with a one-cell range: the previous table's range
    // means nothing here.
    if (anotherTable || row != m_shownRow)
        m_mergeEndRow = row;
    // Moving the selection also collapses the range on that axis: going from column 1 to column 2
    // with the range ending at column 5 sets its end to 2, while the end row stays.
    if (anotherTable || column != m_shownColumn)
        m_mergeEndColumn = column;
    // The end can fall outside even when the selection hasn't moved: with row 0 selected, the
    // range ending at row 4 and the table shrinking from 5 rows to 4, the end becomes 3.
    m_mergeEndRow = std::min(rowCount - 1, m_mergeEndRow);
    m_mergeEndColumn = std::min(columnCount - 1, m_mergeEndColumn);
    // Recorded only after all the comparisons above, as the starting point for the next call.
    m_shownTable = m_address.component;
    m_shownRow = row;
    m_shownColumn = column;
    m_shownRowCount = rowCount;
    m_shownColumnCount = columnCount;
    // Written back because the refresh steps that follow take the row and column from the editor
    // state, not from this method.
    state.setTableRow(row);
    state.setTableColumn(column);
}

// The order matters for the first step only: the others look up cells and set pickers by the
// selection and range that boundSelection() has just corrected.
void TableControls::refresh(const Component& component)
{
    const SiteTable table = component.table();
    boundSelection(table);
    refreshStructure(table);
    refreshMerges(table);
    refreshCell(table);
    refreshWholeTable(component, table);
}

// Shows the caption, the header switches and the selected row and column, and enables the Add and
// Delete buttons by the table's size.
void TableControls::refreshStructure(const SiteTable& table)
{
    const qint64 rowCount = table.rows().size();
    const qint64 columnCount = table.columnCount();
    // One caption editor serves every table shown here, so its key is replaced with that of the
    // current component on each refresh.
    m_caption->setKey(ComponentEdits::captionKey(m_address.component));
    m_caption->showText(table.caption.value_or(QString()));
    InspectorRows::showCheck(m_rowHeaders, table.hasRowHeaders());
    InspectorRows::showCheck(m_headerRow, table.headerRow);
    m_addRow->setEnabled(rowCount < mostTableRows);
    m_addColumn->setEnabled(columnCount < mostTableColumns);
    // The entries are matched to the table before the index is set, since a row just added can't
    // be shown as chosen until the picker has an entry for it. The column picker below follows the
    // same order.
    m_row->showCount(rowCount);
    m_row->showIndex(m_view.state().tableRow());
    // Keeps at least one row: the button is enabled with two rows and disabled with one. Columns
    // follow the same rule.
    m_deleteRow->setEnabled(rowCount >= 2);
    m_column->showCount(columnCount);
    m_column->showIndex(m_view.state().tableColumn());
    m_deleteColumn->setEnabled(columnCount >= 2);
}

// Shows the end of the range and decides which merge buttons can be used. It runs on every refresh
// and also directly after a choice in either range picker, so it relies only on the table passed
// in, the selection and the stored range end.
void TableControls::refreshMerges(const SiteTable& table)
{
    const qint64 row = m_view.state().tableRow();
    const qint64 column = m_view.state().tableColumn();
    m_lastRow->showCount(table.rows().size());
    m_lastRow->showIndex(m_mergeEndRow);
    m_lastColumn->showCount(table.columnCount());
    m_lastColumn->showIndex(m_mergeEndColumn);
    // The table itself judges the range from the selected cell to the chosen end; the panel adds
    // no rule of its own.
    m_merge->setEnabled(table.canMerge(row, column, m_mergeEndRow, m_mergeEndColumn));
    m_unmerge->setEnabled(table.mergeAt(row, column).has_value());
}

// Shows the values in force for the selected cell, its column and its row, each on a slider with a
// caption that repeats the number.
void TableControls::refreshCell(const SiteTable& table)
{
    const qint64 row = m_view.state().tableRow();
    const qint64 column = m_view.state().tableColumn();
    // Indices count from 0 but people count from 1, so row 0, column 2 reads "row 1, column 3".
    // The column and row captions below add 1 in the same way.
    InspectorRows::showText(m_cellHeading,
                            QStringLiteral("Selected cell: row %1, column %2").arg(row + 1).arg(column + 1));
    m_cellAlignment->showValue(table.cellStyle(row, column).alignment.value_or(QStringLiteral("inherit")));
    const double border = table.cellBorder(row, column);
    m_cellBorder->showValue(border);
    InspectorRows::showText(m_cellBorderText, InspectorRows::wholeValue(QStringLiteral("Cell border: "),
                                                                        border, QStringLiteral(" px")));
    const double width = table.columnWidth(column);
    m_columnWidth->showValue(width);
    InspectorRows::showText(m_columnWidthText,
                            InspectorRows::wholeValue(QStringLiteral("Column %1: ").arg(column + 1), width,
                                                      QStringLiteral(" px")));
    const double height = table.rowHeight(row);
    m_rowHeight->showValue(height);
    InspectorRows::showText(m_rowHeightText,
                            InspectorRows::wholeValue(QStringLiteral("Row %1: ").arg(row + 1), height,
                                                      QStringLiteral(" px minimum (0 is automatic)")));
}

// Takes the component as well as its table, because text size and alignment are stored on the
// component and the rest in the table.
void TableControls::refreshWholeTable(const Component& component, const SiteTable& table)
{
    const QString pixels = QStringLiteral(" px");
    // A table that stores no choice counts as showing its borders, so the box is ticked.
    InspectorRows::showCheck(m_showBorders, table.showCellBorders.value_or(true));
    m_outsideBorder->showValue(table.safeOutsideBorder());
    InspectorRows::showText(m_outsideBorderText,
                            InspectorRows::wholeValue(QStringLiteral("Outside border: "),
                                                      table.safeOutsideBorder(),
                                                      QStringLiteral(" px (0 hides it)")));
    // The slider shows the stored padding while the caption shows what safePadding() returns, so
    // the two can differ when the stored number isn't used as it stands. The border thickness is
    // split the same way, but the outside border above uses the one value for both.
    m_padding->showValue(table.padding);
    InspectorRows::showText(
        m_paddingText, InspectorRows::wholeValue(QStringLiteral("Padding: "), table.safePadding(), pixels));
    m_borderWidth->showValue(table.borderWidth);
    InspectorRows::showText(m_borderWidthText, InspectorRows::wholeValue(QStringLiteral("Border: "),
                                                                         table.safeBorderWidth(), pixels));
    m_textSize->showValue(component.fontSize);
    InspectorRows::showText(m_textSizeText,
                            InspectorRows::wholeValue(QStringLiteral("Text: "), component.fontSize, pixels));
    m_alignment->showValue(component.alignment);
}

} // namespace tovalen
