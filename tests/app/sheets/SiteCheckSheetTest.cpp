/*
 * Tests the website check from its list of findings up to the whole window. The first tests build
 * the view by itself and compare its rows with what reviewIssues returns for the same website. The
 * window fixture then opens the sheet through the toolbar's command, and the suites derived from
 * it hold the checks, count them, or follow a clicked finding into the editor. Checks end on
 * worker threads and report through the event loop, so these tests wait for a state before they
 * compare it. The last test hands findings about table cells straight to the editor.
 */
#include "HeldSiteChecks.h"
#include "WidgetTestSupport.h"

#include "editor/SiteCheckRun.h"
#include "inspector/ComponentEdits.h"
#include "inspector/KeyedLineEdit.h"
#include "render/SiteCheck.h"
#include "sheets/EditorSheetHost.h"
#include "sheets/SiteCheckSheet.h"
#include "widgets/SiteCheckView.h"
#include "window/EditorToolbar.h"

#include <QAction>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QScopeGuard>
#include <QThreadPool>
#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>

namespace tovalen::test {
namespace {

// Finds the row's button by type alone, so it relies on a row having a single button.
QPushButton* rowButton(QWidget* row)
{
    return row->findChild<QPushButton*>();
}

// Title and message are told apart only by their order among the row's labels: index 0 is the
// title, index 1 the message. A row without labels gives null.
QLabel* rowTitle(QWidget* row)
{
    return row->findChildren<QLabel*>().value(0);
}

QLabel* rowMessage(QWidget* row)
{
    return row->findChildren<QLabel*>().value(1);
}

TEST(SiteCheckViewRows, WebsiteWithoutIssuesShowsTheEmptyState)
{
    Website site;
    // A default website already has a page, which could bring findings of its own.
    site.pages.clear();
    int opened = 0;
    SiteCheckView view(site, [&opened](const SiteIssue&) { ++opened; }, {});
    view.resize(560, 420);
    view.show();
    EXPECT_TRUE(view.emptyState()->isVisible());
    EXPECT_FALSE(view.countLabel()->isVisible());
    EXPECT_FALSE(view.list()->isVisible());
    EXPECT_TRUE(view.rows().isEmpty());
}

// One finding is "1 item to review", on a row titled as the page list titles its page.
TEST(SiteCheckViewRows, OneFindingOnAnUntitledPage)
{
    Website site;
    Page& page = site.pages.first();
    page.title.clear();
    // The description is filled in so that the cleared title leaves exactly one finding, which the
    // singular "1 item" needs.
    page.pageDescription = QStringLiteral("About the bakery");
    SiteCheckView view(site, {}, {});
    view.resize(560, 420);
    view.show();
    ASSERT_EQ(view.issues().size(), 1);
    EXPECT_EQ(view.countLabel()->text(), "1 item to review");
    ASSERT_EQ(view.rows().size(), 1);
    EXPECT_EQ(rowTitle(view.rows().first())->text(), "Untitled Page");
}

TEST(SiteCheckViewRows, OneRowPerIssueWithItsPageTitleMessageAndButton)
{
    const SampleEditorSite sample;
    const QList<SiteIssue> expected = reviewIssues(sample.site);
    // More than three findings guarantee that the rows 0 and 2 clicked below exist.
    ASSERT_GT(expected.size(), 3);
    QList<SiteIssue> opened;
    int closed = 0;
    SiteCheckView view(
        sample.site, [&opened](const SiteIssue& issue) { opened.append(issue); }, [&closed] { ++closed; });
    view.resize(560, 420);
    view.show();
    EXPECT_FALSE(view.emptyState()->isVisible());
    EXPECT_EQ(view.countLabel()->text(),
              QString::number(expected.size()) + QStringLiteral(" items to review"));
    ASSERT_EQ(view.rows().size(), expected.size());
    bool sawPage = false;
    bool sawItem = false;
    for (qsizetype index = 0; index < expected.size(); ++index) {
        const SiteIssue& issue = expected[index];
        QWidget* row = view.rows()[index];
        const auto page =
            std::find_if(sample.site.pages.cbegin(), sample.site.pages.cend(),
                         [&issue](const Page& candidate) { return candidate.id == issue.pageID; });
        ASSERT_NE(page, sample.site.pages.cend());
        EXPECT_EQ(rowTitle(row)->text(), page->title);
        EXPECT_EQ(rowMessage(row)->text(), issue.message);
        EXPECT_TRUE(rowMessage(row)->textInteractionFlags() & Qt::TextSelectableByMouse);
        EXPECT_EQ(rowButton(row)->text(), issue.componentID ? "Show Item" : "Show Page");
        sawPage = sawPage || !issue.componentID;
        sawItem = sawItem || issue.componentID;
    }
    // The sample must yield both a page finding and an item finding, or one of the two button
    // texts would go unchecked in the loop.
    EXPECT_TRUE(sawPage && sawItem);
    // The buttons hand over the issue of their own row, whatever order they are clicked in.
    QTest::mouseClick(rowButton(view.rows()[2]), Qt::LeftButton);
    QTest::mouseClick(rowButton(view.rows()[0]), Qt::LeftButton);
    EXPECT_EQ(opened, QList<SiteIssue>({expected[2], expected[0]}));
    QTest::mouseClick(view.doneButton(), Qt::LeftButton);
    EXPECT_EQ(closed, 1);
}

// Many pages, each with two page-level findings and a button without destination.
Website siteWithManyIssues(int pages)
{
    Website site;
    site.pages.clear();
    for (int index = 0; index < pages; ++index) {
        Page page(QStringLiteral("Page %1").arg(index));
        Section section;
        section.components = {Component(ComponentKind::Button)};
        page.sections = {section};
        site.pages.append(page);
    }
    return site;
}

TEST(SiteCheckViewRows, RowsAreMadeAsTheyScrollIntoView)
{
    const Website site = siteWithManyIssues(200);
    SiteCheckView view(site, {}, {});
    view.resize(560, 420);
    view.show();
    const qsizetype total = view.issues().size();
    // With more than four batches of findings, a row count below the total after show() comes from
    // rows being made in batches, not from a short list.
    ASSERT_GT(total, 4 * SiteCheckView::rowBatch);
    EXPECT_LT(view.rows().size(), total);
    QScrollBar* bar = view.list()->verticalScrollBar();
    // Each turn lets the view add rows and update its scroll range, then jumps to the new end,
    // since the maximum grows with the rows. The limit of 1000 steps ends the loop if rows stop
    // coming, and the assertion after it reports that.
    for (int step = 0; step < 1000 && view.rows().size() < total; ++step) {
        QCoreApplication::processEvents();
        bar->setValue(bar->maximum());
    }
    ASSERT_EQ(view.rows().size(), total);
    EXPECT_EQ(rowMessage(view.rows().last())->text(), view.issues().last().message);
}

TEST(SiteCheckViewRows, ChangedWebsiteShowsItsFindingsAndTheSameFindingsKeepTheRows)
{
    SampleEditorSite sample;
    SiteCheckView view(sample.site, {}, {});
    const qsizetype before = view.issues().size();
    // Remembered to compare addresses: setting the same findings again must keep the row widgets,
    // not build equal new ones.
    QWidget* firstRow = view.rows().value(0);
    view.setSite(sample.site, reviewIssues(sample.site));
    EXPECT_EQ(view.rows().value(0), firstRow);
    // The last sample page has findings of its own, so removing it must shorten the list.
    sample.site.pages.removeLast();
    view.setSite(sample.site, reviewIssues(sample.site));
    EXPECT_LT(view.issues().size(), before);
    EXPECT_EQ(view.issues(), reviewIssues(sample.site));
}

// The sheet in a real window, opened by the toolbar's command.
class SiteCheckSheetInWindow : public testing::Test
{
protected:
    // The order of these members matters. The harness is built from the sample's website and the
    // toolbar from the harness's view, and they are destroyed in reverse, so the toolbar goes
    // before the view it refers to and the warning guard outlives them all.
    QtWarningGuard warnings;
    SampleEditorSite sample;
    EditorWindowHarness harness{sample.site};
    EditorToolbar toolbar{*harness.view};

    // The inspector's group flags are stored outside the window, where values from another test
    // would be read too.
    void SetUp() override { clearInspectorSettings(); }
    // A destructor body runs before the members are destroyed, so the services stop while the view
    // still exists.
    ~SiteCheckSheetInWindow() override { harness.view->stopServices(); }

    // Gives null if no sheet opens in time, if several are open or if the one open is of another
    // type; callers assert on the result before using it.
    SiteCheckSheet* openSheet()
    {
        EXPECT_TRUE(toolbar.checkWebsiteAction()->isEnabled());
        toolbar.checkWebsiteAction()->trigger();
        // The check runs on a worker; the sheet opens when it ends.
        EXPECT_TRUE(QTest::qWaitFor([this] { return sheetOpen(); }));
        const QList<QDialog*> open = harness.content->sheets()->openSheets();
        return open.size() == 1 ? qobject_cast<SiteCheckSheet*>(open.first()) : nullptr;
    }

    // Clicks the row of the first issue that `matches`.
    void clickIssue(SiteCheckSheet& sheet, const std::function<bool(const SiteIssue&)>& matches)
    {
        SiteCheckView& view = *sheet.checkView();
        // Row and finding share an index. Only rows made so far are searched, so the wanted
        // finding has to lie within the batches already shown.
        for (qsizetype index = 0; index < view.rows().size(); ++index) {
            if (matches(view.issues()[index])) {
                QTest::mouseClick(rowButton(view.rows()[index]), Qt::LeftButton);
                // Leaves at once, because the click closes the sheet and the loop must not go on
                // reading its view.
                return;
            }
        }
        ADD_FAILURE() << "no such issue";
    }

    bool sheetOpen() { return !harness.content->sheets()->openSheets().isEmpty(); }
};

TEST_F(SiteCheckSheetInWindow, OpensAtItsSizeAndEscapeClosesWithoutSelecting)
{
    harness.state().setPageID(sample.home);
    SiteCheckSheet* sheet = openSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(harness.state().showIssueBorders());
    EXPECT_EQ(sheet->size(), QSize(600, 480));
    QTest::keyClick(sheet, Qt::Key_Escape);
    EXPECT_FALSE(harness.state().showSiteCheck());
    EXPECT_FALSE(sheetOpen());
    EXPECT_EQ(harness.state().pageID(), sample.home);
    EXPECT_FALSE(harness.state().componentID());
}

TEST_F(SiteCheckSheetInWindow, PageIssueSelectsItsPageAndOpensThePageGroup)
{
    harness.state().setPageID(sample.home);
    // A section is selected first so that the test can see it cleared: a page finding leaves only
    // the page selected.
    harness.state().setSectionID(sample.homeFirstSection);
    // Closed beforehand, so that the expanded flag read later can only come from opening the
    // finding.
    harness.groups.setValue(InspectorGroupFlags::Flag::PageInspectorExpanded, false);
    SiteCheckSheet* sheet = openSheet();
    ASSERT_NE(sheet, nullptr);
    clickIssue(*sheet,
               [this](const SiteIssue& issue) { return issue.pageID == sample.about && !issue.componentID; });
    EXPECT_EQ(harness.state().pageID(), sample.about);
    EXPECT_FALSE(harness.state().sectionID());
    EXPECT_FALSE(harness.state().componentID());
    EXPECT_TRUE(harness.groups.value(InspectorGroupFlags::Flag::PageInspectorExpanded));
    EXPECT_FALSE(harness.state().showSiteCheck());
    EXPECT_FALSE(sheetOpen());
    // Another window's flags read the same stored value.
    InspectorGroupFlags otherWindow;
    EXPECT_TRUE(otherWindow.value(InspectorGroupFlags::Flag::PageInspectorExpanded));
}

struct HeldCheckCase
{
    const char* name;
    // Done while the checks are held; returns whether the sheet is still wanted.
    std::function<bool(EditorWindowHarness& harness)> meanwhile;
};

// GoogleTest finds this function by argument-dependent lookup and prints a case by its name;
// otherwise it would print the bytes of the struct.
void PrintTo(const HeldCheckCase& held, std::ostream* out)
{
    *out << held.name;
}

// Adds GetParam() to the window fixture. The fixture itself stays free of parameters, so plain
// TEST_F tests can use it as well.
class SiteCheckOffTheWindowThread : public SiteCheckSheetInWindow,
                                    public testing::WithParamInterface<HeldCheckCase>
{};

// The command checks the website for the sheet and for the issue borders; both checks
// run off the window's thread, and what they find shows once they end.
TEST_P(SiteCheckOffTheWindowThread, TheWindowAnswersUntilTheFindingsShow)
{
    // Collected before the command is triggered, because the holding check has to be in place in
    // each run before it starts.
    const QList<SiteCheckRun*> runs = harness.content->findChildren<SiteCheckRun*>();
    ASSERT_FALSE(runs.isEmpty());
    // The application's shared pool as on a machine of two cores, which a held check in
    // it and one other task of the window would fill.
    QThreadPool& shared = *QThreadPool::globalInstance();
    const int sharedThreads = shared.maxThreadCount();
    // The limit applies to the whole process, so a guard restores it even when an assertion leaves
    // the test early.
    const auto restoreShared = qScopeGuard([&] { shared.setMaxThreadCount(sharedThreads); });
    shared.setMaxThreadCount(2);
    HeldChecks checks(runs);
    toolbar.checkWebsiteAction()->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return checks.started() == runs.size(); }));
    EXPECT_FALSE(checks.ranOnMainThread());
    EXPECT_FALSE(checks.ranInSharedPool());
    // The window's event loop goes on while the checks are held.
    bool ticked = false;
    // A timer of zero delay fires only when the event loop turns, so the tick shows that the main
    // thread is not waiting for a check.
    QTimer::singleShot(0, [&ticked] { ticked = true; });
    EXPECT_TRUE(QTest::qWaitFor([&ticked] { return ticked; }));
    // Qt's raster painting waits for threads of the shared pool: the checks leave it free,
    // and the window draws.
    EXPECT_LT(shared.activeThreadCount(), shared.maxThreadCount());
    // With the pool full, painting could wait for a thread that a held check occupies, and the
    // test would hang. Skipping the drawing lets the expectation above report the failure instead.
    if (shared.activeThreadCount() < shared.maxThreadCount()) {
        EXPECT_FALSE(harness.content->grab().isNull());
    }
    EXPECT_FALSE(sheetOpen());
    EXPECT_TRUE(harness.canvas().issueComponentIDs.isEmpty());

    const bool sheetWanted = GetParam().meanwhile(harness);
    // Computed after the case's step, which may have written another website: the findings shown
    // must belong to the current one, not to the one whose check was held.
    const QList<SiteIssue> expected = reviewIssues(harness.site());
    ASSERT_FALSE(expected.isEmpty());
    const QSet<QUuid> bordered = EditorView::componentIDsOf(expected);
    checks.releaseAndWait();
    EXPECT_TRUE(QTest::qWaitFor([&] { return harness.canvas().issueComponentIDs == bordered; }));
    if (!sheetWanted) {
        // The borders have appeared, so the findings have reached the window; one more turn of the
        // loop gives an unwanted sheet the chance to open before its absence is checked.
        QCoreApplication::processEvents();
        EXPECT_FALSE(sheetOpen());
        return;
    }
    ASSERT_TRUE(QTest::qWaitFor([this] { return sheetOpen(); }));
    auto* sheet = qobject_cast<SiteCheckSheet*>(harness.content->sheets()->openSheets().first());
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->checkView()->issues(), expected);
}

const HeldCheckCase heldCheckCases[] = {
    {"Unchanged", [](EditorWindowHarness&) { return true; }},
    {"WebsiteChangedMeanwhile",
     [](EditorWindowHarness& harness) {
         Website site = harness.site();
         site.pages.removeLast();
         // Replaces the website while a check of the former one is held, so that check's findings
         // are outdated when it is released.
         harness.view->write(site);
         return true;
     }},
    {"SheetNoLongerWanted",
     [](EditorWindowHarness& harness) {
         // Withdraws only the sheet; the test still expects the issue borders to appear.
         harness.state().setShowSiteCheck(false);
         return false;
     }},
};

// The case names become part of the test names, where GoogleTest accepts only letters, digits and
// underscores, so they cannot contain spaces.
INSTANTIATE_TEST_SUITE_P(Cases, SiteCheckOffTheWindowThread, testing::ValuesIn(heldCheckCases),
                         [](const testing::TestParamInfo<HeldCheckCase>& info) { return info.param.name; });

// Counts the checks of every run of the window, whatever thread they run on.
std::shared_ptr<std::atomic<int>> countChecks(EditorContent& content)
{
    // Atomic because checks count on worker threads, and shared because each run keeps a copy of
    // the lambda that may outlast the caller's own pointer.
    auto count = std::make_shared<std::atomic<int>>(0);
    for (SiteCheckRun* run : content.findChildren<SiteCheckRun*>()) {
        run->setCheck([count](const Website& site, const CancellationToken& token) {
            ++*count;
            return reviewIssues(site, token);
        });
    }
    return count;
}

// Lets every check of the window end and what it posted back be handled.
void settleChecks(EditorContent& content)
{
    for (SiteCheckRun* run : content.findChildren<SiteCheckRun*>())
        run->waitForDone();
    // Comes after the waiting, since a worker may post its result as the last thing it does.
    QCoreApplication::processEvents();
}

struct SharedCheckCase
{
    const char* name;
    // When true, the check for the borders has already delivered its findings before the sheet is
    // asked for, and the sheet must use them without starting another.
    bool bordersShownBefore;
};

class OneCheckForTheSheetAndTheBorders : public SiteCheckSheetInWindow,
                                         public testing::WithParamInterface<SharedCheckCase>
{};

// "Check Website" shows its sheet and the issue borders from one check of the website,
// and a change while the sheet is open is checked once for both.
TEST_P(OneCheckForTheSheetAndTheBorders, EachWebsiteIsCheckedOnce)
{
    // Installed before anything is triggered, or the first check would go uncounted.
    const std::shared_ptr<std::atomic<int>> checks = countChecks(*harness.content);
    QList<SiteIssue> expected = reviewIssues(harness.site());
    ASSERT_TRUE(EditorView::componentIDsOf(expected).contains(sample.button));
    if (GetParam().bordersShownBefore) {
        toolbar.issueBordersAction()->trigger();
        ASSERT_TRUE(harness.state().showIssueBorders());
        ASSERT_TRUE(QTest::qWaitFor([&] { return !harness.canvas().issueComponentIDs.isEmpty(); }));
    }
    SiteCheckSheet* sheet = openSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->checkView()->issues(), expected);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return harness.canvas().issueComponentIDs == EditorView::componentIDsOf(expected); }));
    // The right findings may show while a needless second check is still running; settling first
    // makes the count final.
    settleChecks(*harness.content);
    EXPECT_EQ(checks->load(), 1);

    Website site = harness.site();
    // This component is the sample's button, listed among the findings above. Giving it a link
    // removes its finding, so the sheet and the borders both have something to update.
    site.pages[0].sections[1].components[0].link = QStringLiteral("https://example.com");
    harness.view->write(site);
    expected = reviewIssues(harness.site());
    ASSERT_FALSE(EditorView::componentIDsOf(expected).contains(sample.button));
    EXPECT_TRUE(QTest::qWaitFor([&] { return sheet->checkView()->issues() == expected; }));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return harness.canvas().issueComponentIDs == EditorView::componentIDsOf(expected); }));
    settleChecks(*harness.content);
    // One check before the change and one after it make 2; separate checks for the sheet and the
    // borders would give more.
    EXPECT_EQ(checks->load(), 2);
    ASSERT_EQ(harness.content->sheets()->openSheets().size(), 1);
    EXPECT_EQ(harness.content->sheets()->openSheets().first(), sheet);
}

const SharedCheckCase sharedCheckCases[] = {
    {"BordersHidden", false},
    {"BordersShownBefore", true},
};

INSTANTIATE_TEST_SUITE_P(Cases, OneCheckForTheSheetAndTheBorders, testing::ValuesIn(sharedCheckCases),
                         [](const testing::TestParamInfo<SharedCheckCase>& info) { return info.param.name; });

struct OpeningCase
{
    const char* title;
    bool startOnIssuePage;
    bool startInPreview;
};

class OpeningAnItem : public SiteCheckSheetInWindow, public testing::WithParamInterface<OpeningCase>
{};

TEST_P(OpeningAnItem, SelectsTheComponentLeavesPreviewAndScrollsAfterwards)
{
    const OpeningCase& opening = GetParam();
    // From the contact page the finding can only be opened through a page change, while from the
    // home page the selected page stays the same.
    harness.state().setPageID(opening.startOnIssuePage ? sample.home : sample.contact);
    harness.state().setPreview(opening.startInPreview);
    harness.groups.setValue(InspectorGroupFlags::Flag::SectionInspectorExpanded, false);
    harness.groups.setValue(InspectorGroupFlags::Flag::ComponentInspectorExpanded, false);
    SiteCheckSheet* sheet = openSheet();
    ASSERT_NE(sheet, nullptr);
    QList<EditorState::Field> fields;
    // Noted only while the test runs: closing the window later takes the focus from a field.
    const QObject noting;
    // The local object is the connection's context, so the connection ends with it. It is declared
    // after the list and therefore destroyed first, which keeps the lambda from writing to a list
    // that is gone.
    QObject::connect(&harness.state(), &EditorState::changed, &noting,
                     [&fields](EditorState::Field field) { fields.append(field); });
    const QUuid tokenBefore = harness.state().issueScrollToken();

    clickIssue(*sheet, [this](const SiteIssue& issue) { return issue.componentID == sample.button; });

    EXPECT_EQ(harness.state().pageID(), sample.home);
    EXPECT_EQ(harness.state().sectionID(), sample.homeSecondSection);
    EXPECT_EQ(harness.state().componentID(), sample.button);
    EXPECT_FALSE(harness.state().pendingIssue());
    EXPECT_FALSE(harness.state().preview());
    EXPECT_TRUE(harness.groups.value(InspectorGroupFlags::Flag::SectionInspectorExpanded));
    EXPECT_TRUE(harness.groups.value(InspectorGroupFlags::Flag::ComponentInspectorExpanded));
    EXPECT_FALSE(sheetOpen());
    // The selection is complete when the click returns, but the scroll token is still the old one.
    // It changes on a later turn of the event loop, which the next line waits for.
    EXPECT_EQ(harness.state().issueScrollToken(), tokenBefore);
    QTRY_VERIFY(harness.state().issueScrollToken() != tokenBefore);
    // Gives a second scroll request time to arrive, so that the count of 1 below means something.
    QCoreApplication::processEvents();
    EXPECT_EQ(fields.count(EditorState::Field::IssueScrollToken), 1);
    // Compares places in the noted order: a component change at index 3 and a token change at
    // index 6 would pass, as 6 > 3. The scroll must follow the selection.
    EXPECT_GT(fields.lastIndexOf(EditorState::Field::IssueScrollToken),
              fields.lastIndexOf(EditorState::Field::ComponentID));
    // After the scroll nothing changes but the focus, which the inspector gives to the
    // setting the finding names: the button's link.
    const qsizetype token = fields.lastIndexOf(EditorState::Field::IssueScrollToken);
    for (const EditorState::Field field : fields.mid(token + 1))
        EXPECT_EQ(field, EditorState::Field::EditingField);
    auto* focused = qobject_cast<KeyedLineEdit*>(harness.content->focusWidget());
    ASSERT_NE(focused, nullptr);
    EXPECT_EQ(focused->key(), ComponentEdits::linkKey(sample.button));
}

const OpeningCase openingCases[] = {
    {"OnTheSelectedPage", true, false},
    {"OnAnotherPageThroughThePageChange", false, false},
    {"FromPreviewMode", true, true},
};

INSTANTIATE_TEST_SUITE_P(Cases, OpeningAnItem, testing::ValuesIn(openingCases),
                         [](const testing::TestParamInfo<OpeningCase>& info) { return info.param.title; });

TEST(IssueTableCell, ACellIssueSelectsTheCellAndACellLessOneKeepsIt)
{
    const SampleEditorSite sample;
    EditorHarness harness(sample.site);
    harness.state().setPageID(sample.about);
    // The last two values are the table row 1 and the column 2, which the editor has to take over.
    SiteIssue cell{
        QStringLiteral("cell"), sample.about, sample.aboutSection, sample.table, QStringLiteral("m"), 1, 2};
    harness.view->openIssue(cell, EditorView::IssueSource::SiteCheck);
    EXPECT_EQ(harness.state().tableRow(), 1);
    EXPECT_EQ(harness.state().tableColumn(), 2);
    // A finding names a cell only if it has both a row and a column. The pair of row 0 without a
    // column, for example, must not move the selection to row 0; each of the three leaves row 1
    // and column 2 selected.
    for (const auto& [row, column] :
         {std::pair<std::optional<qint64>, std::optional<qint64>>{std::nullopt, std::nullopt},
          {0, std::nullopt},
          {std::nullopt, 0}}) {
        SiteIssue cellLess = cell;
        cellLess.tableRow = row;
        cellLess.tableColumn = column;
        harness.view->openIssue(cellLess, EditorView::IssueSource::SiteCheck);
        EXPECT_EQ(harness.state().tableRow(), 1);
        EXPECT_EQ(harness.state().tableColumn(), 2);
    }
}

} // namespace
} // namespace tovalen::test
