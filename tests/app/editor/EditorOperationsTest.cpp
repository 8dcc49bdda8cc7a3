/*
 * Drives the editor view through a harness that records calls, counts undo steps and answers
 * dialogs, and checks what reaches the site, the selection and the messages. Undo grouping comes
 * first, then page operations, drops, toolbar actions, naming, publishing and export. Many tests
 * are tables of cases: a struct holds the input and the expected result, and one parameterised
 * body runs them. Calling contentShown selects the first page, so tests that skip it start without
 * a page unless they set one. Recorded calls pile up until takeCalls empties them, so it is called
 * just before the operation under test.
 */
#include "EditorTestSupport.h"

#include "common/UuidText.h"
#include "editor/SharedSiteCheck.h"

#include <QTemporaryDir>
#include <QTest>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>

namespace tovalen {
namespace {

using test::EditorHarness;
using test::SampleEditorSite;

using test::pageTitles;

// ---- Which operations close the open group first ----

struct SequenceCase
{
    // Becomes part of the test's name, so it has to be unique in the table and made of letters,
    // digits or underscores.
    const char* name;
    // May be left empty, in which case the state after contentShown is used as it is.
    std::function<void(EditorHarness&, const SampleEditorSite&)> setUp;
    std::function<void(EditorHarness&, const SampleEditorSite&)> operation;
    // The exact calls of the operation, in order, without those of the preparation.
    QStringList calls;
    // With a slider's gesture group open and one change recorded in it.
    qsizetype undoSteps;
};

class EditorOperationSequence : public ::testing::TestWithParam<SequenceCase>
{};

// Tells by the undo count whether an operation closed the slider's group before it wrote. A write
// into the open group leaves the count at 1, and a write after the group was closed makes it 2.
TEST_P(EditorOperationSequence, CallsAndUndoSteps)
{
    const SampleEditorSite sample;
    EditorHarness harness(sample.site);
    QTemporaryDir exportParent;
    // Differs from the sample's own preferences, so the export case has something to write.
    harness.dialogs.exportOptionsAnswer = ImageExportOptions(true, 1600, 0.9);
    harness.dialogs.exportFolderAnswer = exportParent.path();
    harness.view->contentShown();
    // An empty std::function converts to false; calling it would throw.
    if (GetParam().setUp)
        GetParam().setUp(harness, sample);

    // Opens the group and leaves it open, as if the slider were still held while the operation
    // runs.
    harness.view->gesture(true);
    Website slid = harness.site();
    slid.contentWidth = 900;
    harness.view->write(slid);
    // The expected counts in the table start from this one step, so there is no point in going on
    // without it.
    ASSERT_EQ(harness.undoSteps(), 1);
    harness.takeCalls();

    GetParam().operation(harness, sample);
    EXPECT_EQ(harness.takeCalls(), GetParam().calls);
    EXPECT_EQ(harness.undoSteps(), GetParam().undoSteps);
}

// The writes of one undo step stay one step whatever they select between them (a
// table cell selects its table before it writes); an operation that ends editing
// after the step starts a new one.
TEST(EditorUndoStep, WritesInsideOneStepAreOneUndoStepWhateverTheySelect)
{
    struct Case
    {
        const char* name;
        // Runs between the two writes, while both levels of the step are open.
        std::function<void(EditorHarness&, const SampleEditorSite&)> between;
    };
    const Case cases[] = {
        {"nothing selected between", [](EditorHarness&, const SampleEditorSite&) {}},
        {"another component selected",
         [](EditorHarness& h, const SampleEditorSite& s) {
             h.state().setSectionID(s.homeFirstSection);
             h.state().setComponentID(s.text);
         }},
        {"another section selected",
         [](EditorHarness& h, const SampleEditorSite& s) { h.state().setSectionID(s.homeSecondSection); }},
        {"an editing field taken", [](EditorHarness& h, const SampleEditorSite&) {
             // Taking a field for editing must not split the step either.
             h.state().setEditingField(QStringLiteral("some-field"));
         }},
        {"editing ended outright", [](EditorHarness& h, const SampleEditorSite&) { h.view->endEditing(); }},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // A new harness for each row, so the counts below start from zero.
        const SampleEditorSite sample;
        EditorHarness harness(sample.site);
        harness.view->contentShown();
        harness.state().setSectionID(sample.homeFirstSection);
        harness.state().setComponentID(sample.heading);
        harness.view->beginUndoStep();
        // Nested, as a drop inside another step would be: only the outer end closes it.
        harness.view->beginUndoStep();
        Website first = harness.site();
        first.pages[0].sections[0].components[0].content = QStringLiteral("Taken out");
        harness.view->write(first);
        row.between(harness, sample);
        // Read again after the first write, so the second one keeps "Taken out" and adds to it.
        Website second = harness.site();
        second.pages[0].sections[0].components[1].content = QStringLiteral("Put in");
        harness.view->write(second);
        harness.view->endUndoStep();
        // The inner end has run, but the outer step is still open, so nothing has been split off.
        EXPECT_EQ(harness.undoSteps(), 1);
        harness.view->endUndoStep();
        EXPECT_EQ(harness.undoSteps(), 1) << "one step";
        // The step is closed: the next write is a step of its own.
        Website third = harness.site();
        third.contentWidth = 900;
        harness.view->write(third);
        EXPECT_EQ(harness.undoSteps(), 2);
    }
}

// Without this no section is selected after contentShown, and adding a component takes the other
// path, which first makes a section.
const auto selectHomeFirstSection = [](EditorHarness& h, const SampleEditorSite& s) {
    h.state().setSectionID(s.homeFirstSection);
};

// A leading "endEditing" closes the slider's group, so the write after it is step 2. A trailing
// one comes after the write and leaves the count alone, as in DeletePage, which stays at 1.
// PublishWebsite closes the group but writes nothing, so it also stays at 1.
// OpenBrowserPreviewWithoutPage has a selected id that belongs to no page and must leave the group
// untouched.
INSTANTIATE_TEST_SUITE_P(
    Operations, EditorOperationSequence,
    ::testing::Values(
        SequenceCase{"DuplicatePage",
                     {},
                     [](EditorHarness& h, const SampleEditorSite& s) { h.view->duplicatePage(s.home); },
                     {"endEditing", "write", "endEditing"},
                     2},
        SequenceCase{"DropPage",
                     {},
                     [](EditorHarness& h, const SampleEditorSite& s) {
                         h.view->reorderDrop({h.view->dragToken("page", s.contact)}, "page", s.home,
                                             std::nullopt);
                     },
                     {"endEditing", "write", "endEditing"},
                     2},
        SequenceCase{"DropSection",
                     {},
                     [](EditorHarness& h, const SampleEditorSite& s) {
                         // Works because contentShown has selected the home page; a section is
                         // only moved within the page on show.
                         h.view->reorderDrop({h.view->dragToken("section", s.homeSecondSection)}, "section",
                                             s.homeFirstSection, std::nullopt);
                     },
                     {"endEditing", "write", "endEditing"},
                     2},
        SequenceCase{"DropComponent",
                     {},
                     [](EditorHarness& h, const SampleEditorSite& s) {
                         // Ends with two "endEditing" calls where the other drops have one. This
                         // drop selects the section as well as the component, and neither was
                         // selected before.
                         h.view->reorderDrop({h.view->dragToken("component", s.text)}, "component", s.heading,
                                             s.homeFirstSection);
                     },
                     {"endEditing", "write", "endEditing", "endEditing"},
                     2},
        SequenceCase{"SavePublishingConnection",
                     {},
                     [](EditorHarness& h, const SampleEditorSite&) {
                         // Saves the connection exactly as the setup offers it, and that still
                         // counts as a write.
                         h.view->savePublishingConnection(h.view->connectionForSetup());
                     },
                     {"endEditing", "write", "endEditing"},
                     2},
        SequenceCase{"ExportWithNewOptions",
                     {},
                     [](EditorHarness& h, const SampleEditorSite&) { h.view->exportSite(); },
                     {"endEditing", "write", "endEditing"},
                     2},
        SequenceCase{"MovePageDown",
                     {},
                     [](EditorHarness& h, const SampleEditorSite&) { h.view->movePage(1); },
                     {"write"},
                     1},
        SequenceCase{"DeletePage",
                     {},
                     [](EditorHarness& h, const SampleEditorSite&) { h.view->deletePage(); },
                     {"write", "endEditing"},
                     1},
        SequenceCase{"MovePageRows",
                     {},
                     [](EditorHarness& h, const SampleEditorSite&) { h.view->movePageRows({0}, 2); },
                     {"write"},
                     1},
        SequenceCase{"AddSection",
                     {},
                     [](EditorHarness& h, const SampleEditorSite&) { h.view->addSection(); },
                     {"write", "endEditing"},
                     1},
        SequenceCase{
            "AddComponentIntoSection",
            selectHomeFirstSection,
            [](EditorHarness& h, const SampleEditorSite&) { h.view->addComponent(ComponentKind::Text); },
            {"write", "endEditing"},
            1},
        // The section made to hold the component and the component are one step of their own.
        SequenceCase{
            "AddComponentWithoutSection",
            {},
            [](EditorHarness& h, const SampleEditorSite&) { h.view->addComponent(ComponentKind::Image); },
            {"gesture:begin", "write", "write", "gesture:end"},
            2},
        SequenceCase{"RenameWebsite",
                     {},
                     [](EditorHarness& h, const SampleEditorSite&) {
                         // The new title joins the slider's group: there is no "endEditing", and
                         // the count stays at 1.
                         h.view->saveName(EditorNameAction::Site, "New");
                     },
                     {"write"},
                     1},
        SequenceCase{"AddPage",
                     {},
                     [](EditorHarness& h, const SampleEditorSite&) {
                         // Unlike the rename, this also selects the new page, and editing ends
                         // after the write.
                         h.view->saveName(EditorNameAction::Page, "New");
                     },
                     {"write", "endEditing"},
                     1},
        SequenceCase{"PublishWebsite",
                     {},
                     [](EditorHarness& h, const SampleEditorSite&) { h.view->publishWebsite(); },
                     {"endEditing"},
                     1},
        SequenceCase{
            "OpenBrowserPreviewWithoutPage",
            [](EditorHarness& h, const SampleEditorSite&) { h.state().setPageID(QUuid::createUuid()); },
            [](EditorHarness& h, const SampleEditorSite&) { h.view->openBrowserPreview(); },
            {},
            1}),
    [](const ::testing::TestParamInfo<SequenceCase>& info) { return info.param.name; });

TEST(EditorUndoKeys, AKeyedWriteMergesWithinASecondAndTheKeyIsClearedEvenOnAThrow)
{
    EditorHarness harness;
    // Builds on the site as it is at the moment of the call, so each title goes on top of the
    // earlier writes.
    const auto titled = [&harness](const QString& title) {
        Website site = harness.site();
        site.title = title;
        return site;
    };
    harness.view->writeWithKey(QStringLiteral("title"), titled("A"));
    // The harness's own clock, in seconds. Moving it by hand makes the merging testable without
    // waiting.
    harness.now += 0.5;
    harness.view->writeWithKey(QStringLiteral("title"), titled("AB"));
    EXPECT_EQ(harness.undoSteps(), 1);
    // The third write comes 1.5 seconds after the second, beyond the one second for merging, so
    // the same key starts a second step.
    harness.now += 1.5;
    harness.view->writeWithKey(QStringLiteral("title"), titled("ABC"));
    EXPECT_EQ(harness.undoSteps(), 2);

    harness.takeCalls();
    // Makes the next write throw, to show that the key is taken away on the way out as well.
    harness.failNextWrite = true;
    EXPECT_THROW(harness.view->writeWithKey(QStringLiteral("title"), titled("ABCD")), std::runtime_error);
    EXPECT_EQ(harness.takeCalls(), QStringList({"key:title", "write", "key:none"}));
    // A key left behind would still be in force for a later write that has nothing to do with the
    // title.
    EXPECT_FALSE(harness.document.editingKey());
}

// ---- Page operations ----

struct DeleteCase
{
    const char* name;
    int pageCount;
    int selected;
    QStringList titlesAfter;
    // An index into the pages that remain. Deleting index 1 of three keeps 1, now page "3";
    // deleting index 2 leaves no page there, so it falls back to 1.
    int selectedAfter;
};

class EditorDeletePage : public ::testing::TestWithParam<DeleteCase>
{};

TEST_P(EditorDeletePage, SelectsTheFollowingOrTheNewLastPage)
{
    Website site;
    // A new Website already has a page, which would upset the numbered titles and the counts.
    site.pages.clear();
    for (int i = 0; i < GetParam().pageCount; ++i)
        site.pages.append(Page(QString::number(i + 1)));
    EditorHarness harness(site);
    harness.state().setPageID(site.pages[GetParam().selected].id);
    harness.view->deletePage();
    EXPECT_EQ(pageTitles(harness.site()), GetParam().titlesAfter);
    EXPECT_EQ(harness.state().pageID(), harness.site().pages[GetParam().selectedAfter].id);
    // The only page is never deleted, and the refused attempt leaves no undo step.
    EXPECT_EQ(harness.undoSteps(), GetParam().pageCount > 1 ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Pages, EditorDeletePage,
                         ::testing::Values(DeleteCase{"Last", 3, 2, {"1", "2"}, 1},
                                           DeleteCase{"First", 3, 0, {"2", "3"}, 0},
                                           DeleteCase{"Middle", 3, 1, {"1", "3"}, 1},
                                           DeleteCase{"OnlyPage", 1, 0, {"1"}, 0}),
                         [](const ::testing::TestParamInfo<DeleteCase>& info) { return info.param.name; });

TEST(EditorPageOperations, DeleteAndMoveWithoutSelectionDoNothing)
{
    // Built without contentShown, so no page is selected and both operations must return before
    // they record a call.
    EditorHarness harness;
    harness.view->deletePage();
    harness.view->movePage(1);
    EXPECT_TRUE(harness.calls.isEmpty());
}

struct MoveCase
{
    int selected;
    // -1 moves the page up and 1 moves it down. At either end the move is ignored and the order
    // stays as it was.
    int offset;
    QStringList titlesAfter;
};

class EditorMovePage : public ::testing::TestWithParam<MoveCase>
{};

TEST_P(EditorMovePage, SwapsWithTheNeighbourAndKeepsTheSelection)
{
    const SampleEditorSite sample;
    EditorHarness harness(sample.site);
    const QUuid selected = sample.site.pages[GetParam().selected].id;
    harness.state().setPageID(selected);
    harness.view->movePage(GetParam().offset);
    EXPECT_EQ(pageTitles(harness.site()), GetParam().titlesAfter);
    // The selection follows the page's id and not its position, so it survives the swap.
    EXPECT_EQ(harness.state().pageID(), selected);
}

// The cases carry no name, so the test framework numbers them.
INSTANTIATE_TEST_SUITE_P(Moves, EditorMovePage,
                         ::testing::Values(MoveCase{0, -1, {"Home", "About", "Contact"}},
                                           MoveCase{0, 1, {"About", "Home", "Contact"}},
                                           MoveCase{2, -1, {"Home", "Contact", "About"}},
                                           MoveCase{2, 1, {"Home", "About", "Contact"}}));

struct RowMoveCase
{
    QList<int> rows;
    // Counted in the list before anything is taken out, from 0 up to the number of pages, which
    // means the end. Moving row 0 to 2 puts A before C and gives B, A, C, D, so A ends up at index
    // 1.
    int destination;
    QStringList titlesAfter;
};

class EditorMovePageRows : public ::testing::TestWithParam<RowMoveCase>
{};

TEST_P(EditorMovePageRows, RowsLandBeforeTheDestinationRow)
{
    Website site;
    site.pages = {Page("A"), Page("B"), Page("C"), Page("D")};
    EditorHarness harness(site);
    // Selects B, whose row changes in several cases, such as from 1 to 0 in the first, while its
    // id stays selected.
    harness.state().setPageID(site.pages[1].id);
    harness.view->movePageRows(GetParam().rows, GetParam().destination);
    EXPECT_EQ(pageTitles(harness.site()), GetParam().titlesAfter);
    EXPECT_EQ(harness.state().pageID(), site.pages[1].id);
}

// Rows moved together keep their order: rows 0 and 2 sent to 4 give B, D, A, C. With rows 1 and 3
// sent to 1, B stays and D closes up behind it. A row sent to its own place changes nothing.
INSTANTIATE_TEST_SUITE_P(Rows, EditorMovePageRows,
                         ::testing::Values(RowMoveCase{{0}, 2, {"B", "A", "C", "D"}},
                                           RowMoveCase{{0}, 4, {"B", "C", "D", "A"}},
                                           RowMoveCase{{3}, 0, {"D", "A", "B", "C"}},
                                           RowMoveCase{{0, 2}, 4, {"B", "D", "A", "C"}},
                                           RowMoveCase{{1, 3}, 1, {"A", "B", "D", "C"}},
                                           RowMoveCase{{2}, 2, {"A", "B", "C", "D"}}));

TEST(EditorPageOperations, DuplicateSelectsTheCopyRightAfterItsPage)
{
    const SampleEditorSite sample;
    EditorHarness harness(sample.site);
    harness.state().setPageID(sample.home);
    harness.view->duplicatePage(sample.home);
    EXPECT_EQ(pageTitles(harness.site()), QStringList({"Home", "Home Copy", "About", "Contact"}));
    EXPECT_EQ(harness.state().pageID(), harness.site().pages[1].id);

    harness.takeCalls();
    // An id that no page has: editing is still ended, but nothing is written.
    harness.view->duplicatePage(QUuid::createUuid());
    EXPECT_EQ(harness.takeCalls(), QStringList({"endEditing"}));
}

// ---- Drops ----

struct DropCase
{
    const char* name;
    // Needs the view because a token carries the identity of the window that made it.
    std::function<QStringList(EditorView&, const SampleEditorSite&)> items;
    QString kind;
    std::function<QUuid(const SampleEditorSite&)> target;
    // The section that holds the target. A component drop needs it, while page and section drops
    // leave it empty.
    std::function<std::optional<QUuid>(const SampleEditorSite&)> parent;
    bool accepted;
};

class EditorReorderDrop : public ::testing::TestWithParam<DropCase>
{};

// A refused drop must have no effect at all, not even an ended edit, so the checks have to come
// before the "endEditing" that an accepted drop starts with.
TEST_P(EditorReorderDrop, TakesOnlyOneTokenOfThisWindowAndKind)
{
    const SampleEditorSite sample;
    EditorHarness harness(sample.site);
    harness.view->contentShown();
    const Website before = harness.site();
    harness.takeCalls();
    const DropCase& c = GetParam();
    EXPECT_EQ(
        harness.view->reorderDrop(c.items(*harness.view, sample), c.kind, c.target(sample), c.parent(sample)),
        c.accepted);
    if (!c.accepted) {
        EXPECT_EQ(harness.site(), before);
        EXPECT_TRUE(harness.calls.isEmpty());
    } else {
        // Comparing with the site from before is enough here; the order after a drop is checked
        // further down.
        EXPECT_NE(harness.site(), before);
    }
}

const auto noParent = [](const SampleEditorSite&) { return std::optional<QUuid>(); };
const auto targetHome = [](const SampleEditorSite& s) { return s.home; };

// The first row is a good drop, and most others spoil one thing about such a drop, so a failing
// row points to the check that is gone.
INSTANTIATE_TEST_SUITE_P(
    Drops, EditorReorderDrop,
    ::testing::Values(
        DropCase{"ValidPage",
                 [](EditorView& v, const SampleEditorSite& s) {
                     return QStringList{v.dragToken("page", s.contact)};
                 },
                 "page", targetHome, noParent, true},
        DropCase{"TwoItems",
                 [](EditorView& v, const SampleEditorSite& s) {
                     // Each token would be accepted alone; it is the number of items that is
                     // refused.
                     return QStringList{v.dragToken("page", s.contact), v.dragToken("page", s.about)};
                 },
                 "page", targetHome, noParent, false},
        DropCase{"NoItems", [](EditorView&, const SampleEditorSite&) { return QStringList(); }, "page",
                 targetHome, noParent, false},
        DropCase{"OtherWindow",
                 [](EditorView&, const SampleEditorSite& s) {
                     // Written out by hand with a random window id, since the view only makes
                     // tokens for its own window. The page id in it is a real one.
                     return QStringList{"tovalen:" + uuidText(QUuid::createUuid()) +
                                        ":page:" + uuidText(s.contact)};
                 },
                 "page", targetHome, noParent, false},
        DropCase{"OtherKind",
                 [](EditorView& v, const SampleEditorSite& s) {
                     // The id belongs to a real page, so only the kind inside the token disagrees
                     // with the kind of the drop.
                     return QStringList{v.dragToken("section", s.contact)};
                 },
                 "page", targetHome, noParent, false},
        DropCase{"PlainText", [](EditorView&, const SampleEditorSite&) { return QStringList{"Contact"}; },
                 "page", targetHome, noParent, false},
        DropCase{"BrokenIdentifier",
                 [](EditorView& v, const SampleEditorSite& s) {
                     // One digit too many at the end makes the id unreadable, although the start
                     // of the token is right.
                     return QStringList{v.dragToken("page", s.contact) + "0"};
                 },
                 "page", targetHome, noParent, false},
        DropCase{
            "OwnRow",
            [](EditorView& v, const SampleEditorSite& s) { return QStringList{v.dragToken("page", s.home)}; },
            "page", targetHome, noParent, false},
        DropCase{"UnknownKind",
                 [](EditorView& v, const SampleEditorSite& s) {
                     // Token and drop agree on the kind here, so the refusal has to come from the
                     // kind itself.
                     return QStringList{v.dragToken("site", s.contact)};
                 },
                 "site", targetHome, noParent, false},
        DropCase{"SectionOfAnotherPage",
                 [](EditorView& v, const SampleEditorSite& s) {
                     // A real section, but on a page that is not selected, so it cannot be placed
                     // among the home page's sections.
                     return QStringList{v.dragToken("section", s.aboutSection)};
                 },
                 "section", [](const SampleEditorSite& s) { return s.homeFirstSection; }, noParent, false},
        DropCase{"ComponentOfAnotherSection",
                 [](EditorView& v, const SampleEditorSite& s) {
                     // The button sits in the second section of the home page, while the parent
                     // given is the first.
                     return QStringList{v.dragToken("component", s.button)};
                 },
                 "component", [](const SampleEditorSite& s) { return s.heading; },
                 [](const SampleEditorSite& s) { return std::optional<QUuid>(s.homeFirstSection); }, false},
        DropCase{"ComponentWithoutParent",
                 [](EditorView& v, const SampleEditorSite& s) {
                     // The same drop is accepted when the section is passed along, so the empty
                     // parent alone is what refuses it.
                     return QStringList{v.dragToken("component", s.text)};
                 },
                 "component", [](const SampleEditorSite& s) { return s.heading; }, noParent, false}),
    [](const ::testing::TestParamInfo<DropCase>& info) { return info.param.name; });

TEST(EditorReorderDropSelection, EachKindSelectsWhatMoved)
{
    const SampleEditorSite sample;
    EditorHarness harness(sample.site);
    harness.view->contentShown();
    EditorView& view = *harness.view;

    ASSERT_TRUE(
        view.reorderDrop({view.dragToken("page", sample.contact)}, "page", sample.home, std::nullopt));
    EXPECT_EQ(pageTitles(harness.site()), QStringList({"Contact", "Home", "About"}));
    EXPECT_EQ(harness.state().pageID(), sample.contact);

    // The page drop selected Contact, so Home is selected again before its sections can be moved.
    // The heading is selected too, to show that a section drop clears the selected component.
    harness.state().setPageID(sample.home);
    harness.state().setSectionID(sample.homeFirstSection);
    harness.state().setComponentID(sample.heading);
    ASSERT_TRUE(view.reorderDrop({view.dragToken("section", sample.homeSecondSection)}, "section",
                                 sample.homeFirstSection, std::nullopt));
    // Home is at index 1 now, because Contact was dropped in front of it.
    EXPECT_EQ(harness.site().pages[1].sections.first().id, sample.homeSecondSection);
    EXPECT_EQ(harness.state().sectionID(), sample.homeSecondSection);
    EXPECT_FALSE(harness.state().componentID());

    ASSERT_TRUE(view.reorderDrop({view.dragToken("component", sample.text)}, "component", sample.heading,
                                 sample.homeFirstSection));
    // The first section has become the second, so its components are found at index 1. The
    // selection also has to move back to it from the section dropped before.
    EXPECT_EQ(harness.site().pages[1].sections[1].components.first().id, sample.text);
    EXPECT_EQ(harness.state().sectionID(), sample.homeFirstSection);
    EXPECT_EQ(harness.state().componentID(), sample.text);
}

// ---- Toolbar operations ----

TEST(EditorToolbarOperations, AddComponentWithoutSectionAddsOneAndSelectsTheComponent)
{
    const SampleEditorSite sample;
    EditorHarness harness(sample.site);
    // Contact has no sections, so one has to be made before the button has a place to go.
    harness.state().setPageID(sample.contact);
    harness.state().setPreview(true);
    harness.view->addComponent(ComponentKind::Button);
    const Page& contact = harness.site().pages[2];
    // Both sizes are asserted because the lines below index into the lists.
    ASSERT_EQ(contact.sections.size(), 1);
    ASSERT_EQ(contact.sections[0].components.size(), 1);
    EXPECT_EQ(contact.sections[0].components[0].kind, ComponentKind::Button);
    EXPECT_EQ(harness.state().sectionID(), contact.sections[0].id);
    EXPECT_EQ(harness.state().componentID(), contact.sections[0].components[0].id);
    // Adding leaves the preview, which was switched on above.
    EXPECT_FALSE(harness.state().preview());
}

TEST(EditorToolbarOperations, AddSectionAndComponentNeedAPage)
{
    // Without a selected page there is nowhere to put a section, so neither call may write.
    EditorHarness harness;
    harness.view->addSection();
    harness.view->addComponent(ComponentKind::Text);
    EXPECT_TRUE(harness.calls.isEmpty());
}

TEST(EditorToolbarOperations, CheckWebsiteTurnsBordersOnAndTheyStayOn)
{
    const SampleEditorSite sample;
    EditorHarness harness(sample.site);
    // The window's one check, whose findings the borders show once it has ended.
    SharedSiteCheck check(*harness.view);
    // Gives an empty set while there are no findings, so it can be polled before the check has
    // ended.
    const auto bordered = [&check] {
        return check.findings() ? EditorView::componentIDsOf(*check.findings()) : QSet<QUuid>();
    };
    EXPECT_FALSE(check.findings().has_value()) << "nothing checks while nothing shows";
    harness.view->checkWebsite();
    EXPECT_TRUE(harness.state().showSiteCheck());
    // Closing the list of results must leave the borders on; they are a state of their own.
    harness.state().setShowSiteCheck(false);
    EXPECT_TRUE(harness.state().showIssueBorders());
    // The sample's button has no destination.
    EXPECT_TRUE(QTest::qWaitFor([&] { return bordered().contains(sample.button); }, 20000));

    Website fixed = harness.site();
    // Gives the button a destination, which removes the cause of its finding.
    fixed.pages[0].sections[1].components[0].link = QStringLiteral("https://example.com");
    harness.view->write(fixed);
    // Relies on the write dropping the old findings. If they stayed, the wait would end at once
    // and the button would still have its border.
    EXPECT_TRUE(QTest::qWaitFor([&] { return check.findings().has_value(); }, 20000));
    EXPECT_FALSE(bordered().contains(sample.button));
}

// ---- Name sheet saves ----

TEST(EditorNameSaves, AddPageAppendsAndSelectsItAndRenameWritesEvenUnchanged)
{
    EditorHarness harness;
    harness.state().setNaming(EditorNameAction::Page);
    harness.view->saveName(EditorNameAction::Page, QStringLiteral("Blog"));
    EXPECT_EQ(harness.site().pages.last().title, QStringLiteral("Blog"));
    EXPECT_TRUE(harness.site().pages.last().sections.isEmpty());
    EXPECT_EQ(harness.state().pageID(), harness.site().pages.last().id);
    // Saving closes the name sheet as well.
    EXPECT_FALSE(harness.state().naming());

    harness.takeCalls();
    // Saves the title the site already has. The write still goes through, but the count stays at
    // the one step from adding the page.
    harness.view->saveName(EditorNameAction::Site, harness.site().title);
    EXPECT_EQ(harness.takeCalls(), QStringList({"write"}));
    EXPECT_EQ(harness.undoSteps(), 1);

    harness.state().setNaming(EditorNameAction::Site);
    // Cancelling closes the sheet without a write; the calls were emptied just above, so none may
    // have come since.
    harness.view->cancelNaming();
    EXPECT_FALSE(harness.state().naming());
    EXPECT_TRUE(harness.calls.isEmpty());
}

// ---- Publishing setup ----

TEST(EditorPublishingSetup, NewConnectionIsFtpsAndItsSaveIsAStepOfItsOwn)
{
    EditorHarness harness;
    // The site has no connection yet, so these are the values a new one starts with.
    const PublishingConnection connection = harness.view->connectionForSetup();
    EXPECT_EQ(connection.protocolName, QStringLiteral("ftps"));
    EXPECT_EQ(connection.port, 21);
    EXPECT_EQ(connection.remoteFolder, QStringLiteral("."));
    EXPECT_TRUE(connection.host.isEmpty());

    Website site = harness.site();
    site.title = QStringLiteral("Typed");
    // Leaves a keyed title edit behind. The save that follows must not be merged with it, which
    // makes two steps.
    harness.view->writeWithKey(QStringLiteral("title"), site);
    PublishingConnection saved = connection;
    saved.host = QStringLiteral("example.com");
    harness.state().setShowPublishing(true);
    harness.view->savePublishingConnection(saved);
    EXPECT_EQ(harness.undoSteps(), 2);
    EXPECT_EQ(harness.site().publishingConnection, saved);
    // Saving keeps the sheet open; it takes closePublishing to close it.
    EXPECT_TRUE(harness.state().showPublishing());
    harness.view->closePublishing();
    EXPECT_FALSE(harness.state().showPublishing());
}

struct PublishedCase
{
    const char* name;
    // Empty both when there is no connection and when the connection has no address.
    std::optional<QString> address;
    bool withConnection;
    bool opens;
};

class EditorPublishedWebsite : public ::testing::TestWithParam<PublishedCase>
{};

TEST_P(EditorPublishedWebsite, OpensOnlyAValidPublicAddress)
{
    Website site;
    if (GetParam().withConnection) {
        PublishingConnection connection(QStringLiteral("ftps"));
        connection.publicWebsiteURL = GetParam().address;
        site.publishingConnection = connection;
    }
    EditorHarness harness(site);
    EXPECT_EQ(harness.view->publishedAddress().has_value(), GetParam().opens);
    harness.view->openPublishedWebsite();
    // An address that is not valid must not reach the browser at all, so the list of opened
    // addresses stays empty.
    EXPECT_EQ(harness.dialogs.browserOpened.size(), GetParam().opens ? 1 : 0);
}

// The ftp address is well formed but not a web address, so it is refused. The last one has spaces
// around it, which are removed before it is judged.
INSTANTIATE_TEST_SUITE_P(
    Addresses, EditorPublishedWebsite,
    ::testing::Values(PublishedCase{"NoConnection", std::nullopt, false, false},
                      PublishedCase{"NoAddress", std::nullopt, true, false},
                      PublishedCase{"NotWeb", QStringLiteral("ftp://example.com"), true, false},
                      PublishedCase{"Valid", QStringLiteral(" https://example.com "), true, true}),
    [](const ::testing::TestParamInfo<PublishedCase>& info) { return info.param.name; });

TEST(EditorPublishedWebsiteFailure, ABrowserThatDoesNotOpenIsReported)
{
    Website site;
    PublishingConnection connection(QStringLiteral("ftps"));
    connection.publicWebsiteURL = QStringLiteral("https://example.com/");
    site.publishingConnection = connection;
    EditorHarness harness(site);
    // The attempt is still recorded, so the test can tell a browser that failed from one that was
    // never asked.
    harness.dialogs.browserOpens = false;
    harness.view->openPublishedWebsite();
    EXPECT_EQ(harness.dialogs.browserOpened, QList<QUrl>{QUrl("https://example.com/")});
    EXPECT_EQ(harness.state().message(), "Could not open your default browser.");
}

// ---- Export from the toolbar ----

TEST(EditorExportSite, CancellingTheDialogOrThePanelChangesNothing)
{
    EditorHarness harness;
    // No answer is set for the options, which stands for a cancelled dialog, so the folder panel
    // must not appear.
    harness.view->exportSite();
    EXPECT_EQ(harness.dialogs.exportOptionsAsked.size(), 1);
    EXPECT_EQ(harness.dialogs.exportFolderAsked, 0);
    harness.dialogs.exportOptionsAnswer = ImageExportOptions(true, 1600, 0.9);
    harness.view->exportSite();
    EXPECT_EQ(harness.dialogs.exportFolderAsked, 1);
    // Options were chosen the second time but the folder was not, so they are not written either.
    // Writing has to wait until both questions are answered.
    EXPECT_TRUE(harness.calls.isEmpty());
    EXPECT_FALSE(harness.view->exporter().isRunning());
}

struct ExportOptionsCase
{
    const char* name;
    // Empty when the site has never had options of its own and uses the defaults.
    std::optional<ImageExportOptions> stored;
    ImageExportOptions chosen;
    bool written;
};

class EditorExportOptions : public ::testing::TestWithParam<ExportOptionsCase>
{};

TEST_P(EditorExportOptions, AreWrittenOnlyWhenTheyDiffer)
{
    Website site;
    site.imageExportOptions = GetParam().stored;
    EditorHarness harness(site);
    QTemporaryDir parent;
    harness.dialogs.exportOptionsAnswer = GetParam().chosen;
    harness.dialogs.exportFolderAnswer = parent.path();
    harness.view->exportSite();
    ASSERT_EQ(harness.dialogs.exportOptionsAsked.size(), 1);
    // The dialog starts from the stored options, or from the defaults if there are none.
    EXPECT_EQ(harness.dialogs.exportOptionsAsked.first(), site.exportPreferences());
    EXPECT_EQ(harness.undoSteps(), GetParam().written ? 1 : 0);
    // When the defaults are chosen and none were stored, the site keeps an empty value instead of
    // a copy of the defaults.
    EXPECT_EQ(harness.site().imageExportOptions, GetParam().written ? GetParam().chosen : GetParam().stored);
    EXPECT_TRUE(harness.view->exporter().isRunning());
    // The export starts whether or not the options were written. Waiting for its end also keeps
    // the temporary folder in place while files go into it.
    QTRY_VERIFY(!harness.view->exporter().isRunning());
}

// The defaults are true, 2400 and 0.8. Choosing them with nothing stored is no change, while a
// width of 1600 is. A difference in quality alone, 0.85 against 0.8, is enough for a write.
INSTANTIATE_TEST_SUITE_P(
    Options, EditorExportOptions,
    ::testing::Values(ExportOptionsCase{"NoneStoredDefaultsChosen", std::nullopt,
                                        ImageExportOptions(true, 2400, 0.8), false},
                      ExportOptionsCase{"NoneStoredOthersChosen", std::nullopt,
                                        ImageExportOptions(true, 1600, 0.8), true},
                      ExportOptionsCase{"Equal", ImageExportOptions(true, 2400, 0.8),
                                        ImageExportOptions(true, 2400, 0.8), false},
                      ExportOptionsCase{"QualityDiffers", ImageExportOptions(true, 2400, 0.85),
                                        ImageExportOptions(true, 2400, 0.8), true}),
    [](const ::testing::TestParamInfo<ExportOptionsCase>& info) { return info.param.name; });

// An export that waits until the test lets it go.
struct HeldExport
{
    // Guards go and folder, which the exporting thread and the test's thread both use.
    std::mutex mutex;
    std::condition_variable released;
    bool go = false;
    QString folder;

    // The returned function keeps a pointer to this object, so the object has to outlive the
    // export that runs it.
    WebsiteExportController::Run run()
    {
        return [this](const Website&, const QString& target, const ImageExportOptions&,
                      const HTMLRenderer::ExportProgress&) {
            std::unique_lock lock(mutex);
            // Stored before the wait, so the target is known even while the export is held.
            folder = target;
            // The condition is checked before sleeping and after each wake-up, so a release that
            // comes first is not lost and a false wake-up does not let the export go.
            released.wait(lock, [this] { return go; });
            return ImageExportReport();
        };
    }
    void release()
    {
        std::lock_guard lock(mutex);
        // Stays set, so a later run of the same object would not wait.
        go = true;
        released.notify_all();
    }
};

TEST(EditorExportSite, NoDialogWhileAnExportRunsAndTheFolderIsNewInsideTheChosenOne)
{
    // Declared before the harness and so destroyed after it, which keeps the pointer in the run
    // function valid.
    HeldExport held;
    EditorHarness harness(Website(), {held.run(), {}});
    QTemporaryDir parent;
    harness.dialogs.exportOptionsAnswer = ImageExportOptions(false);
    harness.dialogs.exportFolderAnswer = parent.path();
    harness.view->exportSite();
    // The first export is still held, so this call must return without asking anything.
    harness.view->exportSite();
    EXPECT_EQ(harness.dialogs.exportOptionsAsked.size(), 1);
    held.release();
    QTRY_VERIFY(!harness.view->exporter().isRunning());
    // Read once the export has ended, when the run has stored its target. The last part of the
    // path is the name of the new folder.
    const QString name = held.folder.section(u'/', -1);
    // The slash makes sure that the target is inside the chosen folder and not the folder itself.
    EXPECT_TRUE(held.folder.startsWith(parent.path() + u'/'));
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^Quenbry-Studio-Export-[0-9A-F]{8}$")).match(name).hasMatch())
        << name.toStdString();
    // The controller's outcome reached the alert.
    ASSERT_TRUE(harness.state().message());
    // The site is a new Website with its one page, which gives the count in the text.
    EXPECT_TRUE(harness.state().message()->startsWith(QStringLiteral("Exported 1 page to ")));
}

} // namespace
} // namespace tovalen
