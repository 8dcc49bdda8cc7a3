/*
 * Checks the sizes a SiteTable reports: fitted column widths, row heights, padding and borders,
 * along with cell styles and alignment. Setters keep raw numbers in maps keyed by index text, and
 * the readers apply limits and fallbacks. Fitting then works on the limited widths, so the 140
 * default and the 60 minimum seen in the reader cases also explain the numbers in the fitting
 * cases.
 */
#include "model/SiteTable.h"

#include "TestNumbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tovalen {
namespace {

using test::infinity;
using test::notANumber;

// ASSERT_EQ needs a void function and leaves only this helper, so the calling test goes on with
// its next check; the caller's SCOPED_TRACE tells which case failed.
void expectWidths(const QList<double>& actual, const QList<double>& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (qsizetype i = 0; i < actual.size(); ++i)
        EXPECT_DOUBLE_EQ(actual[i], expected[i]) << "column " << i;
}

// The minimum does not depend on the available width; it is the total width at which the narrowest
// column reaches 60.
struct FitCase
{
    const char* name;
    std::optional<QMap<QString, double>> columnSizes;
    std::optional<double> outsideBorder;
    double available;
    QList<double> widths;
    double minimum;
};

TEST(SiteTableSizesTest, FittedWidthsKeepProportionsAndTheNarrowestColumn)
{
    const QMap<QString, double> wideFirst = {{"0", 280}};
    // A default table has three columns of 140. With the first at 280 the total is 560, and
    // fitting to 1000 scales it to 500, 250 and 250. With no room, the scale stops when the
    // narrowest column reaches 60, giving 120, 60 and 60, so 240 is the minimum. The outside
    // border counts on both sides: 1006 - 2 * 3 leaves 1000, and a border of 50 is first cut to
    // 12, so 1024 - 24 also leaves 1000.
    const std::vector<FitCase> cases = {
        {"stretched to fill", std::nullopt, std::nullopt, 1000, {1000.0 / 3, 1000.0 / 3, 1000.0 / 3}, 180},
        {"held at the floor", std::nullopt, std::nullopt, 100, {60, 60, 60}, 180},
        {"proportions kept", wideFirst, std::nullopt, 1000, {500, 250, 250}, 240},
        {"floor of the narrowest column", wideFirst, std::nullopt, 0, {120, 60, 60}, 240},
        {"outside border taken off", std::nullopt, 3.0, 1006, {1000.0 / 3, 1000.0 / 3, 1000.0 / 3}, 186},
        {"outside border clamped to 12", std::nullopt, 50.0, 1024, {1000.0 / 3, 1000.0 / 3, 1000.0 / 3}, 204},
        {"not a number available gives the floor", std::nullopt, std::nullopt, notANumber, {60, 60, 60}, 180},
    };
    for (const FitCase& c : cases) {
        SCOPED_TRACE(c.name);
        SiteTable table;
        table.columnSizes = c.columnSizes;
        table.outsideBorderWidth = c.outsideBorder;
        expectWidths(table.fittedWidths(c.available), c.widths);
        EXPECT_DOUBLE_EQ(table.minimumWidth(), c.minimum);
    }
}

TEST(SiteTableSizesTest, FittedWidthsHaveOneEntryPerColumn)
{
    SiteTable table;
    table.cells = {QStringList(12, QString())};
    // Key "11" is the last of twelve columns. At 420 against the default 140 it weighs three
    // shares, so 2000 is split into 14 shares.
    table.columnSizes = QMap<QString, double>{{"11", 140 * 3}};
    const QList<double> widths = table.fittedWidths(2000);
    ASSERT_EQ(widths.size(), 12);
    EXPECT_DOUBLE_EQ(widths[11], 3 * widths[0]);
    // The widths must use up the whole space; no outside border is set, so nothing is taken off.
    double sum = 0;
    for (double width : widths)
        sum += width;
    EXPECT_DOUBLE_EQ(sum, 2000);
}

// std::function is needed because some setters capture a number and some readers are member
// function pointers.
struct ClampCase
{
    const char* name;
    std::function<void(SiteTable&)> store;
    std::function<double(const SiteTable&)> read;
    double expected;
};

TEST(SiteTableSizesTest, ReadersClampAndDefault)
{
    // Each call builds a setter for one fixed index, column 1 or row 2, which the two readers
    // below then read.
    const auto column = [](double width) { return [width](SiteTable& t) { t.setColumnWidth(1, width); }; };
    const auto row = [](double height) { return [height](SiteTable& t) { t.setRowHeight(2, height); }; };
    const auto columnWidth = [](const SiteTable& t) { return t.columnWidth(1); };
    const auto rowHeight = [](const SiteTable& t) { return t.rowHeight(2); };
    const auto nothing = [](SiteTable&) {};
    // Finite numbers stop at a limit while non-finite ones get the default: a column of 5000 reads
    // as 800, but an infinite one as 140. A row height falls back to 0, padding to 12, the cell
    // border to 1 and the outside border to 0. The case that reads column 0 after storing column 1
    // shows that a width does not spread to its neighbours.
    const std::vector<ClampCase> cases = {
        {"column absent", nothing, columnWidth, 140},
        {"column 20", column(20), columnWidth, 60},
        {"column 5000", column(5000), columnWidth, 800},
        {"column infinite", column(infinity), columnWidth, 140},
        {"column 333", column(333), columnWidth, 333},
        {"another column's width", column(333), [](const SiteTable& t) { return t.columnWidth(0); }, 140},
        {"row absent", nothing, rowHeight, 0},
        {"row -5", row(-5), rowHeight, 0},
        {"row 900", row(900), rowHeight, 600},
        {"row not a number", row(notANumber), rowHeight, 0},
        {"row 45", row(45), rowHeight, 45},
        {"padding 100", [](SiteTable& t) { t.padding = 100; }, &SiteTable::safePadding, 40},
        {"padding not a number", [](SiteTable& t) { t.padding = notANumber; }, &SiteTable::safePadding, 12},
        {"padding -1", [](SiteTable& t) { t.padding = -1; }, &SiteTable::safePadding, 0},
        {"border 20", [](SiteTable& t) { t.borderWidth = 20; }, &SiteTable::safeBorderWidth, 8},
        {"border infinite", [](SiteTable& t) { t.borderWidth = infinity; }, &SiteTable::safeBorderWidth, 1},
        {"outside absent", nothing, &SiteTable::safeOutsideBorder, 0},
        {"outside 50", [](SiteTable& t) { t.outsideBorderWidth = 50; }, &SiteTable::safeOutsideBorder, 12},
        {"outside not a number", [](SiteTable& t) { t.outsideBorderWidth = notANumber; },
         &SiteTable::safeOutsideBorder, 0},
    };
    for (const ClampCase& c : cases) {
        SCOPED_TRACE(c.name);
        SiteTable table;
        c.store(table);
        EXPECT_DOUBLE_EQ(c.read(table), c.expected);
    }
}

// Nothing is limited or refused on storing, not even the index -1. Readers carry that duty, so
// code that uses the maps directly gets raw values.
TEST(SiteTableSizesTest, SettersStoreValuesUnchanged)
{
    SiteTable table;
    table.setColumnWidth(4, 5000);
    table.setColumnWidth(-1, 20);
    table.setRowHeight(0, -5);
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(table.columnSizes, (QMap<QString, double>{{"4", 5000}, {"-1", 20}}));
    EXPECT_EQ(table.rowSizes, (QMap<QString, double>{{"0", -5}}));
}

struct BorderCase
{
    const char* name;
    std::optional<bool> showCellBorders;
    double tableWidth;
    std::optional<double> cellWidth;
    double expected;
};

TEST(SiteTableSizesTest, CellBorderFollowsTheCellThenTheTable)
{
    // Hidden borders win over everything and give 0. Otherwise a finite cell width is used, then a
    // finite table width, then 1. A cell width of -2 is finite, so it becomes 0 and does not fall
    // back to the table's 1; an infinite one does fall back, here to 5. Both sources are cut at 8.
    const std::vector<BorderCase> cases = {
        {"hidden borders", false, 1, 3.0, 0},
        {"cell style wins", std::nullopt, 1, 3.0, 3},
        {"shown explicitly", true, 1, 3.0, 3},
        {"cell style clamped", std::nullopt, 1, 12.0, 8},
        {"table width", std::nullopt, 2, std::nullopt, 2},
        {"table width clamped", std::nullopt, 20, std::nullopt, 8},
        {"infinite cell width falls back to the table", std::nullopt, 5, infinity, 5},
        {"both not finite", std::nullopt, notANumber, infinity, 1},
        {"table width not a number", std::nullopt, notANumber, std::nullopt, 1},
        {"negative cell width", std::nullopt, 1, -2.0, 0},
    };
    for (const BorderCase& c : cases) {
        SCOPED_TRACE(c.name);
        SiteTable table;
        table.showCellBorders = c.showCellBorders;
        table.borderWidth = c.tableWidth;
        // This stores a style for the cell even when the case has no width, so those cases also
        // show that a style without a width defers to the table.
        table.changeCellStyle(1, 1, [&c](TableCellStyle& style) { style.borderWidth = c.cellWidth; });
        EXPECT_DOUBLE_EQ(table.cellBorder(1, 1), c.expected);
    }
}

TEST(SiteTableSizesTest, CellStylesAndAlignment)
{
    SiteTable table;
    EXPECT_EQ(table.cellStyle(0, 0), TableCellStyle());
    // With no alignment on the cell, the one passed in is used, but it is checked as well:
    // "middle" reads as "left".
    EXPECT_EQ(table.cellAlignment(0, 0, QStringLiteral("center")), QStringLiteral("center"));
    EXPECT_EQ(table.cellAlignment(0, 0, QStringLiteral("middle")), QStringLiteral("left"));

    // A stored but unknown alignment gives "left" and does not fall back to the "right" passed in.
    table.changeCellStyle(2, 1, [](TableCellStyle& style) { style.alignment = QStringLiteral("justify"); });
    EXPECT_EQ(table.cellAlignment(2, 1, QStringLiteral("right")), QStringLiteral("left"));
    table.changeCellStyle(2, 1, [](TableCellStyle& style) { style.alignment = QStringLiteral("right"); });
    // The second change starts from the stored style, so the alignment set just before survives.
    table.changeCellStyle(2, 1, [](TableCellStyle& style) { style.background = QStringLiteral("#000000"); });
    EXPECT_EQ(table.cellAlignment(2, 1, QStringLiteral("center")), QStringLiteral("right"));
    EXPECT_EQ(table.cellStyle(2, 1).background, QStringLiteral("#000000"));

    // Resetting a style does not remove its key, and a change that does nothing still adds one,
    // even for cell 9:9 outside the table. Presence of a key therefore does not mean that a cell
    // is styled.
    table.changeCellStyle(2, 1, [](TableCellStyle& style) { style = TableCellStyle(); });
    table.changeCellStyle(9, 9, [](TableCellStyle&) {});
    EXPECT_EQ(table.cellStyles, (QMap<QString, TableCellStyle>{{"2:1", {}}, {"9:9", {}}}));
}

} // namespace
} // namespace tovalen
