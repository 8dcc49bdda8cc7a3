/*
 * Checks how TableCellsLayout::arrange turns a SiteTable, an available width and a minimum row
 * height into column widths, row heights and one frame per visible cell. Hand-computed cases drive
 * the first test: its measuring callback looks each cell's height up by cell key, so the results
 * rest on arithmetic and not on fonts. The second test adds the outside border back to the grid's
 * width and compares the total with the room given. The third checks that the keys of visible
 * cells are distinct, which the lookup in the first relies on.
 */
#include "canvas/TableCellsLayout.h"

#include <QHash>
#include <QSet>
#include <gtest/gtest.h>

namespace tovalen {
namespace {

// A table of `rows` × `columns` empty cells.
SiteTable emptyTable(int rows, int columns)
{
    SiteTable table;
    table.cells = QList<QStringList>(rows, QStringList(columns, QString()));
    return table;
}

struct LayoutCase
{
    const char* name;
    SiteTable table;
    double available;
    double minimumHeight;
    // What a cell needs, by its top-left "row:column"; 0 for others.
    QHash<QString, double> needs;
    // Widths are compared within 1e-9, since thirds are not exact in a double; heights are
    // compared exactly, so a case needs heights that come out without rounding.
    QList<double> widths;
    QList<double> heights;
    // The frame of the last visible cell.
    QRectF lastFrame;
};

QList<LayoutCase> layoutCases()
{
    QList<LayoutCase> cases;
    {
        SiteTable table = emptyTable(1, 3);
        table.outsideBorderWidth = 2;
        // The border takes its 2 on both sides: 600 - 2 × 2 = 596 is left for three columns.
        const double third = 596.0 / 3;
        cases.append({"three columns share what the outside border leaves",
                      table,
                      600,
                      40,
                      {},
                      {third, third, third},
                      {40},
                      QRectF(2 * third, 0, third, 40)});
    }
    {
        // An even share would be 390 / 12 = 32.5, so the floor of 60 applies and the grid becomes
        // 720 wide; the last column starts at 11 × 60 = 660.
        cases.append({"twelve columns never go below sixty and overflow",
                      emptyTable(1, 12),
                      390,
                      40,
                      {},
                      QList<double>(12, 60.0),
                      {40},
                      QRectF(660, 0, 60, 40)});
    }
    {
        SiteTable table = emptyTable(2, 1);
        table.setRowHeight(1, 100);
        cases.append({"empty rows take the minimum, a stored height wins over it",
                      table,
                      300,
                      40,
                      {},
                      {300},
                      {40, 100},
                      QRectF(0, 40, 300, 100)});
    }
    {
        SiteTable table = emptyTable(2, 2);
        table.headerRow = false;
        // The arguments are first row, first column, last row, last column: this joins both rows
        // of column 0.
        table.merge(0, 0, 1, 0);
        // The two rows start at 40 + 40 = 80 and the merged cell needs 150; the missing 70 is
        // split into 35 for each row, giving 75 and 75.
        cases.append({"a cell over two rows spreads its need evenly",
                      table,
                      300,
                      40,
                      {{QStringLiteral("0:0"), 150}},
                      {150, 150},
                      {75, 75},
                      QRectF(150, 75, 150, 75)});
        cases.append({"a merged cell that fits changes nothing",
                      table,
                      300,
                      40,
                      {{QStringLiteral("0:0"), 60}},
                      {150, 150},
                      {40, 40},
                      QRectF(150, 40, 150, 40)});
        // Cell 1:1 first raises its row to 100, so the rows hold 140 and the merged cell lacks 10,
        // 5 for each row: 45 and 105. Spreading the merged need first would give 75 and 100
        // instead.
        cases.append({"single-row cells are counted before the merged one",
                      table,
                      300,
                      40,
                      {{QStringLiteral("0:0"), 150}, {QStringLiteral("1:1"), 100}},
                      {150, 150},
                      {45, 105},
                      QRectF(150, 45, 150, 105)});
    }
    {
        SiteTable table = emptyTable(2, 3);
        table.headerRow = false;
        table.merge(1, 0, 1, 1);
        // The need of 90 raises row 1 alone, because the merge spans columns and not rows. The
        // last visible cell is 1:2, which starts after the 200 the merged cell takes.
        cases.append({"a cell over two columns is as wide as both",
                      table,
                      300,
                      40,
                      {{QStringLiteral("1:0"), 90}},
                      {100, 100, 100},
                      {40, 90},
                      QRectF(200, 40, 100, 90)});
    }
    {
        SiteTable table;
        table.cells.clear();
        cases.append({"a table without stored cells shows one empty row of three",
                      table,
                      300,
                      40,
                      {},
                      {100, 100, 100},
                      {40},
                      QRectF(200, 0, 100, 40)});
    }
    {
        SiteTable table = emptyTable(2, 2);
        table.setColumnWidth(0, 300);
        table.setColumnWidth(1, 100);
        // Stored widths act as shares, not as fixed sizes: 300 and 100 are 3 to 1, so 800 divides
        // into 600 and 200.
        cases.append({"columns keep their proportions",
                      table,
                      800,
                      40,
                      {{QStringLiteral("1:1"), 64}},
                      {600, 200},
                      {40, 64},
                      QRectF(600, 40, 200, 64)});
    }
    return cases;
}

TEST(TableCellsLayout, FramesFollowWidthsNeedsAndMerges)
{
    for (const LayoutCase& c : layoutCases()) {
        SCOPED_TRACE(c.name);
        const QList<TableMerge> cells = c.table.visibleCells();
        QList<double> measuredWidths;
        // The callback's index counts in the order of visibleCells(), and the comparison of
        // measured widths with frames below also needs the calls to arrive in that order.
        const TableCellsLayout layout = TableCellsLayout::arrange(
            c.table, c.available, c.minimumHeight, [&](qsizetype index, double width) {
                measuredWidths.append(width);
                return c.needs.value(SiteTable::cellKey(cells[index].row, cells[index].column), 0);
            });
        // The size checks are ASSERTs because the loops after them index both lists; going on with
        // unequal sizes could read past an end.
        ASSERT_EQ(layout.widths.size(), c.widths.size());
        for (qsizetype column = 0; column < c.widths.size(); ++column)
            EXPECT_NEAR(layout.widths[column], c.widths[column], 1e-9) << column;
        EXPECT_EQ(layout.heights, c.heights);
        ASSERT_EQ(layout.frames.size(), cells.size());
        // Each cell is measured once, at the width it is given.
        ASSERT_EQ(measuredWidths.size(), cells.size());
        for (qsizetype index = 0; index < cells.size(); ++index)
            EXPECT_NEAR(measuredWidths[index], layout.frames[index].width(), 1e-9);
        const QRectF last = layout.frames.last();
        EXPECT_NEAR(last.x(), c.lastFrame.x(), 1e-9);
        EXPECT_NEAR(last.y(), c.lastFrame.y(), 1e-9);
        EXPECT_NEAR(last.width(), c.lastFrame.width(), 1e-9);
        EXPECT_NEAR(last.height(), c.lastFrame.height(), 1e-9);
        // This holds because the last visible cell of each case reaches the right edge of the
        // grid; a new case must keep to that or the check no longer fits.
        EXPECT_NEAR(layout.size().width(), last.right(), 1e-9);
    }
}

TEST(TableCellsLayout, PaddedGridFillsTheRoomUnlessTheColumnsNeedMore)
{
    struct Case
    {
        int columns;
        double available;
        double outside;
        double gridWidth;
    };
    // The expected width is the larger of the room and the columns' least width plus both borders:
    // 12 × 60 + 2 × 4 = 728 exceeds 390, while with 1000 each column gets 994 / 12, about 82.8,
    // and the room is filled exactly.
    for (const Case& c :
         {Case{3, 600, 2, 600}, Case{12, 390, 0, 720}, Case{12, 390, 4, 728}, Case{12, 1000, 3, 1000}}) {
        SCOPED_TRACE(c.columns);
        SiteTable table = emptyTable(1, c.columns);
        table.outsideBorderWidth = c.outside;
        const TableCellsLayout layout =
            TableCellsLayout::arrange(table, c.available, 10, [](qsizetype, double) { return 0.0; });
        EXPECT_NEAR(layout.size().width() + 2 * c.outside, c.gridWidth, 1e-9);
        const QList<double> starts = layout.columnStarts();
        // There is one start more than there are columns: the extra last entry is the grid's right
        // edge.
        ASSERT_EQ(starts.size(), c.columns + 1);
        EXPECT_EQ(starts.first(), 0);
        EXPECT_NEAR(starts.last(), layout.size().width(), 1e-9);
    }
}

TEST(TableCellsLayout, CellKeysOfVisibleCellsNeverRepeat)
{
    SiteTable table = emptyTable(4, 4);
    table.merge(1, 0, 2, 1);
    table.merge(1, 2, 3, 3);
    QSet<QString> keys;
    for (const TableMerge& cell : table.visibleCells()) {
        const QString key = SiteTable::cellKey(cell.row, cell.column);
        EXPECT_FALSE(keys.contains(key)) << key.toStdString();
        keys.insert(key);
    }
    EXPECT_EQ(keys.size(), table.visibleCells().size());
    // The four cells of row 0, one for each of the two merges, and cells 3:0 and 3:1, which
    // neither merge covers.
    EXPECT_EQ(keys.size(), 4 + 1 + 1 + 2);
}

} // namespace
} // namespace tovalen
