/*
 * Drives the table controls of the inspector through their widgets and reads the result back from
 * the stored table, the editor state and the label texts. A test writes a table of a chosen size
 * into the sample site, fetches the panel for it, and then uses pickers, sliders and buttons. The
 * selected row and column live in the harness state, not in the panel, so tests move them through
 * the pickers or set them directly and expect the panel to follow. Rows and columns count from 0
 * in the state and in the pickers' indexes, but from 1 in the texts shown.
 */
#include "inspector/TableControls.h"
#include "ComponentGroupTestSupport.h"
#include "inspector/ColorWell.h"
#include "inspector/InspectorSlider.h"
#include "inspector/SelectedWordsButtons.h"
#include "inspector/TableCellWordsControls.h"
#include "inspector/TableColorWells.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>

namespace tovalen::test {
namespace {

SiteTable tableOfSize(int rows, int columns)
{
    SiteTable table;
    // Clearing first makes the size depend on the arguments alone, whatever cells a new SiteTable
    // starts with.
    table.cells.clear();
    for (int row = 0; row < rows; ++row) {
        QStringList cells;
        // A cell's text is its own position, so tableOfSize(2, 2) holds "0:0", "0:1", "1:0" and
        // "1:1".
        for (int column = 0; column < columns; ++column)
            cells.append(QStringLiteral("%1:%2").arg(row).arg(column));
        table.cells.append(cells);
    }
    return table;
}

class TableControlsTest : public ComponentGroupFixture
{
protected:
    void setTable(const QUuid& id, const SiteTable& table)
    {
        change(id, [&table](Component& c) { c.setTable(table); });
    }
    TableControls& panelFor(const QUuid& id) { return partOf<TableControls>(id); }
    // Returns a copy of the stored table, so call it again after a change instead of keeping an
    // earlier result.
    SiteTable table() const { return component(sample.table).table(); }
};

TEST_F(TableControlsTest, TheLimitsDisableAddingAndDeleting)
{
    // 100 rows by 12 columns is where adding stops, 99 by 11 sits one below both limits, and a
    // single cell is where deleting stops.
    const struct
    {
        int rows, columns;
        bool addRow, addColumn, deleteRow, deleteColumn;
    } cases[] = {{100, 12, false, false, true, true},
                 {99, 11, true, true, true, true},
                 {1, 1, true, true, false, false}};
    for (const auto& row : cases) {
        SCOPED_TRACE(testing::Message() << row.rows << " × " << row.columns);
        setTable(sample.table, tableOfSize(row.rows, row.columns));
        TableControls& controls = panelFor(sample.table);
        EXPECT_EQ(controls.addRow()->isEnabled(), row.addRow);
        EXPECT_EQ(controls.addColumn()->isEnabled(), row.addColumn);
        EXPECT_EQ(controls.deleteRow()->isEnabled(), row.deleteRow);
        EXPECT_EQ(controls.deleteColumn()->isEnabled(), row.deleteColumn);
        EXPECT_EQ(controls.row()->count(), row.rows);
        // The last item has index columns - 1 but is labelled from 1: with 12 columns, index 11
        // reads "Column 12".
        EXPECT_EQ(controls.column()->itemText(row.columns - 1), QStringLiteral("Column %1").arg(row.columns));
    }
}

TEST_F(TableControlsTest, ThePickersAreRebuiltOnlyWhenTheCountChanges)
{
    setTable(sample.table, tableOfSize(5, 4));
    TableControls& controls = panelFor(sample.table);
    // A rebuild would empty and refill a picker's model, so one spy watches for insertions in the
    // row picker and the other for removals in the last-row picker.
    QSignalSpy inserted(controls.row()->model(), &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(controls.lastRow()->model(), &QAbstractItemModel::rowsRemoved);
    // Padding and row headers rewrite the table without changing its number of rows, so neither
    // spy may fire.
    controls.padding()->setValue(30);
    controls.rowHeaders()->click();
    EXPECT_EQ(inserted.count(), 0);
    EXPECT_EQ(removed.count(), 0);
    controls.addRow()->click();
    EXPECT_EQ(controls.row()->count(), 6);
    // Going from 5 to 6 rows has to reach the model as a single insertion signal, not one per
    // item.
    EXPECT_EQ(inserted.count(), 1);
    EXPECT_EQ(harness.state().tableRow(), 0) << "adding keeps the selection";
}

TEST_F(TableControlsTest, SelectingACellMakesAOneCellRangeAndMergesFollowTheRules)
{
    setTable(sample.table, tableOfSize(5, 4));
    TableControls& controls = panelFor(sample.table);
    choosePickerItem(controls.row(), 1);
    choosePickerItem(controls.column(), 1);
    EXPECT_EQ(harness.state().tableRow(), 1);
    // Choosing a cell also pulls the end of the merge range onto it, so an older range end cannot
    // carry over to the new cell.
    EXPECT_EQ(controls.mergeEndRow(), 1);
    EXPECT_EQ(controls.mergeEndColumn(), 1);
    EXPECT_FALSE(controls.merge()->isEnabled()) << "a one-cell range";
    EXPECT_EQ(controls.cellHeading()->text(), "Selected cell: row 2, column 2");
    // The range now runs from (1, 1) to (2, 2), four cells, which is enough to merge.
    choosePickerItem(controls.lastRow(), 2);
    choosePickerItem(controls.lastColumn(), 2);
    ASSERT_TRUE(controls.merge()->isEnabled());
    // Empties the call log, so that the first entry read below comes from the merge button.
    harness.takeCalls();
    controls.merge()->click();
    // Text editing has to end before the table is rewritten, hence first place in the log.
    EXPECT_EQ(harness.takeCalls().first(), "endEditing");
    ASSERT_EQ(table().validMerges().size(), 1);

    // Cell (2, 2) lies under the merge that starts at (1, 1). Setting the state directly also
    // checks that the buttons follow it without a picker being used.
    harness.state().setTableRow(2);
    harness.state().setTableColumn(2);
    EXPECT_TRUE(controls.unmerge()->isEnabled()) << "a covered cell";
    // The range (2, 2) to (3, 3) shares cell (2, 2) with the existing merge, so merging has to be
    // refused.
    choosePickerItem(controls.lastRow(), 3);
    choosePickerItem(controls.lastColumn(), 3);
    EXPECT_FALSE(controls.merge()->isEnabled()) << "a range into an existing merge";
    controls.unmerge()->click();
    EXPECT_TRUE(table().validMerges().isEmpty()) << "the whole merge goes";
    EXPECT_FALSE(controls.unmerge()->isEnabled());
}

TEST_F(TableControlsTest, CellControlsFollowTheSelectedCellAndHiddenBordersReadZero)
{
    setTable(sample.table, tableOfSize(3, 3));
    TableControls& controls = panelFor(sample.table);
    EXPECT_EQ(controls.cellAlignment()->currentText(), "Table default");
    EXPECT_EQ(controls.cellBorderText()->text(), "Cell border: 1 px");
    EXPECT_EQ(controls.columnWidthText()->text(), "Column 1: 140 px");
    EXPECT_EQ(controls.rowHeightText()->text(), "Row 1: 0 px minimum (0 is automatic)");
    EXPECT_EQ(controls.outsideBorderText()->text(), "Outside border: 0 px (0 hides it)");
    EXPECT_EQ(controls.paddingText()->text(), "Padding: 12 px");
    EXPECT_EQ(controls.textSizeText()->text(), "Text: 18 px");
    controls.showCellBorders()->click();
    EXPECT_EQ(table().showCellBorders, false);
    EXPECT_EQ(controls.cellBorderText()->text(), "Cell border: 0 px");
    EXPECT_EQ(controls.cellBorder()->shownValue(), 0);
    // The slider reads 0 while borders are hidden, yet a new value goes into the style of the
    // selected cell (0, 0), ready for when borders are shown again.
    controls.cellBorder()->setValue(5);
    EXPECT_EQ(table().cellStyle(0, 0).borderWidth, 5.0) << "still stored";

    change(sample.table, [](Component& c) {
        SiteTable t = c.table();
        // Sizes are keyed by the column's index as text, so "1" is the second column. 140.9 is
        // shown as 140, not rounded to 141.
        t.columnSizes = QMap<QString, double>{{"1", 140.9}};
        // 50 lies beyond the slider's upper end, and both the label and the slider show 40.
        t.padding = 50;
        c.setTable(t);
        // Far too large for a 64-bit integer, so the label shows the largest one instead of
        // overflowing.
        c.fontSize = 1e300;
    });
    harness.state().setTableColumn(1);
    EXPECT_EQ(controls.columnWidthText()->text(), "Column 2: 140 px") << "the fraction is dropped";
    EXPECT_EQ(controls.paddingText()->text(), "Padding: 40 px");
    EXPECT_EQ(controls.padding()->shownValue(), 40);
    EXPECT_EQ(controls.textSizeText()->text(), "Text: 9223372036854775807 px") << "saturates";
}

TEST_F(TableControlsTest, AWholeTextSizeDragIsOneStepAndStopsFollowingTheSiteSize)
{
    TableControls& controls = panelFor(sample.table);
    const qsizetype steps = harness.undoSteps();
    InspectorSlider* size = controls.textSize();
    // Between pressing and releasing, the three positions belong to one drag and share one undo
    // step.
    size->setSliderDown(true);
    for (int position : {10, 14, 20})
        size->setSliderPosition(position);
    size->setSliderDown(false);
    // Slider positions are not pixel sizes: the last position, 20, is stored as 32.
    EXPECT_EQ(component(sample.table).fontSize, 32.0);
    EXPECT_EQ(component(sample.table).usesSiteFontSize, false);
    EXPECT_EQ(harness.undoSteps(), steps + 1);
}

TEST_F(TableControlsTest, TheCellWordsNeedASelectionInTheSelectedCellWhileThePanelStaysEnabled)
{
    auto& words = partOf<TableCellWordsControls>(sample.table);
    TableControls& controls = *group().shownBlock()->part<TableControls>();
    const TableColorWells& wells = *group().shownBlock()->part<TableColorWells>();
    EXPECT_FALSE(words.cellWords()->isEnabled());
    EXPECT_TRUE(controls.isEnabled());
    EXPECT_TRUE(wells.cellBackground()->isEnabled());
    harness.state().setSelectedTextID(sample.table);
    harness.state().setSelectedTextRange({0, 1});
    // The key is row:column, so the selected words are in column 1 while the selected cell is
    // still (0, 0).
    harness.state().setSelectedTextCell(QStringLiteral("0:1"));
    EXPECT_FALSE(words.cellWords()->isEnabled()) << "the words are in another cell";
    harness.state().setTableColumn(1);
    EXPECT_TRUE(words.cellWords()->isEnabled());
    EXPECT_EQ(words.styleButtons()->bold()->toolTip(), "Bold (Ctrl+B)");
    EXPECT_EQ(words.styleButtons()->underline()->accessibleName(), "Underline");
}

TEST_F(TableControlsTest, AnotherSmallerTableBoundsTheSelectedCellWhenFirstShown)
{
    setTable(sample.table, tableOfSize(5, 5));
    Component second(ComponentKind::Table);
    SiteTable small = tableOfSize(2, 2);
    // The new table has no cell styles, so the colour well further down has to fall back on this
    // background.
    small.background = "#0000FF";
    second.setTable(small);
    Website site = harness.site();
    site.pages[0].sections[0].components.append(second);
    harness.document.edit(std::move(site));

    panelFor(sample.table);
    // Row and column 4 exist in the 5 by 5 table but not in the 2 by 2 one, whose last cell is (1,
    // 1).
    harness.state().setTableRow(4);
    harness.state().setTableColumn(4);
    select(sample.heading);
    TableControls& controls = panelFor(second.id);
    EXPECT_EQ(harness.state().tableRow(), 1);
    EXPECT_EQ(harness.state().tableColumn(), 1);
    EXPECT_EQ(controls.cellHeading()->text(), "Selected cell: row 2, column 2");
    const TableColorWells& wells = *group().shownBlock()->part<TableColorWells>();
    EXPECT_EQ(wells.cellBackground()->color(), "#0000FF");
    // Resetting stores an entry even for a cell that had no style. Its key shows which cell was
    // used: "1:1", where an unbounded selection would have left "4:4".
    controls.resetCellStyle()->click();
    const SiteTable stored = componentWithID(harness.site(), second.id).table();
    ASSERT_TRUE(stored.cellStyles.has_value());
    EXPECT_EQ(stored.cellStyles->keys(), QStringList{"1:1"}) << "no style for a missing cell";
}

} // namespace
} // namespace tovalen::test
