/*
 * Checks that the editor's selection stays consistent when the page, component, keyboard focus or
 * site content changes. Tests set one value in the editor state, or write or undo a site, and then
 * look at which related values were cleared, kept or reloaded. The recorded calls show when the
 * open undo group is closed, so their number and order matter as much as the final state. The last
 * part covers jumping to site issues, the conditions for a usable text selection, and the passing
 * of formatting commands to the focused text.
 */
#include "EditorTestSupport.h"

#include "common/UuidText.h"
#include "editor/TextFormattingTarget.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace tovalen {
namespace {

using test::EditorHarness;
using test::SampleEditorSite;

class SelectionUpkeep : public ::testing::Test
{
protected:
    // Inspector settings are cleared before and after each test, so that an expanded or collapsed
    // group does not carry over into another one. The calls made by showing the content are
    // dropped as well.
    void SetUp() override
    {
        test::clearInspectorSettings();
        harness.view->contentShown();
        harness.takeCalls();
    }
    void TearDown() override { test::clearInspectorSettings(); }

    // Selects the section before its component, as a section change would otherwise follow the
    // component's selection. The calls this causes are dropped, so tests count only their own.
    void selectHeading()
    {
        state().setSectionID(sample.homeFirstSection);
        state().setComponentID(sample.heading);
        harness.takeCalls();
    }
    EditorState& state() { return harness.state(); }

    // Declared before `harness`, which is built from its site.
    SampleEditorSite sample;
    EditorHarness harness{sample.site};
};

TEST_F(SelectionUpkeep, ChangingThePageClosesTheGroupAndClearsSectionAndComponent)
{
    selectHeading();
    state().setColorTarget(EditorColorTarget::Background);
    state().setPageID(sample.about);
    EXPECT_FALSE(state().sectionID());
    EXPECT_FALSE(state().componentID());
    // An open colour choice refers to something on the old page, so it must go together with the
    // selection.
    EXPECT_FALSE(state().colorTarget());
    // Page, then section, then component reaction, each closing the group first.
    EXPECT_EQ(harness.takeCalls(), QStringList({"endEditing", "endEditing", "endEditing"}));
}

TEST_F(SelectionUpkeep, ComponentChangeDropsATrackedTextSelectionOfAnotherComponent)
{
    selectHeading();
    state().setSelectedTextID(sample.heading);
    state().setSelectedTextRange(TextRange{1, 3});
    state().setAdjustingCropID(sample.heading);
    // Sets the component that is already selected, which must leave the tracked words alone. Only
    // the move to another component below clears the text ID, the range and the crop adjustment.
    state().setComponentID(sample.heading);
    EXPECT_EQ(state().selectedTextID(), sample.heading);

    state().setComponentID(sample.text);
    EXPECT_FALSE(state().selectedTextID());
    EXPECT_EQ(state().selectedTextRange(), TextRange());
    EXPECT_FALSE(state().adjustingCropID());
}

TEST_F(SelectionUpkeep, ATrackedSelectionOfTheNewComponentSurvives)
{
    // The words are recorded before their component is selected, as can happen when a click in the
    // text arrives first. The component change must clear only a text selection that belongs to
    // some other component.
    state().setSelectedTextID(sample.text);
    state().setSelectedTextRange(TextRange{0, 4});
    state().setSectionID(sample.homeFirstSection);
    state().setComponentID(sample.text);
    EXPECT_EQ(state().selectedTextID(), sample.text);
    EXPECT_EQ(state().selectedTextRange(), (TextRange{0, 4}));
}

TEST_F(SelectionUpkeep, UndoThatRemovesTheSelectedPageSelectsTheFirstPage)
{
    Website site = harness.site();
    Page added(QStringLiteral("Added"));
    site.pages.append(added);
    harness.view->write(site);
    state().setPageID(added.id);
    // Takes the added page away while it is selected, leaving the state with an ID that no page
    // has. The first page replaces it.
    harness.document.undo();
    EXPECT_EQ(state().pageID(), sample.home);
}

TEST_F(SelectionUpkeep, UndoThatBringsBackAnotherPageLeavesTheSelection)
{
    harness.view->saveName(EditorNameAction::Page, QStringLiteral("Temporary"));
    state().setPageID(sample.about);
    Website site = harness.site();
    // Removes the last page while the second one is selected. The undo then changes the list of
    // pages without affecting the selected one, so nothing may be reselected.
    site.pages.removeLast();
    harness.view->write(site);
    harness.document.undo();
    EXPECT_EQ(harness.site().pages.size(), 4);
    EXPECT_EQ(state().pageID(), sample.about);
}

TEST_F(SelectionUpkeep, RenamingAPageOrEditingContentKeepsTheSelection)
{
    selectHeading();
    Website site = harness.site();
    site.pages[0].title = QStringLiteral("Start");
    site.pages[0].sections[0].components[0].content = QStringLiteral("Changed");
    harness.view->writeWithKey(QStringLiteral("canvas-") + uuidText(sample.heading), site);
    EXPECT_EQ(state().pageID(), sample.home);
    EXPECT_EQ(state().sectionID(), sample.homeFirstSection);
    EXPECT_EQ(state().componentID(), sample.heading);
    // The key is set before the write and reset after it, and no "endEditing" appears: typing must
    // not close its own group, or each letter would become an undo step.
    EXPECT_EQ(harness.takeCalls(),
              QStringList({"key:canvas-" + uuidText(sample.heading), "write", "key:none"}));
}

// The key is a function because it contains component IDs, which are taken from the sample
// belonging to the running test.
struct FocusCase
{
    const char* name;
    std::function<QString(const SampleEditorSite&)> key;
    bool selectsText;
    QStringList calls;
};

class SelectionFocus : public SelectionUpkeep, public ::testing::WithParamInterface<FocusCase>
{};

TEST_P(SelectionFocus, FocusClosesTheGroupAndACanvasKeySelectsItsComponent)
{
    // The sole trigger of the test. Any section or component selected afterwards comes from
    // reading the key.
    state().setEditingField(GetParam().key(sample));
    if (GetParam().selectsText) {
        EXPECT_EQ(state().sectionID(), sample.homeFirstSection);
        EXPECT_EQ(state().componentID(), sample.text);
    } else {
        EXPECT_FALSE(state().sectionID());
        EXPECT_FALSE(state().componentID());
    }
    EXPECT_EQ(harness.takeCalls(), GetParam().calls);
}

const QStringList onlyClose = {"endEditing"};
// One call for the focus change, one for the section and one for the component it selects; each
// reaction closes the group by itself.
const QStringList closeAndSelect = {"endEditing", "endEditing", "endEditing"};

// Only "canvas-" followed by the ID of a component on the current page selects something, in upper
// or lower case. With a cell suffix such as "-0-1", an ID from another page or text that is no ID,
// the focus change merely closes the group.
INSTANTIATE_TEST_SUITE_P(
    Keys, SelectionFocus,
    ::testing::Values(
        FocusCase{"InspectorField",
                  [](const SampleEditorSite& s) -> QString { return "content-" + uuidText(s.text); }, false,
                  onlyClose},
        FocusCase{"CanvasText",
                  [](const SampleEditorSite& s) -> QString { return "canvas-" + uuidText(s.text); }, true,
                  closeAndSelect},
        FocusCase{"CanvasLowerCase",
                  [](const SampleEditorSite& s) -> QString { return "canvas-" + uuidText(s.text).toLower(); },
                  true, closeAndSelect},
        FocusCase{"CanvasCellKey",
                  [](const SampleEditorSite& s) -> QString { return "canvas-" + uuidText(s.text) + "-0-1"; },
                  false, onlyClose},
        FocusCase{"ComponentOfAnotherPage",
                  [](const SampleEditorSite& s) -> QString { return "canvas-" + uuidText(s.table); }, false,
                  onlyClose},
        FocusCase{"NotAnIdentifier",
                  [](const SampleEditorSite&) -> QString { return QStringLiteral("canvas-nothing"); }, false,
                  onlyClose}),
    [](const ::testing::TestParamInfo<FocusCase>& info) { return info.param.name; });

TEST_F(SelectionUpkeep, FocusLeavingAllFieldsStillClosesTheGroup)
{
    state().setEditingField(QStringLiteral("title"));
    // Drops the call from entering the field, so the single "endEditing" below belongs to leaving
    // it.
    harness.takeCalls();
    state().setEditingField(std::nullopt);
    EXPECT_EQ(harness.takeCalls(), QStringList({"endEditing"}));
}

TEST_F(SelectionUpkeep, TappingTheSharedFooterDeselectsAndOpensItsGroup)
{
    selectHeading();
    state().setColorTarget(EditorColorTarget::Component);
    // The group starts collapsed; otherwise the last check would pass without the tap opening
    // anything.
    harness.groups.setValue(InspectorGroupFlags::Flag::SharedInspectorExpanded, false);
    harness.view->selectSharedText();
    EXPECT_FALSE(state().sectionID());
    EXPECT_FALSE(state().componentID());
    EXPECT_FALSE(state().colorTarget());
    EXPECT_TRUE(harness.groups.value(InspectorGroupFlags::Flag::SharedInspectorExpanded));
}

// The selected words' values are always those of the words selected now: whichever
// way a selection is recorded, and after the site's typography changed their size.
TEST_F(SelectionUpkeep, TheSelectedWordsValuesFollowTheWordsSelectedNow)
{
    Website site = harness.site();
    Component& heading = site.pages[0].sections[0].components[0];
    // Both components follow the site's typography, so the sizes shown below come from the design
    // and not from a value of their own.
    heading.usesSiteFontSize = true;
    Component& text = site.pages[0].sections[0].components[1];
    text.usesSiteFontSize = true;
    SiteDesign design = site.styles();
    design.headingSize = 40;
    design.bodySize = 18;
    site.design = design;
    harness.view->write(site);
    selectHeading();
    state().setSelectedTextID(sample.heading);
    state().setSelectedTextRange(TextRange{0, 3});
    EXPECT_EQ(state().selectionSize(), 40);

    // The site's heading size changes under the selected words.
    design.headingSize = 52;
    site.design = design;
    harness.view->write(site);
    // The words were not selected again in between. The write alone has to refresh the shown size
    // from 40 to 52.
    EXPECT_EQ(state().selectionSize(), 52);

    // Words selected in another component show that component's size.
    state().setComponentID(sample.text);
    state().setSelectedTextID(sample.text);
    state().setSelectedTextRange(TextRange{0, 4});
    EXPECT_EQ(state().selectionSize(), 18);

    // A caret alone selects no words: what is shown stays.
    state().setSelectedTextRange(TextRange{2, 0});
    EXPECT_EQ(state().selectionSize(), 18);
}

TEST_F(SelectionUpkeep, PagesChangeReloadsTheTrackedTextFromTheComponentAsItIsNow)
{
    selectHeading();
    state().setSelectedTextID(sample.heading);
    state().setSelectedTextRange(TextRange{0, 3});
    QStringList reloads;
    QObject::connect(harness.view.get(), &EditorView::trackedTextChanged,
                     [&reloads](const Component& component, TextRange range) {
                         reloads.append(component.content + u'@' + QString::number(range.location) + u'+' +
                                        QString::number(range.length));
                     });
    Website site = harness.site();
    site.pages[0].sections[0].components[0].content = QStringLiteral("Hello again");
    harness.view->write(site);
    EXPECT_EQ(reloads, QStringList({"Hello again@0+3"}));

    // Undo reads it again too; a change with no tracked text selected does not.
    harness.document.undo();
    EXPECT_EQ(reloads, QStringList({"Hello again@0+3", "Welcome@0+3"}));
    // Selecting the text block clears the tracked words of the heading. The write that follows
    // changes the heading, but must not cause a third reload.
    state().setComponentID(sample.text);
    site = harness.site();
    site.pages[0].sections[0].components[0].content = QStringLiteral("No longer tracked");
    harness.view->write(site);
    EXPECT_EQ(reloads.size(), 2);
}

TEST_F(SelectionUpkeep, IssueOnTheSelectedPageIsSelectedAtOnce)
{
    SiteIssue issue;
    issue.id = QStringLiteral("x");
    issue.pageID = sample.home;
    issue.sectionID = sample.homeSecondSection;
    issue.componentID = sample.button;
    // Both views are open at the start, so the checks below show that opening an issue closes them
    // and returns to the canvas.
    state().setShowSiteCheck(true);
    state().setPreview(true);
    const QUuid tokenBefore = state().issueScrollToken();
    harness.view->openIssue(issue, EditorView::IssueSource::SiteCheck);
    EXPECT_EQ(state().componentID(), sample.button);
    EXPECT_FALSE(state().pendingIssue());
    EXPECT_FALSE(state().showSiteCheck());
    EXPECT_FALSE(state().preview());
    EXPECT_TRUE(state().showIssueBorders());
    // Directly after the call the token is still the old one; it changes only once the event loop
    // runs. `QTRY_VERIFY` processes events until that has happened.
    EXPECT_EQ(state().issueScrollToken(), tokenBefore);
    QTRY_VERIFY(state().issueScrollToken() != tokenBefore);
}

TEST_F(SelectionUpkeep, IssueOnAnotherPageIsSelectedWhenItsPageIsShown)
{
    SiteIssue issue;
    issue.pageID = sample.about;
    issue.sectionID = sample.aboutSection;
    issue.componentID = sample.table;
    // The cell is stored in the issue itself. It has to survive the page change and the selection
    // of the table, which happen before the cell is of use.
    issue.tableRow = 2;
    issue.tableColumn = 1;
    // Collapsed first, so that the final check proves the issue opened the group in which the
    // component is edited.
    harness.groups.setValue(InspectorGroupFlags::Flag::ComponentInspectorExpanded, false);
    state().setShowPublishReview(true);
    harness.view->openIssue(issue, EditorView::IssueSource::PublishSheet);
    EXPECT_EQ(state().pageID(), sample.about);
    EXPECT_EQ(state().sectionID(), sample.aboutSection);
    EXPECT_EQ(state().componentID(), sample.table);
    EXPECT_EQ(state().tableRow(), 2);
    EXPECT_EQ(state().tableColumn(), 1);
    EXPECT_FALSE(state().pendingIssue());
    EXPECT_FALSE(state().showPublishReview());
    EXPECT_TRUE(harness.groups.value(InspectorGroupFlags::Flag::ComponentInspectorExpanded));
}

TEST_F(SelectionUpkeep, APendingIssueWaitsForItsOwnPage)
{
    SiteIssue issue;
    issue.pageID = sample.about;
    state().setPendingIssue(issue);
    // Visiting a page that is not the issue's must keep it waiting. It is consumed only when its
    // own page is shown.
    state().setPageID(sample.contact);
    EXPECT_TRUE(state().pendingIssue());
    state().setPageID(sample.about);
    EXPECT_FALSE(state().pendingIssue());
}

struct TextSelectionCase
{
    const char* name;
    bool table;
    std::optional<QString> cell;
    qint64 length;
    qint64 row, column;
    // If false, the words are recorded for the heading while another component is selected.
    bool tracked;
    bool valid;
};

class ValidTextSelection : public ::testing::TestWithParam<TextSelectionCase>
{};

TEST_P(ValidTextSelection, NeedsARangeOfTheSelectedComponentAndItsCell)
{
    const SampleEditorSite sample;
    EditorHarness harness(sample.site);
    const TextSelectionCase& c = GetParam();
    EditorState& state = harness.state();
    const QUuid component = c.table ? sample.table : sample.text;
    state.setPageID(c.table ? sample.about : sample.home);
    state.setSectionID(c.table ? sample.aboutSection : sample.homeFirstSection);
    state.setComponentID(component);
    // Page, section and component are set first, because their changes clear a text selection that
    // belongs elsewhere.
    state.setSelectedTextID(c.tracked ? component : sample.heading);
    state.setSelectedTextRange(TextRange{1, c.length});
    state.setSelectedTextCell(c.cell);
    state.setTableRow(c.row);
    state.setTableColumn(c.column);
    EXPECT_EQ(harness.view->validTextSelection(), c.valid);
    // The formatting commands must be enabled in exactly the cases where the selection is valid,
    // so both are checked against the same value.
    EXPECT_EQ(harness.view->textFormattingActions().enabled, c.valid);
}

// A cell is written as row and column, so "2:0" matches row 2 and column 0. "OtherCell" swaps the
// two numbers and must fail, which catches a mix-up of their order. A table without a recorded
// cell is invalid even with a range, while a text block needs no cell.
INSTANTIATE_TEST_SUITE_P(
    Selections, ValidTextSelection,
    ::testing::Values(TextSelectionCase{"Range", false, std::nullopt, 3, 0, 0, true, true},
                      TextSelectionCase{"Caret", false, std::nullopt, 0, 0, 0, true, false},
                      TextSelectionCase{"OtherComponent", false, std::nullopt, 3, 0, 0, false, false},
                      TextSelectionCase{"SameCell", true, QStringLiteral("2:0"), 3, 2, 0, true, true},
                      TextSelectionCase{"CaretInCell", true, QStringLiteral("2:0"), 0, 2, 0, true, false},
                      TextSelectionCase{"OtherCell", true, QStringLiteral("2:0"), 3, 0, 2, true, false},
                      TextSelectionCase{"NoCell", true, std::nullopt, 3, 0, 0, true, false}),
    [](const ::testing::TestParamInfo<TextSelectionCase>& info) { return info.param.name; });

// Takes the place of the focused text and only keeps the flags it is asked to format, in the order
// of the requests.
class RecordingTarget : public TextFormattingTarget
{
public:
    QList<Flag> flags;
    void formatSelectionNow(Flag flag) override { flags.append(flag); }
};

TEST(TextFormattingActionsTest, ActOnTheFocusedCanvasTextOnly)
{
    EditorHarness harness;
    // Nobody focused: nothing happens, nothing is written.
    harness.view->textFormattingActions().bold();
    EXPECT_TRUE(harness.calls.isEmpty());

    RecordingTarget target;
    // The view asks this function for the focused text. The actions are fetched again afterwards,
    // since the earlier ones were obtained while no target was set.
    harness.view->setFindFormattingTarget([&target] { return &target; });
    const TextFormattingActions actions = harness.view->textFormattingActions();
    actions.bold();
    actions.italic();
    actions.underline();
    // The order is compared too, so a command wired to the wrong style value is noticed.
    EXPECT_EQ(target.flags, (QList<TextFormattingTarget::Flag>{&TextStyle::bold, &TextStyle::italic,
                                                               &TextStyle::underline}));
}

} // namespace
} // namespace tovalen
