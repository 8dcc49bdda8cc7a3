/*
 * Checks the structure of a SiteTable: the normalised grid, headers, merged cells, and adding or
 * removing rows and columns. Readers work on a view that is padded to a rectangle and cut to 100
 * rows and 12 columns, and structural edits store that view back. Merges are kept as given and
 * filtered when read, so the tests compare stored merges with valid ones. Removing a row or column
 * must also renumber merges, styles, text runs and sizes, whose keys name cells or indices as
 * text.
 */
#include "model/SiteTable.h"
#include "ModelPrinting.h"

#include <gtest/gtest.h>

#include <limits>

namespace tovalen {
namespace {

QStringList row(std::initializer_list<const char*> texts)
{
    QStringList result;
    for (const char* text : texts)
        result.append(QString::fromUtf8(text));
    return result;
}

QList<QStringList> blankRows(qint64 rows, qint64 columns)
{
    return QList<QStringList>(rows, QStringList(columns, QString()));
}

// The header row is off here, unlike in a default table, because it would forbid merges that reach
// down from row 0.
SiteTable tableOf(qint64 rows, qint64 columns, bool headerRow = false)
{
    SiteTable table;
    table.cells = blankRows(rows, columns);
    table.headerRow = headerRow;
    return table;
}

TableCellStyle styleNamed(const QString& background)
{
    TableCellStyle style;
    style.background = background;
    return style;
}

// The widest row sets the column count and shorter rows are padded with blanks, so no text of a
// ragged table is lost below the limits.
TEST(SiteTableTest, NormalisedViewPadsCutsAndLimits)
{
    SiteTable empty;
    // With no rows at all, the view falls back to one blank row of three columns.
    empty.cells.clear();
    EXPECT_EQ(empty.columnCount(), 3);
    EXPECT_EQ(empty.rows(), blankRows(1, 3));

    SiteTable ragged;
    ragged.cells = {row({"a"}), row({"b", "c", "d", "e"}), {}};
    EXPECT_EQ(ragged.columnCount(), 4);
    EXPECT_EQ(ragged.rows(),
              (QList<QStringList>{row({"a", "", "", ""}), row({"b", "c", "d", "e"}), row({"", "", "", ""})}));

    // Cells past the twelfth are left out of the view, and the short second row is padded to
    // twelve, not fifteen.
    SiteTable wide;
    wide.cells = {QStringList(15, QStringLiteral("w")), row({"x"})};
    EXPECT_EQ(wide.columnCount(), 12);
    EXPECT_EQ(wide.rows().at(0), QStringList(12, QStringLiteral("w")));
    EXPECT_EQ(wide.rows().at(1).size(), 12);

    // Rows that exist but are empty give one column, not the three used when there are no rows.
    SiteTable onlyEmptyRows;
    onlyEmptyRows.cells = {{}, {}};
    EXPECT_EQ(onlyEmptyRows.columnCount(), 1);
    EXPECT_EQ(onlyEmptyRows.rows(), blankRows(2, 1));

    // A long row beyond the hundredth still widens the table.
    SiteTable tall = tableOf(150, 2);
    tall.cells[120] = QStringList(5, QString());
    EXPECT_EQ(tall.rows().size(), 100);
    EXPECT_EQ(tall.columnCount(), 5);
}

// An edit works on the limited view, so rows past the hundredth are gone from storage afterwards,
// whichever edit it was.
TEST(SiteTableTest, EveryStructuralEditStoresOnlyTheFirstHundredRows)
{
    const std::vector<std::pair<const char*, std::function<void(SiteTable&)>>> edits = {
        {"setCell", [](SiteTable& t) { t.setCell(0, 0, QStringLiteral("x")); }},
        {"addColumn", [](SiteTable& t) { t.addColumn(); }},
        {"removeRow", [](SiteTable& t) { t.removeRow(99); }},
        {"removeColumn", [](SiteTable& t) { t.removeColumn(0); }},
    };
    for (const auto& [name, edit] : edits) {
        SCOPED_TRACE(name);
        SiteTable table = tableOf(150, 2);
        // The third cell makes the table three columns wide, so the two-cell rows must be padded
        // when they are stored.
        table.cells[0] = row({"keep", "me", "beyond"});
        edit(table);
        EXPECT_LE(table.cells.size(), 100);
        // removeRow(99) cuts to 100 rows first and then removes the last one, which leaves 99; the
        // other edits leave 100.
        EXPECT_GE(table.cells.size(), 99);
        for (const QStringList& stored : table.cells)
            EXPECT_EQ(stored.size(), table.columnCount());
    }
}

TEST(SiteTableTest, HeadersAndCaption)
{
    SiteTable table;
    // The header row is on by default, while row headers are absent and count as off. Row headers
    // make only column 0 a header.
    EXPECT_TRUE(table.isHeader(0, 2));
    EXPECT_FALSE(table.isHeader(1, 0));
    EXPECT_FALSE(table.hasRowHeaders());
    table.rowHeaders = false;
    EXPECT_FALSE(table.isHeader(1, 0));
    table.rowHeaders = true;
    table.headerRow = false;
    EXPECT_TRUE(table.isHeader(7, 0)) << "no range check";
    EXPECT_FALSE(table.isHeader(0, 1));

    EXPECT_EQ(table.visibleCaption(), QString());
    // A caption of nothing but spaces and line breaks counts as no caption; otherwise only the
    // ends are trimmed and inner spaces stay.
    table.caption = QStringLiteral(" \n\t \r\n");
    EXPECT_EQ(table.visibleCaption(), QString());
    table.caption = QStringLiteral("\n Prices 2024 \t");
    EXPECT_EQ(table.visibleCaption(), QStringLiteral("Prices 2024"));
}

TEST(SiteTableTest, SetCellReplacesTextAndDropsItsRuns)
{
    SiteTable table;
    // Keys are "row:column", so "1:2" belongs to the cell that is about to change and "0:0" to one
    // that must keep its runs.
    table.cellTextRuns =
        QMap<QString, TextRuns>{{"1:2", {TextRun{0, 1, TextStyle()}}}, {"0:0", {TextRun{0, 2, TextStyle()}}}};
    table.setCell(1, 2, QStringLiteral("new"));
    EXPECT_EQ(table.cells[1], row({"", "", "new"}));
    EXPECT_EQ(table.cellTextRuns->keys(), QStringList{"0:0"});

    const SiteTable before = table;
    // These are the nearest indices outside a 3 by 3 table on each side. Such a call must leave
    // the whole table as it was, runs included.
    for (auto [r, c] : std::vector<std::pair<qint64, qint64>>{{-1, 0}, {3, 0}, {0, -1}, {0, 3}}) {
        table.setCell(r, c, QStringLiteral("nope"));
        EXPECT_EQ(table, before) << r << ":" << c;
    }

    SiteTable withoutRuns;
    withoutRuns.setCell(0, 0, QStringLiteral("x"));
    // Replacing text must not create an empty map where there was none.
    EXPECT_FALSE(withoutRuns.cellTextRuns.has_value());
}

TEST(TableMergeTest, ContainsItsRectangleOnly)
{
    // The numbers are row, column, row span and column span, so this covers rows 1 to 2 and
    // columns 2 to 4. The far end is start plus span and is not included, which is why row 3 and
    // column 5 fall outside.
    const TableMerge merge{1, 2, 2, 3};
    EXPECT_TRUE(merge.contains(1, 2));
    EXPECT_TRUE(merge.contains(2, 4));
    EXPECT_FALSE(merge.contains(3, 2));
    EXPECT_FALSE(merge.contains(1, 5));
    EXPECT_FALSE(merge.contains(0, 2));
    constexpr qint64 big = std::numeric_limits<qint64>::max();
    constexpr qint64 small = std::numeric_limits<qint64>::min();
    // The range starts at the smallest integer and spans the largest, so it ends before row -1 and
    // holds -2. Testing with row - start would overflow for the row big; the check must give an
    // answer without that.
    EXPECT_FALSE((TableMerge{small, 0, big, 1}.contains(big, 0)));
    EXPECT_TRUE((TableMerge{small, 0, big, 1}.contains(-2, 0)));
    // A span of zero holds no cell, not even its own start.
    EXPECT_FALSE((TableMerge{0, 0, 0, 1}.contains(0, 0)));
}

struct MergeValidityCase
{
    const char* name;
    bool headerRow;
    bool rowHeaders;
    QList<TableMerge> stored;
    QList<TableMerge> valid;
};

// Merges are judged one by one in stored order against those already accepted, so reordering the
// list can change which ones survive.
TEST(SiteTableTest, ValidMergesFollowTheRulesInStoredOrder)
{
    constexpr qint64 big = std::numeric_limits<qint64>::max();
    // All cases use a 4 by 4 table. {2, 2, 2, 2} loses to {1, 1, 2, 2} because both hold cell 2:2.
    // {3, 3, 2, 1} starts inside but would need row 4. With spans as large as big, start plus span
    // would overflow, so the bounds test must avoid that sum. A header row may not be joined with
    // the row below, and row headers refuse merges in column 0 in either direction. In the last
    // case the refused {0, 0, 2, 2} must not reserve its cells, or the later {0, 0, 1, 2} would be
    // lost.
    const std::vector<MergeValidityCase> cases = {
        {"earlier wins an overlap", false, false, {{1, 1, 2, 2}, {2, 2, 2, 2}}, {{1, 1, 2, 2}}},
        {"disjoint both stay", false, false, {{2, 2, 2, 2}, {0, 0, 2, 2}}, {{2, 2, 2, 2}, {0, 0, 2, 2}}},
        {"single cell, zero or negative span", false, false, {{0, 0, 1, 1}, {0, 0, 0, 2}, {0, 0, 2, -1}}, {}},
        {"outside or past the edge",
         false,
         false,
         {{-1, 0, 2, 2}, {3, 3, 2, 1}, {4, 0, 1, 2}, {0, 3, 1, 2}},
         {}},
        {"spans beyond the integers", false, false, {{1, 1, big, 2}, {1, 1, 2, big}}, {}},
        {"header row may merge along, not down", true, false, {{0, 0, 2, 1}, {0, 1, 1, 3}}, {{0, 1, 1, 3}}},
        {"row headers refuse the first column",
         false,
         true,
         {{1, 0, 2, 1}, {1, 0, 1, 2}, {1, 1, 2, 1}},
         {{1, 1, 2, 1}}},
        {"a refused merge does not block a later one",
         true,
         false,
         {{0, 0, 2, 2}, {0, 0, 1, 2}},
         {{0, 0, 1, 2}}},
    };
    for (const MergeValidityCase& c : cases) {
        SCOPED_TRACE(c.name);
        SiteTable table = tableOf(4, 4, c.headerRow);
        table.rowHeaders = c.rowHeaders;
        table.merges = c.stored;
        EXPECT_EQ(table.validMerges(), c.valid);
    }
}

TEST(SiteTableTest, MergeQueriesAndVisibleCells)
{
    SiteTable table = tableOf(4, 4);
    // The second merge overlaps the first at 2:2 and is therefore ignored, which is why 3:3 counts
    // as neither covered nor merged below.
    table.merges = QList<TableMerge>{{1, 1, 2, 2}, {2, 2, 2, 2}};
    EXPECT_TRUE(table.isCovered(2, 2));
    EXPECT_EQ(table.mergeAt(2, 2), (TableMerge{1, 1, 2, 2}));
    // The top left cell of a merge is the one that stays visible, so it does not count as covered.
    EXPECT_FALSE(table.isCovered(1, 1));
    EXPECT_FALSE(table.isCovered(3, 3));
    EXPECT_EQ(table.mergeAt(3, 3), std::nullopt);

    SiteTable plain;
    EXPECT_EQ(plain.visibleCells().size(), 9);
    plain.merges = QList<TableMerge>{{1, 0, 2, 2}};
    // Plain cells appear as 1 by 1 merges in reading order. The merge at 1:0 hides 1:1, 2:0 and
    // 2:1, so six of nine entries remain.
    EXPECT_EQ(plain.visibleCells(),
              (QList<TableMerge>{
                  {0, 0, 1, 1}, {0, 1, 1, 1}, {0, 2, 1, 1}, {1, 0, 2, 2}, {1, 2, 1, 1}, {2, 2, 1, 1}}));
}

// The corners borrow TableMerge just to hold four numbers: here the last two are the final row and
// column, both included, and not spans.
struct MergeEditCase
{
    const char* name;
    bool headerRow;
    bool rowHeaders;
    TableMerge corners; // row, column, throughRow, throughColumn
    bool accepted;
};

// canMerge and merge must agree on each case, and a refused merge must leave the table unchanged.
TEST(SiteTableTest, MergeChecksTheRectangle)
{
    const std::vector<MergeEditCase> cases = {
        {"header row down into the body", true, false, {0, 0, 1, 0}, false},
        {"along the header row", true, false, {0, 0, 0, 1}, true},
        {"body rows under a header row", true, false, {1, 0, 2, 0}, true},
        {"first column with row headers", false, true, {1, 0, 2, 0}, false},
        {"single cell", false, false, {1, 1, 1, 1}, false},
        {"reversed corners", false, false, {2, 2, 1, 1}, false},
        {"negative start", false, false, {-1, 0, 1, 1}, false},
        {"past the last row", false, false, {2, 0, 4, 0}, false},
        {"past the last column", false, false, {0, 2, 0, 4}, false},
        {"overlapping the stored merge", false, false, {2, 3, 3, 3}, false},
        {"beside the stored merge", false, false, {0, 0, 1, 0}, true},
    };
    for (const MergeEditCase& c : cases) {
        SCOPED_TRACE(c.name);
        SiteTable table = tableOf(4, 4, c.headerRow);
        table.rowHeaders = c.rowHeaders;
        // The 1 by 1 merge is invalid on purpose. It blocks nothing, disappears when a merge
        // succeeds and stays when one is refused.
        table.merges = QList<TableMerge>{{2, 2, 2, 2}, {0, 0, 1, 1}};
        const auto [r, col, throughRow, throughColumn] = c.corners;
        EXPECT_EQ(table.canMerge(r, col, throughRow, throughColumn), c.accepted);
        const SiteTable before = table;
        EXPECT_EQ(table.merge(r, col, throughRow, throughColumn), c.accepted);
        // Inclusive corners become spans by adding one: corners 1, 0 to 2, 0 are stored as {1, 0,
        // 2, 1}. The new merge goes after the valid ones already there.
        if (c.accepted)
            EXPECT_EQ(table.merges, (QList<TableMerge>{
                                        {2, 2, 2, 2}, {r, col, throughRow - r + 1, throughColumn - col + 1}}))
                << "the invalid single-cell merge is dropped";
        else
            EXPECT_EQ(table, before);
    }
}

TEST(SiteTableTest, UnmergeRemovesTheMergeAndInvalidOnes)
{
    SiteTable table = tableOf(4, 4);
    table.merges = QList<TableMerge>{{0, 0, 2, 2}, {3, 3, 5, 5}, {2, 2, 2, 2}};
    // Any cell inside the merge will do: 1:1 is covered by the merge that starts at 0:0. The merge
    // at 3:3 runs past the edge and is dropped along with it.
    table.unmerge(1, 1);
    EXPECT_EQ(table.merges, (QList<TableMerge>{{2, 2, 2, 2}}));
    table.merges = QList<TableMerge>{{0, 0, 1, 1}, {2, 2, 2, 2}};
    // No valid merge holds 0:0 here, yet the invalid 1 by 1 entry is still cleared away.
    table.unmerge(0, 0);
    EXPECT_EQ(table.merges, (QList<TableMerge>{{2, 2, 2, 2}}));
}

TEST(SiteTableTest, AddingRowsAndColumnsStopsAtTheLimits)
{
    SiteTable table = tableOf(2, 3);
    table.addRow();
    table.addColumn();
    EXPECT_EQ(table.cells, blankRows(3, 4));

    // Already at both limits, 100 rows and 12 columns, so adding must change nothing.
    SiteTable full = tableOf(100, 12);
    const SiteTable before = full;
    full.addRow();
    full.addColumn();
    EXPECT_EQ(full, before);

    // The last row and the last column cannot be removed, so a table keeps at least one cell. An
    // index outside the table is ignored too, including the one just past the end.
    SiteTable single = tableOf(1, 1);
    single.removeRow(0);
    single.removeColumn(0);
    single.removeRow(-1);
    EXPECT_EQ(single, tableOf(1, 1));
    SiteTable small = tableOf(2, 2);
    small.removeRow(2);
    small.removeColumn(-1);
    small.removeColumn(2);
    EXPECT_EQ(small, tableOf(2, 2));
}

// Anything tied to the removed row goes, anything below it moves up by one, and anything above it
// stays.
TEST(SiteTableTest, RemoveRowMovesLaterRowsUp)
{
    SiteTable table = tableOf(5, 3);
    for (qint64 r = 0; r < 5; ++r)
        table.cells[r][0] = QString::number(r);
    // The first merge includes row 1 and is dropped whole instead of shrinking to one row. The
    // second starts at row 3 and moves to row 2 with its spans unchanged.
    table.merges = QList<TableMerge>{{1, 0, 2, 1}, {3, 1, 2, 1}};
    table.cellStyles = QMap<QString, TableCellStyle>{
        {"3:1", styleNamed("three")}, {"1:0", styleNamed("one")}, {"0:2", styleNamed("zero")}};
    table.rowSizes = QMap<QString, double>{{"3", 30}, {"1", 10}, {"0", 5}};
    // The "junk" key shows that a row removal does not even tidy the column sizes; they must come
    // back exactly as stored.
    table.columnSizes = QMap<QString, double>{{"1", 200}, {"junk", 1}};

    table.removeRow(1);

    EXPECT_EQ(table.merges, (QList<TableMerge>{{2, 1, 2, 1}}));
    EXPECT_EQ(table.cells.size(), 4);
    EXPECT_EQ(table.cells[1][0], QStringLiteral("2"));
    EXPECT_EQ(table.cellStyles,
              (QMap<QString, TableCellStyle>{{"2:1", styleNamed("three")}, {"0:2", styleNamed("zero")}}));
    EXPECT_EQ(table.rowSizes, (QMap<QString, double>{{"2", 30}, {"0", 5}}));
    EXPECT_EQ(table.columnSizes, (QMap<QString, double>{{"1", 200}, {"junk", 1}}))
        << "the other axis is untouched";
    EXPECT_EQ(table.cellTextRuns, (QMap<QString, TextRuns>())) << "present even when it was absent";
}

// The same rules on the other axis: the merge over columns 0 and 1 is dropped, the one starting at
// column 2 moves to 1, and the runs at 0:3 move to 0:2 while those at 2:1 go.
TEST(SiteTableTest, RemoveColumnMovesLaterColumnsLeft)
{
    SiteTable table = tableOf(3, 4);
    table.cells[0] = row({"a", "b", "c", "d"});
    table.merges = QList<TableMerge>{{0, 0, 1, 2}, {1, 2, 2, 2}};
    table.cellTextRuns =
        QMap<QString, TextRuns>{{"0:3", {TextRun{0, 1, TextStyle()}}}, {"2:1", {TextRun{0, 2, TextStyle()}}}};
    table.columnSizes = QMap<QString, double>{{"3", 300}, {"1", 100}};

    table.removeColumn(1);

    EXPECT_EQ(table.cells[0], row({"a", "c", "d"}));
    EXPECT_EQ(table.merges, (QList<TableMerge>{{1, 1, 2, 2}}));
    EXPECT_EQ(table.cellTextRuns, (QMap<QString, TextRuns>{{"0:2", {TextRun{0, 1, TextStyle()}}}}));
    EXPECT_EQ(table.columnSizes, (QMap<QString, double>{{"2", 300}}));
    // The cell maps become present and empty even though no style was set, but the row sizes,
    // which belong to the other axis, stay absent.
    EXPECT_EQ(table.cellStyles, (QMap<QString, TableCellStyle>()));
    EXPECT_FALSE(table.rowSizes.has_value());
}

struct RekeyCase
{
    const char* stored;
    const char* after; // nullptr: dropped
};

// Removing row 5 of a 10-row table, so rows 0 to 4 keep their numbers.
TEST(SiteTableTest, RemovalRewritesKeysInCanonicalForm)
{
    // The results fit one rule: split at the colons, keep the parts that read as whole numbers,
    // and accept the key if exactly two remain. So "01" and "+1" both read as 1, and "x:1:2" loses
    // its "x", but "1:2:3" has one number too many. A part with a space is not a number, nor is
    // one too large for the integer type. Row 7 becomes 6, row 5 is removed, and -1 lies before
    // the removed row and stays.
    const std::vector<RekeyCase> cases = {
        {"1:2", "1:2"},     {"01:2", "1:2"},   {"+1:2", "1:2"},
        {"1::2", "1:2"},    {"x:1:2", "1:2"},  {":1:2:", "1:2"},
        {"7:0", "6:0"},     {"007:0", "6:0"},  {"5:0", nullptr},
        {"-1:3", "-1:3"},   {"word", nullptr}, {"1", nullptr},
        {"1:2:3", nullptr}, {" 1:2", nullptr}, {"1:2 ", nullptr},
        {"1:", nullptr},    {"-:1", nullptr},  {"99999999999999999999:1", nullptr},
    };
    for (const RekeyCase& c : cases) {
        SCOPED_TRACE(c.stored);
        SiteTable table = tableOf(10, 3);
        table.cellStyles = QMap<QString, TableCellStyle>{{c.stored, styleNamed("s")}};
        // Both maps get the same key because styles and text runs must be renumbered alike, or a
        // cell would lose one of them.
        table.cellTextRuns = QMap<QString, TextRuns>{{c.stored, {TextRun{0, 1, TextStyle()}}}};
        table.removeRow(5);
        const QStringList expected = c.after ? QStringList{c.after} : QStringList();
        EXPECT_EQ(table.cellStyles->keys(), expected);
        EXPECT_EQ(table.cellTextRuns->keys(), expected);
    }
}

// Two stored keys that name one cell leave one value: the one under the canonical
// key, which is what readers saw; else the first key in order.
TEST(SiteTableTest, CollidingKeysKeepTheValueReadersSaw)
{
    SiteTable table = tableOf(10, 3);
    // The first three keys name cell 7:0. "+7:0" comes first in the map's order, so taking the
    // first key would give "plus"; the canonical key has to win. Cell 3:1 has no canonical key,
    // and "03:1" sorts before "x:3:1", so "leading" is kept.
    table.cellStyles = QMap<QString, TableCellStyle>{{"+7:0", styleNamed("plus")},
                                                     {"07:0", styleNamed("zero")},
                                                     {"7:0", styleNamed("canonical")},
                                                     {"x:3:1", styleNamed("x")},
                                                     {"03:1", styleNamed("leading")}};
    // Sizes have a single index per key but follow the same rule: "8" wins over "+8" and "08", and
    // its value 2 ends up under "7".
    table.rowSizes = QMap<QString, double>{{"08", 1}, {"8", 2}, {"+8", 3}};
    // Read before the removal to fix which value a reader gets; the removal must keep that one.
    EXPECT_EQ(table.cellStyle(7, 0), styleNamed("canonical"));

    table.removeRow(5);

    EXPECT_EQ(table.cellStyles, (QMap<QString, TableCellStyle>{{"6:0", styleNamed("canonical")},
                                                               {"3:1", styleNamed("leading")}}));
    EXPECT_EQ(table.rowSizes, (QMap<QString, double>{{"7", 2}}));
}

} // namespace
} // namespace tovalen
