/*
 * Checks how one table cell is read as a component of its own and written back. The view from
 * tableCell carries the cell's content, runs and look. It can be edited with the ordinary text
 * methods, then goes through setRichCell into a copy of the table, which setTable puts back into
 * the component. Runs and styles are kept in maps keyed by "row:column", apart from the cell
 * texts.
 */
#include "ModelPrinting.h"
#include "model/Component.h"

#include <gtest/gtest.h>

namespace tovalen {
namespace {

TextStyle boldText()
{
    TextStyle style;
    style.bold = true;
    return style;
}

// Gives the component a look of its own, so that the tests can tell inherited values from those
// the cell view replaces. Only some cells have runs or styles, which leaves others to show the
// fallbacks.
Component tableComponent()
{
    Component component(ComponentKind::Table);
    component.alignment = QStringLiteral("right");
    component.responsiveText = true;
    component.color = QStringLiteral("#112233");
    SiteTable table;
    table.cells = {{"Name", "Price"}, {"Tea", "3"}, {"Coffee", "4"}};
    table.cellTextRuns = QMap<QString, TextRuns>{{"1:0", {TextRun{0, 3, boldText()}}}};
    table.cellStyles =
        QMap<QString, TableCellStyle>{{"2:1", TableCellStyle{{}, {}, {}, QStringLiteral("center")}},
                                      {"1:1", TableCellStyle{{}, {}, {}, QStringLiteral("top")}}};
    component.setTable(table);
    return component;
}

// Row 0 is viewed as a heading and later rows as text. Alignment has three outcomes: a cell
// without a style takes the component's "right", "center" is used as given, and the unknown "top"
// becomes "left" instead of falling back to "right".
TEST(TableCellsTest, CellViewCarriesTheCellsTextRunsAndLook)
{
    const Component table = tableComponent();

    const Component header = table.tableCell(0, 1);
    EXPECT_EQ(header.kind, ComponentKind::Heading);
    EXPECT_EQ(header.content, QStringLiteral("Price"));
    EXPECT_FALSE(header.textRuns.has_value());
    EXPECT_FALSE(header.tableData.has_value());
    EXPECT_EQ(header.id, table.id);
    EXPECT_EQ(header.color, table.color);
    EXPECT_EQ(header.responsiveText, false);
    EXPECT_EQ(header.alignment, QStringLiteral("right")) << "no cell style: the component's alignment";

    const Component tea = table.tableCell(1, 0);
    EXPECT_EQ(tea.kind, ComponentKind::Text);
    EXPECT_EQ(tea.content, QStringLiteral("Tea"));
    EXPECT_EQ(tea.textRuns, (TextRuns{{0, 3, boldText()}}));
    EXPECT_EQ(tea.styledRuns(), (TextRuns{{0, 3, boldText()}}));

    EXPECT_EQ(table.tableCell(2, 1).alignment, QStringLiteral("center"));
    EXPECT_EQ(table.tableCell(1, 1).alignment, QStringLiteral("left")) << "unknown alignment";

    // A position outside the table yields a view with empty content.
    const Component outside = table.tableCell(5, 0);
    EXPECT_EQ(outside.content, QString());
    EXPECT_FALSE(outside.tableData.has_value());
    EXPECT_EQ(table.tableCell(0, -1).content, QString());

    // Without a stored table the view reads from a default one, whose first header is "Column 1".
    Component noTable(ComponentKind::Table);
    EXPECT_EQ(noTable.tableCell(0, 0).content, QStringLiteral("Column 1"));
}

TEST(TableCellsTest, EditedCellWrittenBackChangesOnlyThatCell)
{
    Component component = tableComponent();
    const SiteTable before = component.table();

    Component cell = component.tableCell(2, 0);
    cell.content = QStringLiteral("Cocoa \U0001F36B");
    cell.formatText({0, 5}, [](TextStyle& style) { style.italic = true; });
    // The table is changed as a local copy, so the component sees the edit only after setTable.
    SiteTable table = component.table();
    table.setRichCell(2, 0, cell);
    component.setTable(table);

    SiteTable expected = before;
    expected.cells[2][0] = QStringLiteral("Cocoa \U0001F36B");
    TextStyle italic;
    italic.italic = true;
    expected.cellTextRuns->insert("2:0", TextRuns{{0, 5, italic}});
    EXPECT_EQ(component.table(), expected);
    // The new text has eight units, six for "Cocoa" and the space and two for the emoji, so three
    // remain after the italic five.
    EXPECT_EQ(component.tableCell(2, 0).styledRuns(), (TextRuns{{0, 5, italic}, {5, 3, TextStyle()}}));
}

// A present list is stored even when empty, while a cell without a list has its entry removed. The
// map itself stays present once its last entry is gone.
TEST(TableCellsTest, SetRichCellStoresPresentRunsOnly)
{
    Component cell(ComponentKind::Text);
    cell.content = QStringLiteral("x");

    SiteTable table;
    cell.textRuns = TextRuns();
    table.setRichCell(1, 1, cell);
    EXPECT_EQ(table.cellTextRuns, (QMap<QString, TextRuns>{{"1:1", {}}}));

    table.cellTextRuns->insert("0:0", TextRuns{{0, 1, boldText()}});
    cell.textRuns.reset();
    table.setRichCell(0, 0, cell);
    table.setRichCell(1, 1, cell);
    EXPECT_EQ(table.cellTextRuns, (QMap<QString, TextRuns>()));

    SiteTable fresh;
    fresh.setRichCell(0, 0, cell);
    EXPECT_EQ(fresh.cellTextRuns, (QMap<QString, TextRuns>())) << "present afterwards";

    const SiteTable before = fresh;
    cell.textRuns = TextRuns{{0, 1, boldText()}};
    // The cell now has runs, so a write to a position outside the table could not pass unnoticed.
    for (auto [r, c] : std::vector<std::pair<qint64, qint64>>{{3, 0}, {0, 3}, {-1, 0}, {0, -1}}) {
        fresh.setRichCell(r, c, cell);
        EXPECT_EQ(fresh, before) << r << ":" << c;
    }
}

} // namespace
} // namespace tovalen
