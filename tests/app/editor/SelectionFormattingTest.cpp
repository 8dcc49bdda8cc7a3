/*
 * Checks how formatting of selected words is read into the editor state and written back to the
 * site. One group of tests loads size, colour and the mixed flag from text runs; another selects
 * words through a shared fixture, runs one operation and compares the stored runs, the recorded
 * calls and the undo steps. Runs and ranges are both given as a start and a length. An unset style
 * value means that the component's own default applies, which is why the expected results depend
 * on the kind of component and on the table row.
 */
#include "editor/SelectionFormatting.h"
#include "EditorTestSupport.h"
#include "render/PageFileNames.h"

#include <gtest/gtest.h>
#include <limits>

namespace tovalen {
namespace {

using test::EditorHarness;
using test::SampleEditorSite;

// Arguments left out stay unset in the style, which differs from an explicit false: an unset bold
// inherits the component's default, while false overrides it.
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

TEST(SelectionFormatting, LoadsTheFirstRunsValuesAndWhetherTheSelectionIsMixed)
{
    SampleEditorSite sample;
    EditorHarness harness{sample.site};
    const Website& site = harness.site();
    // Taken from the sample's stored heading rather than written as a number, so the case follows
    // the site's design.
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
    // The colour expected wherever the first selected run has no colour of its own.
    const QString ink = QStringLiteral("#243042");
    // The shown values come from the first run the range touches, and the flag tells whether the
    // rest differs. In the first case {0, 8} covers a 24 px and an 18 px run, so 24 is shown as
    // mixed. In the second, {0, 4} stops before the 18 px run, and the italic difference inside it
    // does not count. The colour case selects characters 2 to 5, across both runs, and compares
    // the colours without regard to letter case.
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
        // Starts from the opposite of the expected flag, so a load that leaves the flag alone
        // fails in every case.
        harness.state().setSelectionHasMixedStyle(!c.mixed);
        SelectionFormatting::load(harness.state(), site, component, c.range);
        // NaN compares unequal to itself, so an equality check could not pass even when the right
        // value was loaded. The same case expects the mixed flag although only a single run is
        // touched.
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
    harness.state().setSelectionSize(31);
    harness.state().setSelectionHasMixedStyle(true);
    Component component(ComponentKind::Text);
    component.content = QStringLiteral("abcd");
    component.textRuns = TextRuns{{0, 4, wordsStyle(40)}};
    // A range of length 0 at position 2 lies inside the 40 px run, yet the size stays at the 31
    // set above: a caret selects no words whose values could be shown.
    SelectionFormatting::load(harness.state(), harness.site(), component, TextRange{2, 0});
    EXPECT_FALSE(harness.state().selectionHasMixedStyle());
    EXPECT_EQ(harness.state().selectionSize(), 31);
}

TEST(SelectionFormatting, TableWordsShowTheSelectedCellAtTheTablesSize)
{
    SampleEditorSite sample;
    EditorHarness harness{sample.site};
    Component stored(ComponentKind::Table);
    SiteTable cells = stored.table();
    // Two neighbouring cells get different words, so picking the wrong column would show in the
    // comparison.
    cells.setCell(1, 0, QStringLiteral("cell words"));
    cells.setCell(1, 1, QStringLiteral("other"));
    stored.setTable(cells);
    const Component* table = &stored;
    // Row and column live in the editor state and have to be set first, because they alone tell
    // `selectedContent` which cell of the table is meant.
    harness.state().setTableRow(1);
    harness.state().setTableColumn(0);
    const Component cell = SelectionFormatting::selectedContent(*table, harness.site(), harness.state());
    EXPECT_EQ(cell.content, table->tableCell(1, 0).content);
    ASSERT_FALSE(cell.content.isEmpty());
    SelectionFormatting::load(harness.state(), harness.site(), *table, TextRange{0, 1});
    // The cell has no size of its own here, so the size shown is the one the site gives the whole
    // table.
    EXPECT_DOUBLE_EQ(harness.state().selectionSize(), harness.site().textSize(*table));
}

} // namespace
} // namespace tovalen

namespace tovalen {
namespace {

using test::EditorHarness;
using test::SampleEditorSite;

// Created once and shared, since styles are compared by value: a new identifier for each call
// would make two otherwise equal linked styles differ.
const QUuid linkedWordsPage = QUuid::createUuid();

// Sets each of the link's values, so a test can see whether an operation drops one of them.
// Leaving `underline` unset is a case of its own, because linked words count as underlined by
// default.
TextStyle linkedStyle(std::optional<bool> underline = std::nullopt)
{
    TextStyle style;
    style.link = QStringLiteral("https://example.com");
    style.targetPageID = linkedWordsPage;
    style.opensInNewTab = true;
    style.underline = underline;
    return style;
}

// Takes a pointer to a member, so one helper serves bold, italic and underline alike.
TextStyle flagStyle(std::optional<bool> TextStyle::*flag, bool value)
{
    TextStyle style;
    style.*flag = value;
    return style;
}

TextStyle sizedStyle(double size)
{
    TextStyle style;
    style.fontSize = size;
    return style;
}

// The sample home page's heading or text block with given words and runs, and
// words of it selected on the canvas.
class SelectedWordsFormatting : public ::testing::Test
{
protected:
    // Stores the words through a normal write and then selects them. The order matters: changing
    // the page or component can clear the section, the component or the recorded text selection,
    // so the word range is set last. The call log is emptied at the end, so a test sees only the
    // calls of its own operation.
    void selectWords(const QUuid& component, const QString& content, std::optional<TextRuns> runs,
                     TextRange range)
    {
        Website site = harness.site();
        for (Component& stored : site.pages[0].sections[0].components) {
            if (stored.id == component) {
                stored.content = content;
                stored.textRuns = std::move(runs);
            }
        }
        harness.view->write(site);
        // Moves the harness clock on, keeping the preparing write apart in time from the step
        // under test.
        harness.now += 5;
        EditorState& state = harness.state();
        state.setPageID(sample.home);
        state.setSectionID(sample.homeFirstSection);
        state.setComponentID(component);
        state.setSelectedTextID(component);
        state.setSelectedTextRange(range);
        harness.takeCalls();
    }

    // Looks only in the first section of the first page, where both the heading and the text block
    // are. The reference points into the harness's current site, so read it again after each
    // write. An unknown ID throws, which ends the test instead of comparing a wrong component.
    const Component& stored(const QUuid& id) const
    {
        for (const Component& component : harness.site().pages[0].sections[0].components) {
            if (component.id == id)
                return component;
        }
        throw std::runtime_error("no such component");
    }

    // Must be declared before `harness`, whose initializer reads its site; members are initialized
    // in declaration order.
    SampleEditorSite sample;
    EditorHarness harness{sample.site};
};

TEST_F(SelectedWordsFormatting, EachOperationChangesOnlyTheSelectedWordsAsOneStep)
{
    using Operation = std::function<void(EditorView&)>;
    struct Case
    {
        const char* name;
        bool heading;
        std::optional<TextRuns> runs;
        TextRange range;
        Operation operation;
        std::optional<TextRuns> expected;
    };
    const auto toggle = [](SelectionFormatting::Flag flag, bool defaultValue) -> Operation {
        return [flag, defaultValue](EditorView& view) {
            SelectionFormatting::toggleSelection(view, flag, defaultValue);
        };
    };
    // Mirrors the order in use: the size is first put into the state, and the operation then reads
    // it from there.
    const auto size = [](double value) -> Operation {
        return [value](EditorView& view) {
            view.state().setSelectionSize(value);
            SelectionFormatting::applySelectionSize(view);
        };
    };
    // The default is asked for when the operation runs, not when the table is built, because it
    // depends on the component selected at that moment.
    const Operation boldOfTheComponent = [](EditorView& view) {
        SelectionFormatting::toggleSelection(view, &TextStyle::bold,
                                             SelectionFormatting::boldByDefault(view));
    };
    TextStyle linkedOnly = linkedStyle();
    // Carries the link values plus underline, bold, size and colour, so clearing has something to
    // remove from each of them. What should remain equals `linkedOnly`.
    TextStyle linkedAndBold = linkedStyle(true);
    linkedAndBold.bold = true;
    linkedAndBold.fontSize = 30;
    linkedAndBold.color = QStringLiteral("#FF0000");
    // Toggling compares the selected words with the default for absent values. A heading is bold
    // by default, so its first toggle stores false; a text block stores true. With characters 0 to
    // 3 bold and {2, 4} selected, characters 4 and 5 are not bold, so all four become bold. The
    // old run is cut at 2, and the three resulting runs stay separate although their styles are
    // equal. Sizes are held between 12 and 96: 8 becomes 12, 200 becomes 96, and NaN falls back to
    // 18.
    const QList<Case> cases = {
        {"bold in a heading without bold values turns it off",
         true,
         std::nullopt,
         {1, 3},
         boldOfTheComponent,
         TextRuns{{1, 3, flagStyle(&TextStyle::bold, false)}}},
        {"bold in a text block turns it on",
         false,
         std::nullopt,
         {1, 3},
         boldOfTheComponent,
         TextRuns{{1, 3, flagStyle(&TextStyle::bold, true)}}},
        {"one word bold and one not: on for the whole selection",
         false,
         TextRuns{{0, 4, flagStyle(&TextStyle::bold, true)}},
         {2, 4},
         toggle(&TextStyle::bold, false),
         TextRuns{{0, 2, flagStyle(&TextStyle::bold, true)},
                  {2, 2, flagStyle(&TextStyle::bold, true)},
                  {4, 2, flagStyle(&TextStyle::bold, true)}}},
        {"underline of linked words without a value counts as on",
         false,
         TextRuns{{0, 4, linkedOnly}},
         {0, 4},
         toggle(&TextStyle::underline, false),
         TextRuns{{0, 4, linkedStyle(false)}}},
        {"italic counts absent as off",
         true,
         std::nullopt,
         {0, 2},
         toggle(&TextStyle::italic, false),
         TextRuns{{0, 2, flagStyle(&TextStyle::italic, true)}}},
        {"size below the range", false, std::nullopt, {0, 4}, size(8), TextRuns{{0, 4, sizedStyle(12)}}},
        {"size above the range", false, std::nullopt, {0, 4}, size(200), TextRuns{{0, 4, sizedStyle(96)}}},
        {"size that is not a number",
         false,
         std::nullopt,
         {0, 4},
         size(std::numeric_limits<double>::quiet_NaN()),
         TextRuns{{0, 4, sizedStyle(18)}}},
        {"clearing keeps the link, its page and new tab",
         false,
         TextRuns{{0, 6, linkedAndBold}},
         {0, 6},
         [](EditorView& view) { SelectionFormatting::clearSelectionStyling(view); },
         TextRuns{{0, 6, linkedOnly}}},
        {"colour",
         false,
         std::nullopt,
         {3, 2},
         [](EditorView& view) {
             SelectionFormatting::formatSelection(view,
                                                  [](TextStyle& style) { style.color = u"#00FF00"_qs; });
         },
         TextRuns{{3, 2, wordsStyle({}, u"#00FF00"_qs)}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QUuid id = c.heading ? sample.heading : sample.text;
        selectWords(id, QStringLiteral("abcdefgh"), c.runs, c.range);
        // Counted after the selection is prepared, because that preparation writes to the site as
        // well.
        const qsizetype steps = harness.undoSteps();
        c.operation(*harness.view);
        EXPECT_EQ(stored(id).content, QStringLiteral("abcdefgh"));
        EXPECT_EQ(stored(id).textRuns, c.expected);
        // Formatting closes any open typing step and writes without a key, so successive
        // operations are not merged into one undo step.
        EXPECT_EQ(harness.takeCalls(), QStringList({"endEditing", "write"})) << "one write, no key";
        EXPECT_EQ(harness.undoSteps(), steps + 1);
    }
}

TEST_F(SelectedWordsFormatting, NothingIsWrittenWithoutAValidSelection)
{
    QStringList calls;
    const auto bold = [this, &calls] {
        // Drops the calls caused by changing the selection, so `calls` collects only what the
        // toggle itself does.
        harness.takeCalls();
        SelectionFormatting::toggleSelection(*harness.view, &TextStyle::bold, false);
        calls += harness.takeCalls();
    };
    // Three selections that must be ignored: a caret without length, a range recorded for a
    // component other than the selected one, and a range whose component is not in the selected
    // section.
    selectWords(sample.text, QStringLiteral("abcd"), std::nullopt, TextRange{1, 0});
    bold();
    harness.state().setSelectedTextRange(TextRange{1, 2});
    harness.state().setSelectedTextID(sample.heading);
    bold();
    harness.state().setSelectedTextID(sample.text);
    harness.state().setSectionID(sample.homeSecondSection);
    bold();
    EXPECT_TRUE(calls.isEmpty()) << "neither a write nor the end of the typing's step";
    EXPECT_EQ(stored(sample.text).textRuns, std::nullopt);
}

TEST_F(SelectedWordsFormatting, TypingBeforeFormattingStaysAStepOfItsOwn)
{
    selectWords(sample.text, QStringLiteral("abcd"), std::nullopt, TextRange{0, 2});
    const qsizetype steps = harness.undoSteps();
    Website typed = harness.site();
    typed.pages[0].sections[0].components[1].content = QStringLiteral("abcdx");
    harness.view->writeWithKey(QStringLiteral("canvas-typing"), typed);
    // Only a tenth of a second passes between the steps, so they must be kept apart by closing the
    // step rather than by elapsed time.
    harness.now += 0.1;
    SelectionFormatting::toggleSelection(*harness.view, &TextStyle::italic, false);
    harness.now += 0.1;
    SelectionFormatting::toggleSelection(*harness.view, &TextStyle::italic, false);
    // One step for the typing and one for each toggle. The two undos below take back both toggles
    // and must leave the typed "x" in place.
    EXPECT_EQ(harness.undoSteps(), steps + 3);
    harness.document.undo();
    harness.document.undo();
    EXPECT_EQ(stored(sample.text).content, QStringLiteral("abcdx"));
    EXPECT_EQ(stored(sample.text).textRuns, std::nullopt);
}

TEST_F(SelectedWordsFormatting, ATableCellsFormattingChangesOnlyItsRuns)
{
    Website site = harness.site();
    Component& table = site.pages[1].sections[0].components[0];
    SiteTable cells = table.table();
    cells.setCell(1, 0, QStringLiteral("left words"));
    cells.setCell(1, 1, QStringLiteral("right words"));
    // The neighbouring cell starts with italic runs, so the later checks can tell whether
    // formatting one cell disturbs the runs of another.
    cells.cellTextRuns = QMap<QString, TextRuns>{
        {SiteTable::cellKey(1, 1), TextRuns{{0, 5, flagStyle(&TextStyle::italic, true)}}}};
    table.setTable(cells);
    harness.view->write(site);
    EditorState& state = harness.state();
    state.setPageID(sample.about);
    state.setSectionID(sample.aboutSection);
    state.setComponentID(sample.table);
    state.setTableRow(1);
    state.setTableColumn(0);
    state.setSelectedTextID(sample.table);
    state.setSelectedTextRange(TextRange{0, 4});
    // The recorded words are in row 1, column 1, while the selected cell is row 1, column 0. The
    // first toggle must therefore change nothing.
    state.setSelectedTextCell(QStringLiteral("1:1"));
    // Returns a copy, so `before` keeps the table as it was even after later writes.
    const auto storedTable = [this] { return harness.site().pages[1].sections[0].components[0]; };
    const Component before = storedTable();

    SelectionFormatting::toggleSelection(*harness.view, &TextStyle::bold,
                                         SelectionFormatting::boldByDefault(*harness.view));
    EXPECT_EQ(storedTable(), before) << "the recorded selection is in another cell";

    state.setSelectedTextCell(QStringLiteral("1:0"));
    SelectionFormatting::toggleSelection(*harness.view, &TextStyle::bold,
                                         SelectionFormatting::boldByDefault(*harness.view));
    EXPECT_EQ(storedTable().tableCell(1, 0).textRuns, (TextRuns{{0, 4, flagStyle(&TextStyle::bold, true)}}));
    EXPECT_EQ(storedTable().tableCell(1, 1).textRuns, before.tableCell(1, 1).textRuns);
    EXPECT_EQ(storedTable().tableCell(1, 0).content, QStringLiteral("left words"));

    // The header row counts absent bold as on.
    state.setTableRow(0);
    // Both the selected row and the recorded cell move to the header, since the two have to agree
    // for the selection to count.
    state.setSelectedTextCell(QStringLiteral("0:0"));
    EXPECT_TRUE(SelectionFormatting::boldByDefault(*harness.view));
}

TEST_F(SelectedWordsFormatting, ShownValuesFollowEveryChangeOfTheWords)
{
    selectWords(sample.text, QStringLiteral("abcd"), std::nullopt, TextRange{0, 2});
    harness.state().setSelectionSize(40);
    SelectionFormatting::applySelectionSize(*harness.view);
    harness.state().setSelectionSize(10);
    harness.document.undo();
    EXPECT_EQ(harness.state().selectionSize(), harness.site().textSize(stored(sample.text)))
        << "undo shows the words' size again";
    harness.document.redo();
    EXPECT_EQ(harness.state().selectionSize(), 40);
}

TEST(SelectionLink, IsValidForAnExistingPageOrAWebOrMailAddress)
{
    SampleEditorSite sample;
    EditorHarness harness{sample.site};
    struct Case
    {
        QString link;
        std::optional<QUuid> page;
        bool valid;
    };
    const QList<Case> cases = {
        {u"https://example.com"_qs, std::nullopt, true},
        {u"  http://example.com/a  "_qs, std::nullopt, true},
        {u"mailto:someone@example.com"_qs, std::nullopt, true},
        {u"example.com"_qs, std::nullopt, false},
        {u"https://"_qs, std::nullopt, false},
        {u""_qs, std::nullopt, false},
        {u""_qs, sample.about, true},
        {u"not an address"_qs, sample.about, true},
        {u"https://example.com"_qs, QUuid::createUuid(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link.toStdString());
        harness.state().setSelectionLink(c.link);
        harness.state().setSelectionLinkPage(c.page);
        EXPECT_EQ(SelectionFormatting::validSelectionLink(harness.state(), PageFileNames(harness.site())), c.valid);
    }
}

} // namespace
} // namespace tovalen
