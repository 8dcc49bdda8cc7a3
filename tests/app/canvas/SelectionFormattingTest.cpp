/*
 * Checks how the formatting shown for a text selection is loaded into the editor state from a
 * component, its text runs and the selected range. Each test puts known values into the state,
 * calls SelectionFormatting::load and reads back size, colour and the mixed flag. For tables, the
 * row and column held in the state decide which cell is meant, so they have to be set before the
 * call.
 */
#include "canvas/SelectionFormatting.h"
#include "../editor/EditorTestSupport.h"

#include <gtest/gtest.h>
#include <limits>

namespace tovalen {
namespace {

using test::EditorHarness;
using test::SampleEditorSite;

// Builds a run's style in which whatever is not given stays unset, so that the component's or
// site's value has to fill in. Passing {} skips an earlier argument: wordsStyle({}, {}, false)
// sets only bold.
TextStyle wordsStyle(std::optional<double> size, std::optional<QString> color = std::nullopt,
                     std::optional<bool> bold = std::nullopt, std::optional<bool> italic = std::nullopt)
{
    TextStyle style;
    style.fontSize = size;
    style.color = std::move(color);
    style.bold = bold;
    style.italic = italic;
    return style;
}

// Runs and ranges are given as start and length, over eight characters. In the colour case the
// range {2, 4} covers characters 2 to 5 and so crosses the border between the runs at 4. The
// second case ends at 4, which leaves out the 18 px run, and its two runs differ only in italic,
// which must not count as mixed.
TEST(SelectionFormatting, LoadsTheFirstRunsValuesAndWhetherTheSelectionIsMixed)
{
    SampleEditorSite sample;
    EditorHarness harness{sample.site};
    const Website& site = harness.site();
    // Taken from the sample's own heading, so the expected size follows the site's styles instead
    // of repeating a number.
    const double headingSize = site.textSize(site.pages[0].sections[0].components[0]);
    struct Case
    {
        const char* name;
        ComponentKind kind;
        TextRuns runs;
        TextRange range;
        double size;
        QString color;
        bool mixed;
    };
    // The colour expected wherever a run sets none of its own.
    const QString ink = QStringLiteral("#243042");
    const QList<Case> cases = {
        {"24 px bold, then 18 px plain",
         ComponentKind::Text,
         {{0, 4, wordsStyle(24, {}, true)}, {4, 4, wordsStyle(18)}},
         {0, 8},
         24,
         ink,
         true},
        {"only the bold words, italic or not",
         ComponentKind::Text,
         {{0, 2, wordsStyle(24, {}, true, true)}, {2, 2, wordsStyle(24, {}, true)}, {4, 4, wordsStyle(18)}},
         {0, 4},
         24,
         ink,
         false},
        {"colours differing in case only",
         ComponentKind::Text,
         {{0, 4, wordsStyle({}, u"#2563eb"_qs)}, {4, 4, wordsStyle({}, u"#2563EB"_qs)}},
         {2, 4},
         site.textSize(Component(ComponentKind::Text)),
         u"#2563eb"_qs,
         false},
        {"unsized heading words show the heading's size",
         ComponentKind::Heading,
         {{0, 4, wordsStyle({}, {}, false)}},
         {1, 2},
         headingSize,
         ink,
         false},
        {"a size that is not a number",
         ComponentKind::Text,
         {{0, 8, wordsStyle(std::numeric_limits<double>::quiet_NaN())}},
         {0, 2},
         std::numeric_limits<double>::quiet_NaN(),
         ink,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Component component(c.kind);
        component.content = QStringLiteral("abcdefgh");
        component.textRuns = c.runs;
        // Starts from the opposite of the expected flag, so a load that left it untouched would
        // fail.
        harness.state().setSelectionHasMixedStyle(!c.mixed);
        SelectionFormatting::load(harness.state(), site, component, c.range);
        // NaN is unequal to everything, itself included, so EXPECT_DOUBLE_EQ could not pass here.
        // The same case expects the mixed flag although there is just one run.
        if (std::isnan(c.size))
            EXPECT_TRUE(std::isnan(harness.state().selectionSize()));
        else
            EXPECT_DOUBLE_EQ(harness.state().selectionSize(), c.size);
        EXPECT_EQ(harness.state().selectionColor(), c.color);
        EXPECT_EQ(harness.state().selectionHasMixedStyle(), c.mixed);
    }
}

TEST(SelectionFormatting, ACollapsedSelectionOnlyClearsTheMixedFlag)
{
    SampleEditorSite sample;
    EditorHarness harness{sample.site};
    // 31 differs from the run's 40, so its survival shows that a range of length 0 loads no size;
    // only the flag, set to true here, has to change.
    harness.state().setSelectionSize(31);
    harness.state().setSelectionHasMixedStyle(true);
    Component component(ComponentKind::Text);
    component.content = QStringLiteral("abcd");
    component.textRuns = TextRuns{{0, 4, wordsStyle(40)}};
    SelectionFormatting::load(harness.state(), harness.site(), component, TextRange{2, 0});
    EXPECT_FALSE(harness.state().selectionHasMixedStyle());
    EXPECT_EQ(harness.state().selectionSize(), 31);
}

TEST(SelectionFormatting, TableWordsShowTheSelectedCellAtTheTablesSize)
{
    SampleEditorSite sample;
    EditorHarness harness{sample.site};
    Component stored(ComponentKind::Table);
    // The cells are edited in a separate table value and take effect in the component only through
    // setTable.
    SiteTable cells = stored.table();
    cells.setCell(1, 0, QStringLiteral("cell words"));
    cells.setCell(1, 1, QStringLiteral("other"));
    stored.setTable(cells);
    const Component* table = &stored;
    // Must precede both calls below, which find the cell through the state. Its neighbour in the
    // same row holds other words, so a wrong column would give different content.
    harness.state().setTableRow(1);
    harness.state().setTableColumn(0);
    const Component cell = SelectionFormatting::selectedContent(*table, harness.site(), harness.state());
    EXPECT_EQ(cell.content, table->tableCell(1, 0).content);
    // Guards the comparison above, which two empty texts would also satisfy, and makes sure that
    // the range {0, 1} has a character to cover.
    ASSERT_FALSE(cell.content.isEmpty());
    SelectionFormatting::load(harness.state(), harness.site(), *table, TextRange{0, 1});
    EXPECT_DOUBLE_EQ(harness.state().selectionSize(), harness.site().textSize(*table));
}

} // namespace
} // namespace tovalen
