/*
 * Checks the state behind an editor window, and the lookups and settings that work with it.
 * EditorState stores identifiers and presets and signals a field when its value changes; the view
 * turns the stored page, section and component identifiers into indexes, going down from page to
 * section to component. The tests of the view wrap a Website in an EditorHarness, set values on
 * its state and read the result from the view. Inspector flags are shared instead: several views
 * use one flags object, which keeps its values in QSettings, so those tests clear the settings
 * before and after they run.
 */
#include "EditorTestSupport.h"

#include "editor/EditorState.h"
#include "model/IndexOfID.h"

#include <QSettings>
#include <QSignalSpy>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace tovalen {
namespace {

using test::EditorHarness;
using test::SampleEditorSite;
using Field = EditorState::Field;

// Eight setter calls give four signals: the first page identifier, the range {2, 3}, the message
// and its removal. The other four calls pass a value the state already holds.
TEST(EditorState, EmitsOnlyForValuesThatDiffer)
{
    EditorState state;
    QSignalSpy spy(&state, &EditorState::changed);
    const QUuid id = QUuid::createUuid();
    state.setPageID(id);
    state.setPageID(id);
    // A new state already has size 18 and the range {0, 0}, so neither this call nor the next one
    // counts as a change.
    state.setSelectionSize(18);
    state.setSelectedTextRange(TextRange{0, 0});
    state.setSelectedTextRange(TextRange{2, 3});
    state.setMessage(QStringLiteral("Hello"));
    state.setMessage(QStringLiteral("Hello"));
    state.setMessage(std::nullopt);
    ASSERT_EQ(spy.count(), 4);
    // spy[n][0] is the first argument of signal n, here the field that changed.
    EXPECT_EQ(spy[0][0].value<Field>(), Field::PageID);
    EXPECT_EQ(spy[1][0].value<Field>(), Field::SelectedTextRange);
    EXPECT_EQ(spy[2][0].value<Field>(), Field::Message);
    EXPECT_EQ(spy[3][0].value<Field>(), Field::Message);
}

TEST(EditorState, NewWindowStartsWithTheDocumentedValues)
{
    EditorHarness harness;
    const EditorState& state = harness.state();
    EXPECT_FALSE(state.pageID());
    EXPECT_FALSE(state.sectionID());
    EXPECT_FALSE(state.componentID());
    EXPECT_EQ(state.device(), EditorDevice::Desktop);
    EXPECT_TRUE(state.fitCanvas());
    EXPECT_EQ(state.selectionSize(), 18);
    EXPECT_TRUE(state.selectionUnderline());
    EXPECT_EQ(state.selectionColor(), QStringLiteral("#243042"));
    EXPECT_FALSE(state.preview());
    EXPECT_FALSE(state.showCode());
    EXPECT_FALSE(state.message());
    EXPECT_FALSE(state.naming());
    EXPECT_EQ(state.tableRow(), 0);
    EXPECT_EQ(state.tableColumn(), 0);

    // Showing the content is what selects the first page; until then the state has no page. The
    // section stays unselected, so nothing below the page is chosen for the user.
    harness.view->contentShown();
    EXPECT_EQ(state.pageID(), harness.site().pages.first().id);
    EXPECT_FALSE(state.sectionID());
}

TEST(EditorState, WebsiteWithoutPagesLeavesNoPageSelected)
{
    Website site;
    // A new Website already holds one page, so the list has to be emptied to reach this case.
    site.pages.clear();
    EditorHarness harness(site);
    harness.view->contentShown();
    EXPECT_FALSE(harness.state().pageID());
}

TEST(EditorState, DragScopeAndScrollTokenAreMadeOncePerWindow)
{
    EditorState first;
    EditorState second;
    EXPECT_EQ(first.dragScope().size(), 36);
    // The two sides come from separate calls, so this fails on a lower-case letter and also if the
    // scope were made anew at each call.
    EXPECT_EQ(first.dragScope(), first.dragScope().toUpper());
    EXPECT_NE(first.dragScope(), second.dragScope());
    EXPECT_NE(first.issueScrollToken(), second.issueScrollToken());
}

TEST(EditorEnumerations, ColorTargetsReadOnlyTheirExactLabel)
{
    EXPECT_EQ(allEditorColorTargets().size(), 19);
    EXPECT_EQ(editorColorTargetFromText(QStringLiteral("Selected text")), EditorColorTarget::Selection);
    EXPECT_EQ(editorColorTargetFromText(QStringLiteral("selected text")), std::nullopt);
    EXPECT_EQ(editorColorTargetText(EditorColorTarget::SectionOverlay),
              QStringLiteral("Section image overlay"));
    EXPECT_EQ(editorColorTargetText(EditorColorTarget::FooterBackground),
              QStringLiteral("Footer background"));
    // The round trip also catches two targets that share a label, because the text could then lead
    // back to just one of them.
    for (EditorColorTarget target : allEditorColorTargets())
        EXPECT_EQ(editorColorTargetFromText(editorColorTargetText(target)), target);
}

TEST(EditorEnumerations, DevicesAndNameActions)
{
    QStringList texts;
    // Each device becomes one string such as "Tablet=768", so a single list comparison fixes the
    // order, the labels and the preset widths together.
    for (EditorDevice device : allEditorDevices())
        texts.append(editorDeviceText(device) + u'=' + QString::number(editorDevicePresetWidth(device)));
    EXPECT_EQ(texts, QStringList({"Desktop=1100", "Tablet=768", "Phone=390"}));
    EXPECT_EQ(editorDeviceFromText(QStringLiteral("Tablet")), EditorDevice::Tablet);
    EXPECT_EQ(editorDeviceFromText(QStringLiteral("tablet")), std::nullopt);
    // Name actions use lower-case texts while devices are capitalised, and both are matched by
    // exact case: "page" is read, "Page" is not.
    EXPECT_EQ(editorNameActionText(EditorNameAction::Site), QStringLiteral("site"));
    EXPECT_EQ(editorNameActionFromText(QStringLiteral("page")), EditorNameAction::Page);
    EXPECT_EQ(editorNameActionFromText(QStringLiteral("Page")), std::nullopt);
}

// One row of the width table: the device goes into the window's state and the content width into
// the website, and the view combines the two.
struct ViewportCase
{
    EditorDevice device;
    double contentWidth;
    double expected;
};

class EditorViewportWidth : public ::testing::TestWithParam<ViewportCase>
{};

TEST_P(EditorViewportWidth, FollowsTheDeviceAndTheContentWidth)
{
    Website site;
    site.contentWidth = GetParam().contentWidth;
    EditorHarness harness(site);
    harness.state().setDevice(GetParam().device);
    EXPECT_EQ(harness.view->viewportWidth(), GetParam().expected);
}

// On the desktop the width is the content width plus 80, held between 1100 and 2000: 1020 gives
// 1100, 1021 gives 1101, 1920 gives 2000, and 640 and 5000 stop at the limits. NaN gives 1180, the
// same as a content width of 1100. Tablet and phone keep their preset widths even with content
// 1920 wide.
INSTANTIATE_TEST_SUITE_P(
    Widths, EditorViewportWidth,
    ::testing::Values(
        ViewportCase{EditorDevice::Desktop, 640, 1100}, ViewportCase{EditorDevice::Desktop, 1020, 1100},
        ViewportCase{EditorDevice::Desktop, 1021, 1101}, ViewportCase{EditorDevice::Desktop, 1100, 1180},
        ViewportCase{EditorDevice::Desktop, 1920, 2000}, ViewportCase{EditorDevice::Desktop, 5000, 2000},
        ViewportCase{EditorDevice::Desktop, std::numeric_limits<double>::quiet_NaN(), 1180},
        ViewportCase{EditorDevice::Tablet, 1920, 768}, ViewportCase{EditorDevice::Phone, 1920, 390}));

TEST(EditorSelectionIndexes, ResolveOnlyInsideTheSelectedPageAndSection)
{
    const SampleEditorSite sample;
    EditorHarness harness(sample.site);
    EditorState& state = harness.state();
    // This selects the first page, without which the section and component identifiers set next
    // would resolve to nothing.
    harness.view->contentShown();
    state.setSectionID(sample.homeSecondSection);
    state.setComponentID(sample.button);
    EXPECT_EQ(harness.view->pageIndex(), 0);
    EXPECT_EQ(harness.view->sectionIndex(), 1);
    EXPECT_EQ(harness.view->componentIndex(), 0);

    // A component of another section of the same page.
    state.setComponentID(sample.heading);
    EXPECT_EQ(harness.view->componentIndex(), std::nullopt);

    // A section of another page.
    state.setSectionID(sample.aboutSection);
    // The page is still the first one, so a section of another page is not found there, and the
    // component lookup ends with it.
    EXPECT_EQ(harness.view->sectionIndex(), std::nullopt);
    EXPECT_EQ(harness.view->componentIndex(), std::nullopt);
}

TEST(EditorSelectionIndexes, AnUnknownPageResolvesNothingBelowIt)
{
    const SampleEditorSite sample;
    EditorHarness harness(sample.site);
    EditorState& state = harness.state();
    // The section and component set below do exist in the site, but lookup starts at the page, so
    // an unknown page hides them both.
    state.setPageID(QUuid::createUuid());
    state.setSectionID(sample.homeFirstSection);
    state.setComponentID(sample.heading);
    EXPECT_EQ(harness.view->pageIndex(), std::nullopt);
    EXPECT_EQ(harness.view->sectionIndex(), std::nullopt);
    EXPECT_EQ(harness.view->componentIndex(), std::nullopt);
    EXPECT_EQ(harness.view->selectedComponent(), nullptr);
}

TEST(EditorSelectionIndexes, TwoPagesSharingAnIdResolveToTheFirst)
{
    Website site;
    // Copying the page copies its identifier too; the changed title is the difference between the
    // two.
    Page copy = site.pages.first();
    copy.title = QStringLiteral("Twin");
    site.pages.append(copy);
    EditorHarness harness(site);
    harness.state().setPageID(copy.id);
    EXPECT_EQ(harness.view->pageIndex(), 0);
}

// The selected page is found again wherever edits put it, among more pages than a
// chunk of the page list holds.
TEST(EditorSelectionIndexes, TheSelectedPageIsFoundAfterEveryChangeOfThePages)
{
    Website site;
    // Counting starts at 1 because the new Website already has a page at index 0, so "Page 100"
    // sits at index 100. The list must stay longer than 150 pages for the fixed positions used
    // below.
    for (int i = 1; i < 3 * PageList::chunkSize; ++i)
        site.pages.append(Page(QStringLiteral("Page %1").arg(i)));
    const QUuid selected = site.pages[100].id;
    EditorHarness harness(site);
    harness.state().setPageID(selected);
    EXPECT_EQ(harness.view->pageIndex(), 100);

    // The edits build on one another, so their order matters. The selected page starts at 100 and
    // drops to 99 when page 2 is removed, which is why the move takes index 99. It is then last
    // until a twin with the same identifier goes in at 150 and becomes the first match. The last
    // edit removes both.
    const std::vector<std::pair<const char*, std::function<void(PageList&)>>> edits = {
        {"text of another page", [](PageList& pages) { pages[3].sections.append(Section()); }},
        {"a page removed before it", [](PageList& pages) { pages.removeAt(2); }},
        {"moved to the end", [](PageList& pages) { pages.move(99, pages.size() - 1); }},
        {"a page inserted before it", [](PageList& pages) { pages.insert(0, Page()); }},
        {"a page with its identifier before it",
         [selected](PageList& pages) {
             Page twin(QStringLiteral("Twin"));
             twin.id = selected;
             pages.insert(150, twin);
         }},
        {"removed",
         [selected](PageList& pages) {
             pages.removeIf([selected](const Page& page) { return page.id == selected; });
         }},
    };
    for (const auto& [name, edit] : edits) {
        SCOPED_TRACE(name);
        // This copy of the current site carries the results of the earlier edits into the next
        // one.
        Website edited = harness.site();
        edit(edited.pages);
        harness.view->write(edited);
        // The selection is set again after the write, so the check concerns the lookup and not
        // what a write does to the selection.
        harness.state().setPageID(selected);
        EXPECT_EQ(harness.view->pageIndex(), indexOfID(harness.site().pages, selected));
    }
    // The loop compares two lookups with each other; this fixes the final answer itself, since no
    // page with the identifier is left.
    EXPECT_EQ(harness.view->pageIndex(), std::nullopt);
}

// Flags are stored in QSettings, which outlasts a test. Clearing before gives the defaults a clean
// start, and clearing after keeps the written values from reaching later tests.
class InspectorGroupFlagsTest : public ::testing::Test
{
protected:
    void SetUp() override { test::clearInspectorSettings(); }
    void TearDown() override { test::clearInspectorSettings(); }
};

TEST_F(InspectorGroupFlagsTest, DefaultsAndKeys)
{
    InspectorGroupFlags flags;
    using Flag = InspectorGroupFlags::Flag;
    EXPECT_FALSE(flags.value(Flag::KeepInspectorGroupsOpen));
    EXPECT_TRUE(flags.value(Flag::IconInspectorExpanded));
    // The keys are spelled out because stored values are found by them: with a changed key, a
    // user's earlier choice would no longer be read.
    EXPECT_EQ(InspectorGroupFlags::settingsKey(Flag::IconInspectorExpanded),
              QStringLiteral("Tovalen.inspector.iconInspectorExpanded"));
    EXPECT_EQ(InspectorGroupFlags::settingsKey(Flag::KeepInspectorGroupsOpen),
              QStringLiteral("Tovalen.inspector.keepInspectorGroupsOpen"));
}

TEST_F(InspectorGroupFlagsTest, OneWindowsChangeReachesEveryWindowAndTheNextLaunch)
{
    using Flag = InspectorGroupFlags::Flag;
    // Both views refer to this object, so it is declared before them and destroyed after them.
    InspectorGroupFlags flags;
    // This harness supplies the document; the two windows being compared are the views made below.
    EditorHarness first;
    test::FakeEditorDialogs dialogs;
    EditorView firstWindow(EditorSiteBinding::of(first.document), flags, dialogs);
    EditorView secondWindow(EditorSiteBinding::of(first.document), flags, dialogs);
    QSignalSpy spy(&flags, &InspectorGroupFlags::changed);

    firstWindow.inspectorGroups().setValue(Flag::IconInspectorExpanded, false);
    // Repeating the same value must not signal again, hence the count of one.
    firstWindow.inspectorGroups().setValue(Flag::IconInspectorExpanded, false);
    EXPECT_EQ(spy.count(), 1);
    EXPECT_FALSE(secondWindow.inspectorGroups().value(Flag::IconInspectorExpanded));
    // A newly made flags object has nothing in memory and reads the settings, standing in for the
    // next launch. The page flag was not written and still has its default.
    EXPECT_FALSE(InspectorGroupFlags().value(Flag::IconInspectorExpanded));
    EXPECT_TRUE(InspectorGroupFlags().value(Flag::PageInspectorExpanded));

    // Selections and presets stay per window.
    firstWindow.state().setDevice(EditorDevice::Phone);
    EXPECT_EQ(secondWindow.state().device(), EditorDevice::Desktop);
}

TEST_F(InspectorGroupFlagsTest, ReadsEachSettingOnceAndKeepsWhatTheWindowsWrite)
{
    using Flag = InspectorGroupFlags::Flag;
    const QString key = InspectorGroupFlags::settingsKey(Flag::SectionInspectorExpanded);
    QSettings().setValue(key, false);
    InspectorGroupFlags flags;
    EXPECT_FALSE(flags.value(Flag::SectionInspectorExpanded));
    // Kept from the first read: the inspector reads the flags on every refresh.
    QSettings().setValue(key, true);
    // The direct write to QSettings went past the flags object, which goes on answering with the
    // false it read first.
    EXPECT_FALSE(flags.value(Flag::SectionInspectorExpanded));

    EditorHarness harness;
    test::FakeEditorDialogs dialogs;
    EditorView otherWindow(EditorSiteBinding::of(harness.document), flags, dialogs);
    QSignalSpy spy(&flags, &InspectorGroupFlags::changed);
    otherWindow.inspectorGroups().setValue(Flag::SectionInspectorExpanded, true);
    EXPECT_EQ(spy.count(), 1) << "the stored value was not read again, so the write is a change";
    EXPECT_TRUE(flags.value(Flag::SectionInspectorExpanded));
    EXPECT_TRUE(QSettings().value(key).toBool());
    otherWindow.inspectorGroups().setValue(Flag::SectionInspectorExpanded, false);
    EXPECT_FALSE(flags.value(Flag::SectionInspectorExpanded));
    // The settings already held true from the direct write, so it is this false that shows the
    // window's writes reaching them.
    EXPECT_FALSE(QSettings().value(key).toBool());
    EXPECT_EQ(spy.count(), 2);
}

} // namespace
} // namespace tovalen
