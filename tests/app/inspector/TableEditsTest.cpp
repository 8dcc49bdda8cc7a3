/*
 * Checks the writes behind the table inspector without its widgets: tests call TableEdits directly
 * and compare the stored table, the log of calls, the number of undo steps and the selected cell.
 * An edit is given the address of the table, but takes the cell, row or column it works on from
 * the editor state, so select() has to come before it. Test data is prepared by changeTable(),
 * which goes through the document instead of the edits and then empties the log.
 */
#include "inspector/TableEdits.h"
#include "InspectorTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace tovalen::test {
namespace {

// A table of five rows and four columns, with the editor's selected cell at (1, 1).
class TableEditsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // A cell's text is its row number and column letter, so "2c" is cell (2, 2) and a test can
        // tell which row or column has gone. Besides the cells, the table keeps its other
        // settings.
        changeTable([](SiteTable& t) {
            t.cells.clear();
            for (int row = 0; row < 5; ++row)
                t.cells.append({QString::number(row) + "a", QString::number(row) + "b",
                                QString::number(row) + "c", QString::number(row) + "d"});
        });
        select(1, 1);
    }

    // The order of these members matters, since they are built from top to bottom: the harness
    // needs the sample's site, componentEdits needs the harness's view, and edits needs both.
    ColorTargetSite sample;
    EditorHarness harness{sample.site};
    ComponentEdits componentEdits{*harness.view};
    TableEdits edits{*harness.view, componentEdits};
    ComponentAddress address{sample.page, sample.section, sample.table};

    const Component& component() const { return componentWithID(harness.site(), sample.table); }
    SiteTable table() const { return component().table(); }
    void select(qint64 row, qint64 column)
    {
        harness.state().setTableRow(row);
        harness.state().setTableColumn(column);
    }
    void changeTable(const std::function<void(SiteTable&)>& edit)
    {
        Website site = harness.site();
        for (Component& each : site.pages[0].sections[0].components) {
            if (each.id == sample.table) {
                // The edit works on a copy, which has to be put back with setTable() to take
                // effect.
                SiteTable t = each.table();
                edit(t);
                each.setTable(t);
            }
        }
        harness.document.edit(std::move(site));
        // Drops what the preparation logged, because tests compare the log with an exact list of
        // calls.
        harness.takeCalls();
    }
};

TEST_F(TableEditsTest, EachControlChangesOnlyTheTableAsOneStepEndingEditingOnlyWhereItMust)
{
    using Edit = std::function<void(TableEdits&, const ComponentAddress&)>;
    using Stored = std::function<bool(const Component&)>;
    // One control: the edit it makes, a check of what was stored, and the calls expected around
    // the write.
    struct Case
    {
        const char* control;
        Edit write;
        Stored stored;
        bool endsEditing;
        // Written under the caption's undo key, so that typing groups.
        bool keyed = false;
    };
    // The cases run in order on one table that is not reset between them, so their effects add up.
    // Add Row expects 6 rows from 5; a second such case after it would have to expect 7.
    const Case cases[] = {
        {"Caption", [](TableEdits& e, const ComponentAddress& a) { e.setCaption(a, "Prices"); },
         [](const Component& c) { return c.table().caption == "Prices"; }, false, true},
        {"Row headers", [](TableEdits& e, const ComponentAddress& a) { e.setRowHeaders(a, false); },
         [](const Component& c) { return c.table().rowHeaders == false; }, true},
        {"Header row", [](TableEdits& e, const ComponentAddress& a) { e.setHeaderRow(a, false); },
         [](const Component& c) { return !c.table().headerRow; }, true},
        {"Add Row", [](TableEdits& e, const ComponentAddress& a) { e.addRow(a); },
         [](const Component& c) { return c.table().rows().size() == 6; }, true},
        {"Add Column", [](TableEdits& e, const ComponentAddress& a) { e.addColumn(a); },
         [](const Component& c) { return c.table().columnCount() == 5; }, true},
        {"Cell alignment", [](TableEdits& e, const ComponentAddress& a) { e.setCellAlignment(a, "center"); },
         [](const Component& c) { return c.table().cellStyle(1, 1).alignment == "center"; }, false},
        {"Cell border thickness",
         [](TableEdits& e, const ComponentAddress& a) { e.setCellBorderWidth(a, 3); },
         [](const Component& c) { return c.table().cellStyle(1, 1).borderWidth == 3.0; }, false},
        {"Column width proportion",
         [](TableEdits& e, const ComponentAddress& a) { e.setColumnWidth(a, 300); },
         [](const Component& c) {
             // Column 0 keeping 140 shows that the width went to the selected column and no other.
             // The row height case checks row 0 in the same way.
             return c.table().columnWidth(1) == 300.0 && c.table().columnWidth(0) == 140.0;
         },
         false},
        {"Row minimum height", [](TableEdits& e, const ComponentAddress& a) { e.setRowHeight(a, 90); },
         [](const Component& c) { return c.table().rowHeight(1) == 90.0 && c.table().rowHeight(0) == 0.0; },
         false},
        {"Show cell borders", [](TableEdits& e, const ComponentAddress& a) { e.setShowCellBorders(a, true); },
         [](const Component& c) { return c.table().showCellBorders == true; }, false},
        {"Outside border", [](TableEdits& e, const ComponentAddress& a) { e.setOutsideBorder(a, 4); },
         [](const Component& c) { return c.table().outsideBorderWidth == 4.0; }, false},
        {"Cell padding", [](TableEdits& e, const ComponentAddress& a) { e.setPadding(a, 20); },
         [](const Component& c) { return c.table().padding == 20.0; }, false},
        {"Border thickness", [](TableEdits& e, const ComponentAddress& a) { e.setBorderWidth(a, 0); },
         [](const Component& c) { return c.table().borderWidth == 0.0; }, false},
        {"Text size", [](TableEdits& e, const ComponentAddress& a) { e.setTextSize(a, 30); },
         [](const Component& c) { return c.fontSize == 30.0 && c.usesSiteFontSize == false; }, false},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.control);
        const Website before = harness.site();
        const qsizetype steps = harness.undoSteps();
        row.write(edits, address);
        EXPECT_TRUE(row.stored(component()));
        // Compares the other components of the section with their state before the edit, since a
        // write passes through the whole site.
        for (const Component& other : onlySection(before).components) {
            if (other.id != sample.table) {
                EXPECT_EQ(componentWithID(harness.site(), other.id), other);
            }
        }
        const QStringList written =
            row.keyed ? QStringList{QStringLiteral("key:") + ComponentEdits::captionKey(sample.table),
                                    QStringLiteral("write"), QStringLiteral("key:none")}
                      : QStringList{QStringLiteral("write")};
        // Row headers gives "endEditing", "write"; Cell alignment gives just "write"; Caption sets
        // its key, writes, and clears the key again. Taking the calls also empties the log for the
        // next case.
        EXPECT_EQ(harness.takeCalls(),
                  row.endsEditing ? QStringList{QStringLiteral("endEditing")} + written : written);
        // One step even where an edit changes two fields, as Text size does with the size and the
        // flag for following the site.
        EXPECT_EQ(harness.undoSteps(), steps + 1);
        EXPECT_EQ(harness.state().tableRow(), 1) << "adding and editing keep the selection";
    }
}

TEST_F(TableEditsTest, DeletingKeepsTheSelectionInsideTheTable)
{
    // Deleting row 1 of five moves "2a" up into row 1, so the selection can stay. Deleting row 4
    // leaves rows 0 to 3, so the selection moves to 3, where "3a" is.
    const struct
    {
        const char* name;
        qint64 selectedRow;
        qint64 expectedRow;
        QString firstCellAfter;
    } cases[] = {{"second of five", 1, 1, "2a"}, {"last row", 4, 3, "3a"}};
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // Restores the five rows, as the case before this one deleted one of them.
        SetUp();
        select(row.selectedRow, 1);
        edits.deleteSelectedRow(address);
        EXPECT_EQ(table().rows().size(), 4);
        EXPECT_EQ(harness.state().tableRow(), row.expectedRow);
        EXPECT_EQ(table().cellText(row.expectedRow, 0), row.firstCellAfter);
    }
    // Column 3 is the last of four. Three columns remain after deleting it, so the selection has
    // to step back to 2.
    select(0, 3);
    edits.deleteSelectedColumn(address);
    EXPECT_EQ(table().columnCount(), 3);
    EXPECT_EQ(harness.state().tableColumn(), 2);
}

TEST_F(TableEditsTest, MergesFollowTheRulesAndUnmergeOnACoveredCellRemovesTheWholeMerge)
{
    // The range starts at the selected cell (1, 1), and the arguments give its last row and
    // column, so four cells are merged.
    edits.merge(address, 2, 2);
    ASSERT_EQ(table().validMerges().size(), 1);
    select(2, 2);
    const SiteTable merged = table();
    const qsizetype steps = harness.undoSteps();
    // From (2, 2) to (3, 3) the range would overlap the merge at (2, 2). A refusal must leave both
    // the table and the undo history untouched.
    edits.merge(address, 3, 3);
    EXPECT_EQ(table(), merged) << "a range into an existing merge is refused";
    EXPECT_EQ(harness.undoSteps(), steps) << "and leaves no undo step";
    edits.unmergeSelectedCell(address);
    EXPECT_TRUE(table().validMerges().isEmpty());
    EXPECT_EQ(table().cellText(2, 2), "2c") << "covered texts stay";

    select(1, 0);
    // Merges rows 1 and 2 within column 0, the column that row headers take over below.
    edits.merge(address, 2, 0);
    ASSERT_EQ(table().validMerges().size(), 1);
    edits.setRowHeaders(address, true);
    EXPECT_TRUE(table().validMerges().isEmpty()) << "row headers drop the merges in the first column";
}

TEST_F(TableEditsTest, ResettingACellStyleKeepsItsSizesAndAHiddenBorderStillStores)
{
    // The width belongs to the column and the height to the row, not to the style of cell (1, 1),
    // which is why both survive the reset.
    edits.setColumnWidth(address, 250);
    edits.setRowHeight(address, 44);
    edits.setCellAlignment(address, "right");
    // "inherit" is not stored as an alignment; it empties the optional value, so the cell follows
    // the table again.
    edits.setCellAlignment(address, "inherit");
    EXPECT_FALSE(table().cellStyle(1, 1).alignment.has_value()) << "Table default removes the alignment";
    edits.setShowCellBorders(address, false);
    edits.setCellBorderWidth(address, 6);
    // cellBorder() gives the width as drawn, which is 0 while borders are hidden, whereas
    // cellStyle() gives the width as stored.
    EXPECT_EQ(table().cellBorder(1, 1), 0.0) << "hidden borders read 0";
    EXPECT_EQ(table().cellStyle(1, 1).borderWidth, 6.0) << "and the width is still stored";
    harness.takeCalls();
    edits.resetSelectedCellStyle(address);
    EXPECT_EQ(harness.takeCalls(), (QStringList{"endEditing", "write"}));
    // The style equals a default one after the reset, but its key remains in the map, so a missing
    // key and an empty style are different stored states.
    EXPECT_EQ(table().cellStyle(1, 1), TableCellStyle());
    ASSERT_TRUE(table().cellStyles.has_value());
    EXPECT_TRUE(table().cellStyles->contains("1:1")) << "the emptied entry stays";
    EXPECT_EQ(table().columnWidth(1), 250.0);
    EXPECT_EQ(table().rowHeight(1), 44.0);
}

TEST_F(TableEditsTest, AComponentWithoutTableDataGetsTheDefaultTableWithTheEdit)
{
    Website site = harness.site();
    for (Component& each : site.pages[0].sections[0].components) {
        if (each.id == sample.table)
            each.tableData.reset();
    }
    harness.document.edit(std::move(site));
    edits.setPadding(address, 5);
    // A default table with the new padding is the whole expectation: the edit may add nothing else
    // to what it fills in.
    SiteTable expected;
    expected.padding = 5;
    ASSERT_TRUE(component().tableData.has_value());
    EXPECT_EQ(*component().tableData, expected);
}

} // namespace
} // namespace tovalen::test
