/*
 * Applies a palette colour to a colour target and looks at what the website, the undo steps and
 * the call log hold afterwards. A table drives the main test: select() puts the editor in a row's
 * state, activeColor() must give the row's earlier colour, and after applyPaletteColor() a reader
 * fetches the stored field straight from the website. Rows without an earlier colour expect the
 * write to do nothing. The tests after the table use the same sample site and cover defaults
 * created by a first write, undo, and a cell outside the table.
 */
#include "inspector/ColorTargets.h"
#include "InspectorTestSupport.h"

#include <gtest/gtest.h>

namespace tovalen::test {
namespace {

using Target = EditorColorTarget;
using Reader = std::function<QString(EditorHarness&, const ColorTargetSite&)>;

// One row: the editor state to set up, the colour expected before the write and the way to read
// the result. The table is built before any fixture exists, so a row can hold no id of the sample
// site.
struct TargetCase
{
    const char* name;
    Target target;
    bool selectSection;
    // Names the component by its member in the sample, and select() looks the id up there. Null
    // leaves no component selected.
    QUuid ColorTargetSite::*component;
    qint64 row, column;
    bool textSelected;
    // Empty means that the target has no colour in this state, which also makes the test expect
    // that a write changes nothing.
    std::optional<QString> before;
    // Left empty in the rows without an earlier colour. Calling an empty std::function throws, so
    // such a row must not get as far as the stored check.
    Reader stored;
};

QString tableOf(const Website& site, const QUuid& id, QString SiteTable::*field)
{
    return componentWithID(site, id).table().*field;
}

// The field pointer is captured by value because the reader stays in the table long after this
// call has returned.
Reader tableField(QString SiteTable::*field)
{
    return [field](EditorHarness& h, const ColorTargetSite& s) { return tableOf(h.site(), s.table, field); };
}

// Gives "none" where the cell has no value of its own, so a write that missed the cell fails the
// comparison instead of reading an empty optional.
Reader cellField(qint64 row, qint64 column, std::optional<QString> TableCellStyle::*field)
{
    return [=](EditorHarness& h, const ColorTargetSite& s) {
        return (componentWithID(h.site(), s.table).table().cellStyle(row, column).*field).value_or("none");
    };
}

Reader componentColor(QUuid ColorTargetSite::*component)
{
    return [component](EditorHarness& h, const ColorTargetSite& s) {
        return componentWithID(h.site(), s.*component).color;
    };
}

// Takes a getter of the shared content and a field of the style it returns, so the navigation,
// header and footer rows can share one reader.
Reader sharedField(SharedTextStyle (SharedSiteContent::*style)() const, QString SharedTextStyle::*field)
{
    return [=](EditorHarness& h, const ColorTargetSite&) { return (h.site().shared().*style)().*field; };
}

// The table below copies these strings while it is initialised. Objects of one source file are
// initialised from top to bottom, so they have to stay above it.
const QString ink = QStringLiteral("#243042");
const QString white = QStringLiteral("#FFFFFF");
const QString grey = QStringLiteral("#9CA3AF");
const QString headerGrey = QStringLiteral("#E5E7EB");
constexpr auto none = std::nullopt;

// Every target, applied and not, with the field it writes.
const TargetCase targetCases[] = {
    {"overlay", Target::SectionOverlay, true, nullptr, 0, 0, false, "#000000",
     [](EditorHarness& h, const ColorTargetSite&) {
         return onlySection(h.site()).overlayColor.value_or("none");
     }},
    {"overlayWithoutSection", Target::SectionOverlay, false, nullptr, 0, 0, false, none, {}},
    {"outsideBorder", Target::TableOutside, true, &ColorTargetSite::table, 0, 0, false, grey,
     [](EditorHarness& h, const ColorTargetSite& s) {
         return componentWithID(h.site(), s.table).table().outsideBorderColor.value_or("none");
     }},
    {"outsideBorderNeedsTable", Target::TableOutside, true, &ColorTargetSite::heading, 0, 0, false, none, {}},
    {"headerCellBackground", Target::CellBackground, true, &ColorTargetSite::table, 0, 1, false, headerGrey,
     cellField(0, 1, &TableCellStyle::background)},
    {"bodyCellBackground", Target::CellBackground, true, &ColorTargetSite::table, 1, 1, false, white,
     cellField(1, 1, &TableCellStyle::background)},
    {"cellBackgroundBelowTable",
     Target::CellBackground,
     true,
     &ColorTargetSite::table,
     2,
     0,
     false,
     none,
     {}},
    {"cellBorder", Target::CellBorder, true, &ColorTargetSite::table, 1, 2, false, grey,
     cellField(1, 2, &TableCellStyle::borderColor)},
    {"cellBorderRightOfTable", Target::CellBorder, true, &ColorTargetSite::table, 0, 3, false, none, {}},
    {"tableBackground", Target::TableBackground, true, &ColorTargetSite::table, 0, 0, false, white,
     tableField(&SiteTable::background)},
    {"tableBackgroundNeedsTable",
     Target::TableBackground,
     true,
     &ColorTargetSite::button,
     0,
     0,
     false,
     none,
     {}},
    {"tableHeader", Target::TableHeader, true, &ColorTargetSite::table, 0, 0, false, headerGrey,
     tableField(&SiteTable::headerBackground)},
    {"tableBorder", Target::TableBorder, true, &ColorTargetSite::table, 0, 0, false, grey,
     tableField(&SiteTable::borderColor)},
    {"caption", Target::Caption, true, &ColorTargetSite::captionedImage, 0, 0, false, ink,
     componentColor(&ColorTargetSite::captionedImage)},
    {"captionOfSpaces", Target::Caption, true, &ColorTargetSite::plainImage, 0, 0, false, none, {}},
    {"button", Target::ButtonBackground, true, &ColorTargetSite::button, 0, 0, false, "#2563EB",
     [](EditorHarness& h, const ColorTargetSite& s) {
         return componentWithID(h.site(), s.button).buttonAppearance().background;
     }},
    {"buttonNeedsButton", Target::ButtonBackground, true, &ColorTargetSite::heading, 0, 0, false, none, {}},
    {"navigationText", Target::NavigationText, false, nullptr, 0, 0, false, ink,
     sharedField(&SharedSiteContent::navigationAppearance, &SharedTextStyle::color)},
    {"navigationBackground", Target::NavigationBackground, false, nullptr, 0, 0, false, white,
     sharedField(&SharedSiteContent::navigationAppearance, &SharedTextStyle::background)},
    {"siteBackground", Target::SiteBackground, false, nullptr, 0, 0, false, white,
     [](EditorHarness& h, const ColorTargetSite&) { return h.site().styles().background(); }},
    {"sectionBackground", Target::Background, true, nullptr, 0, 0, false, "#111111",
     [](EditorHarness& h, const ColorTargetSite&) {
         return h.site().sectionBackground(onlySection(h.site()));
     }},
    {"sectionBackgroundWithoutSection", Target::Background, false, nullptr, 0, 0, false, none, {}},
    {"headingText", Target::Component, true, &ColorTargetSite::heading, 0, 0, false, ink,
     componentColor(&ColorTargetSite::heading)},
    {"dividerLine", Target::Component, true, &ColorTargetSite::divider, 0, 0, false, ink,
     componentColor(&ColorTargetSite::divider)},
    {"imageHasNoTextColor", Target::Component, true, &ColorTargetSite::captionedImage, 0, 0, false, none, {}},
    {"componentWithoutComponent", Target::Component, true, nullptr, 0, 0, false, none, {}},
    {"selectedText", Target::Selection, true, &ColorTargetSite::heading, 0, 0, true, ink,
     [](EditorHarness& h, const ColorTargetSite& s) {
         // The selected words themselves, and no other.
         const TextRuns runs = componentWithID(h.site(), s.heading).textRuns.value_or(TextRuns());
         // The selection is three characters from position 0. A heading without runs, one coloured
         // over its whole length or one with a second run gives "other runs", which cannot equal
         // the applied colour.
         return runs.size() == 1 && runs[0].location == 0 && runs[0].length == 3
                    ? runs[0].style.color.value_or("")
                    : QStringLiteral("other runs");
     }},
    {"noSelectedText", Target::Selection, true, &ColorTargetSite::heading, 0, 0, false, none, {}},
    {"headerText", Target::HeaderText, false, nullptr, 0, 0, false, ink,
     sharedField(&SharedSiteContent::headerAppearance, &SharedTextStyle::color)},
    {"headerBackground", Target::HeaderBackground, false, nullptr, 0, 0, false, white,
     sharedField(&SharedSiteContent::headerAppearance, &SharedTextStyle::background)},
    {"footerText", Target::FooterText, false, nullptr, 0, 0, false, ink,
     sharedField(&SharedSiteContent::footerAppearance, &SharedTextStyle::color)},
    {"footerBackground", Target::FooterBackground, false, nullptr, 0, 0, false, white,
     sharedField(&SharedSiteContent::footerAppearance, &SharedTextStyle::background)},
};

// The members depend on each other in this order: the harness is built from the sample's site and
// the targets from the harness's view. Moving one up would use an object that is not constructed
// yet.
class ColorTargetTable : public testing::TestWithParam<TargetCase>
{
protected:
    ColorTargetSite sample;
    EditorHarness harness{sample.site};
    ColorTargets targets{*harness.view};

    // Brings the editor into the state of one row. The row and column are set for all targets,
    // also for those that have no use for a cell.
    void select(const TargetCase& c)
    {
        EditorState& state = harness.state();
        state.setPageID(sample.page);
        state.setSectionID(c.selectSection ? std::optional(sample.section) : std::nullopt);
        state.setComponentID(c.component ? std::optional(sample.*c.component) : std::nullopt);
        state.setTableRow(c.row);
        state.setTableColumn(c.column);
        // A row with selected text must name a component, since its id is read through the member
        // pointer here without a null check. The selection colour set here is the colour that the
        // row expects before the write.
        if (c.textSelected) {
            state.setSelectionColor(ink);
            state.setSelectedTextID(sample.*c.component);
            state.setSelectedTextRange({0, 3});
        }
        state.setColorTarget(c.target);
        // Empties the log, so that the calls read later come from applying the colour and not from
        // this setup.
        harness.takeCalls();
    }
};

TEST_P(ColorTargetTable, ReadsAndWritesItsOwnField)
{
    const TargetCase& c = GetParam();
    select(c);
    // Stops the row here on a mismatch, because the same expected value decides below which
    // outcome is checked.
    ASSERT_EQ(targets.activeColor(), c.before);
    const Website before = harness.site();
    const qsizetype steps = harness.undoSteps();

    targets.applyPaletteColor(QStringLiteral("#123456"));

    // The website must compare equal as a whole and the log must be empty, so even an "endEditing"
    // without a write fails. The return also keeps the empty reader from being called.
    if (!c.before) {
        EXPECT_EQ(harness.site(), before);
        EXPECT_TRUE(harness.takeCalls().isEmpty()) << "no write and the undo group stays open";
        return;
    }
    EXPECT_EQ(c.stored(harness, sample), QStringLiteral("#123456"));
    // The reader above goes round ColorTargets, this check goes through it. Together they catch a
    // target that reads and writes the same wrong field, which would still agree with itself.
    EXPECT_EQ(targets.activeColor(), QStringLiteral("#123456"));
    // Taking the log empties it, so the checks below share this one copy.
    const QStringList calls = harness.takeCalls();
    ASSERT_FALSE(calls.isEmpty());
    // Editing has to end before the write, so that the colour does not join the undo step of text
    // being typed.
    EXPECT_EQ(calls.first(), QStringLiteral("endEditing"));
    EXPECT_EQ(calls.count(QStringLiteral("write")), 1);
    EXPECT_EQ(harness.undoSteps(), steps + 1);
    EXPECT_FALSE(calls.contains(QStringLiteral("key:none"))) << "colours carry no undo key";
}

// The row names become part of the test names, so they must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(AllTargets, ColorTargetTable, testing::ValuesIn(targetCases),
                         [](const testing::TestParamInfo<TargetCase>& info) { return info.param.name; });

// Needs the same member order as the table's fixture but selects nothing. A test for a section or
// a cell sets the page and section itself before it applies a colour.
class ColorTargetWrites : public testing::Test
{
protected:
    ColorTargetSite sample;
    EditorHarness harness{sample.site};
    ColorTargets targets{*harness.view};
};

// Compares the whole design with a default one that differs in its background alone, so a write
// that stored other values beside it fails. The assertion first makes sure that there was no
// design to start from.
TEST_F(ColorTargetWrites, SiteBackgroundWithoutDesignStoresTheDefaultDesignCarryingIt)
{
    ASSERT_FALSE(harness.site().design);
    targets.choose(Target::SiteBackground);
    targets.applyPaletteColor(QStringLiteral("#2563EB"));
    SiteDesign expected;
    expected.setBackground(QStringLiteral("#2563EB"));
    EXPECT_EQ(harness.site().design, expected);
}

// The header style is compared whole, and the navigation style must stay empty: writing one shared
// style may not store defaults for another.
TEST_F(ColorTargetWrites, HeaderTextWithoutSharedContentStoresTheDefaultsCarryingIt)
{
    targets.choose(Target::HeaderText);
    targets.applyPaletteColor(QStringLiteral("#ABCDEF"));
    SharedTextStyle expected;
    expected.color = QStringLiteral("#ABCDEF");
    EXPECT_EQ(harness.site().shared().headerStyle, expected);
    EXPECT_FALSE(harness.site().shared().navigationStyle);
}

TEST_F(ColorTargetWrites, ChoosingATargetWritesNothingAndKeepsTheUndoGroupOpen)
{
    targets.choose(Target::SiteBackground);
    EXPECT_EQ(harness.state().colorTarget(), Target::SiteBackground);
    EXPECT_TRUE(harness.takeCalls().isEmpty());
}

// The colour and the flag have to change in one write. With two writes, one undo would bring back
// #111111 without the flag, or the flag without the colour.
TEST_F(ColorTargetWrites, SectionBackgroundIsOneUndoStepRestoringColourAndFlagTogether)
{
    Website site = harness.site();
    // The section keeps its own #111111 beneath the flag, so the active colour reads white now and
    // #2563EB once the write has cleared the flag.
    site.pages[0].sections[0].usesSiteBackground = true;
    harness.document.edit(site);
    harness.state().setPageID(sample.page);
    harness.state().setSectionID(sample.section);
    harness.state().setColorTarget(Target::Background);
    ASSERT_EQ(targets.activeColor(), white) << "the site background shows through";
    // Counted after the setup edit, which would otherwise be taken for a step of the colour.
    const qsizetype steps = harness.undoSteps();

    targets.applyPaletteColor(QStringLiteral("#2563EB"));
    EXPECT_EQ(harness.undoSteps(), steps + 1);
    EXPECT_EQ(onlySection(harness.site()).usesSiteBackground, false);
    EXPECT_EQ(targets.activeColor(), QStringLiteral("#2563EB"));

    harness.document.undo();
    EXPECT_EQ(onlySection(harness.site()).usesSiteBackground, true);
    EXPECT_EQ(onlySection(harness.site()).background, QStringLiteral("#111111"));
}

// Applies a colour to cell (1, 0) and then another with row 5 selected. The table ends before row
// 2, so the second colour must leave no entry behind, neither for row 5 nor in place of the first.
TEST_F(ColorTargetWrites, ACellStyleIsStoredOnlyForACellInsideTheTable)
{
    harness.state().setPageID(sample.page);
    harness.state().setSectionID(sample.section);
    harness.state().setComponentID(sample.table);
    harness.state().setTableRow(1);
    harness.state().setTableColumn(0);
    harness.state().setColorTarget(Target::CellBackground);
    targets.applyPaletteColor(QStringLiteral("#2563EB"));
    harness.state().setTableRow(5);
    targets.applyPaletteColor(QStringLiteral("#DC2626"));

    const auto styles = componentWithID(harness.site(), sample.table).table().cellStyles;
    ASSERT_TRUE(styles);
    EXPECT_EQ(styles->keys(), QStringList{SiteTable::cellKey(1, 0)});
    // A style with nothing but its background set: the border colour of the cell must stay unset
    // instead of being filled in with what the table shows.
    TableCellStyle expected;
    expected.background = QStringLiteral("#2563EB");
    EXPECT_EQ(styles->value(SiteTable::cellKey(1, 0)), expected);
}

} // namespace
} // namespace tovalen::test
