/*
 * Tests the page list of the editor window: its rows, its bar of buttons, its row menu and the
 * drops that reorder pages. The window tests change the site through the view, the document or a
 * button, then compare the site's pages, the model's rows and the highlighted row, which have to
 * agree. The model is also filled alone, where spies count its signals to show that a change
 * touches no more rows than it must. Button states and drops are tables of cases. Model testers
 * report breaches as Qt warnings, so a warning guard is set up ahead of them.
 */
#include "WidgetTestSupport.h"

#include "common/UuidText.h"
#include "widgets/EditorIcons.h"
#include "window/PageListModel.h"
#include "window/PageListView.h"
#include "window/SiteNavigator.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QDropEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPaintEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace tovalen {
namespace {

using test::EditorWindowHarness;
using test::SampleEditorSite;

// Reads the display role, so an untitled page gives the `Untitled Page` its row shows rather than
// the empty title that is stored.
QStringList listedTitles(const PageListModel& model)
{
    QStringList titles;
    for (int row = 0; row < model.rowCount(); ++row)
        titles.append(model.index(row).data().toString());
    return titles;
}

using test::pageTitles;

class SiteNavigatorTest : public ::testing::Test
{
protected:
    SiteNavigatorTest() { harness.view->contentShown(); }

    SiteNavigator& navigator() { return *harness.content->navigator(); }
    PageListView& list() { return *navigator().pageList(); }
    PageListModel& model() { return *navigator().pageModel(); }
    int highlightedRow()
    {
        // -1 stands for no highlight and also for several rows at once, so a list that marks two
        // rows fails the comparison with a row number.
        const QModelIndexList selected = list().selectionModel()->selectedRows();
        return selected.size() == 1 ? selected.first().row() : -1;
    }
    // Falls back to -2 and not -1, so a page the model does not list can never match a list
    // without a highlight. A page has to be selected: the identifier is dereferenced unchecked.
    int rowOfSelectedPage() { return model().rowOf(*harness.state().pageID()).value_or(-2); }

    // The order of these members counts. The guard comes first and goes last, so it covers the
    // making and the end of the rest; the harness is built from the sample's site, and the tester,
    // built on the harness's model, goes before that model does.
    test::QtWarningGuard warnings;
    SampleEditorSite sample;
    EditorWindowHarness harness{sample.site};
    QAbstractItemModelTester modelTester{harness.content->navigator()->pageModel(),
                                         QAbstractItemModelTester::FailureReportingMode::Warning};
};

struct BarCase
{
    const char* name;
    int pageCount;
    std::optional<int> selected;
    bool up, down, duplicate, remove;
};

class PageBarStates : public ::testing::TestWithParam<BarCase>
{};

TEST_P(PageBarStates, FollowTheSelectedPageAndThePageCount)
{
    const test::QtWarningGuard warnings;
    Website site;
    site.pages.clear();
    for (int i = 0; i < GetParam().pageCount; ++i)
        site.pages.append(Page(QString::number(i)));
    EditorWindowHarness harness(site);
    harness.state().setPageID(GetParam().selected ? std::optional(site.pages[*GetParam().selected].id)
                                                  : std::optional<QUuid>());
    const SiteNavigator& navigator = *harness.content->navigator();
    EXPECT_TRUE(navigator.addButton()->isEnabled());
    EXPECT_EQ(navigator.upButton()->isEnabled(), GetParam().up);
    EXPECT_EQ(navigator.downButton()->isEnabled(), GetParam().down);
    EXPECT_EQ(navigator.duplicateButton()->isEnabled(), GetParam().duplicate);
    EXPECT_EQ(navigator.deleteButton()->isEnabled(), GetParam().remove);
}

// With a single page there is no neighbour to move past and the site's last page cannot be
// deleted, so Duplicate alone follows the selection. Among three pages row 0 loses Up and row 2
// loses Down.
INSTANTIATE_TEST_SUITE_P(States, PageBarStates,
                         ::testing::Values(BarCase{"NoSelection", 3, std::nullopt, false, false, false,
                                                   false},
                                           BarCase{"OnePage", 1, 0, false, false, true, false},
                                           BarCase{"First", 3, 0, false, true, true, true},
                                           BarCase{"Middle", 3, 1, true, true, true, true},
                                           BarCase{"Last", 3, 2, true, false, true, true}),
                         [](const ::testing::TestParamInfo<BarCase>& info) { return info.param.name; });

TEST_F(SiteNavigatorTest, ListsThePagesWithTheirTextsAndHighlightsTheSelectedOne)
{
    Website site = harness.site();
    site.pages[1].title.clear();
    site.pages[2].showInNavigation = false;
    harness.view->write(site);
    EXPECT_EQ(listedTitles(model()), QStringList({"Home", "Untitled Page", "Contact"}));
    EXPECT_EQ(model().index(0).data(Qt::ToolTipRole).toString(), "Shown in site navigation");
    EXPECT_EQ(model().index(2).data(Qt::ToolTipRole).toString(),
              "Hidden from site navigation; still included in export");
    EXPECT_EQ(navigator().titleLabel()->text(), site.title);
    // No page is selected by this test: the window starts on the first one, and rewriting the site
    // leaves it highlighted.
    EXPECT_EQ(highlightedRow(), 0);
    EXPECT_EQ(harness.site().pages[1].title, QString()) << "the stored title stays empty";
}

// How much a picture draws (summed opacity) and whether every drawn pixel has `ink`'s colour.
std::pair<qint64, bool> inkOf(const QPixmap& pixmap, const QColor& ink)
{
    // Plain ARGB32 holds colours that are not multiplied by their opacity, so a half-transparent
    // edge pixel can be compared with the ink directly.
    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    // A picture that draws nothing gives 0 and true, which is why the caller also asks for a sum
    // above zero.
    qint64 drawn = 0;
    bool inInk = true;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            drawn += pixel.alpha();
            // Faint pixels count towards the sum but not towards the colour: stored multiplied by
            // an opacity of 10, a channel has just 11 levels, and the colour worked back from it
            // is off. rgb() leaves the opacity out, so the colours alone are compared.
            if (pixel.alpha() > 32)
                inInk = inInk && pixel.rgb() == ink.rgb();
        }
    }
    return {drawn, inInk};
}

// The page bar's symbols are drawn in the text colour, a disabled one a third as
// strong, so an enabled arrow never looks disabled; a hidden page shows a symbol
// that reads as hidden, not as broken.
TEST_F(SiteNavigatorTest, SymbolsReadAsWhatTheyDo)
{
    harness.state().setPageID(sample.about);
    QToolButton& up = *navigator().upButton();
    ASSERT_TRUE(up.isEnabled());
    const QColor ink = up.palette().color(QPalette::ButtonText);
    for (QToolButton* button : {navigator().addButton(), navigator().upButton(), navigator().downButton(),
                                navigator().duplicateButton(), navigator().deleteButton()}) {
        SCOPED_TRACE(button->accessibleName().toStdString());
        ASSERT_FALSE(button->icon().isNull());
        const auto [enabled, enabledInInk] = inkOf(button->icon().pixmap(16, QIcon::Normal), ink);
        const auto [disabled, disabledInInk] = inkOf(button->icon().pixmap(16, QIcon::Disabled), ink);
        EXPECT_TRUE(enabledInInk);
        EXPECT_GT(enabled, 0);
        // Asks for less than half the ink: at a third, a symbol summing 30000 gives 10000, and
        // 20000 is below 30000.
        EXPECT_LT(disabled * 2, enabled) << "a disabled symbol is clearly paler";
    }
    // Delete shows the trash; a hidden page the crossed-out eye.
    EXPECT_EQ(navigator().deleteButton()->icon().pixmap(16).toImage(),
              editorSymbol(QStringLiteral("user-trash"), ink).pixmap(16).toImage());
    Website site = harness.site();
    site.pages[2].showInNavigation = false;
    harness.view->write(site);
    const QIcon hidden = model().index(2).data(Qt::DecorationRole).value<QIcon>();
    const QIcon shown = model().index(0).data(Qt::DecorationRole).value<QIcon>();
    ASSERT_FALSE(hidden.isNull());
    EXPECT_NE(hidden.pixmap(16).toImage(), shown.pixmap(16).toImage());
    EXPECT_EQ(hidden.pixmap(16).toImage(),
              editorSymbol(QStringLiteral("view-conceal"), QApplication::palette().color(QPalette::Text))
                  .pixmap(16)
                  .toImage());
}

TEST_F(SiteNavigatorTest, ClickingARowSelectsItsPage)
{
    // visualRect() counts from the viewport, so the click goes to the viewport and not to the list
    // around it.
    const QRect row = list().visualRect(model().index(2));
    QTest::mouseClick(list().viewport(), Qt::LeftButton, {}, row.center());
    EXPECT_EQ(harness.state().pageID(), sample.contact);
    EXPECT_EQ(highlightedRow(), 2);
}

TEST_F(SiteNavigatorTest, PageBarButtonsMoveDuplicateAndDeleteWithTheirSelection)
{
    harness.state().setPageID(sample.about);
    navigator().downButton()->click();
    EXPECT_EQ(pageTitles(harness.site()), QStringList({"Home", "Contact", "About"}));
    EXPECT_EQ(highlightedRow(), 2);
    EXPECT_FALSE(navigator().downButton()->isEnabled());

    // The second click moves About again only because the selection went along with it after the
    // first: row 2, then 1, then 0.
    navigator().upButton()->click();
    navigator().upButton()->click();
    EXPECT_EQ(pageTitles(harness.site()), QStringList({"About", "Home", "Contact"}));
    EXPECT_EQ(highlightedRow(), 0);

    navigator().duplicateButton()->click();
    EXPECT_EQ(listedTitles(model()), QStringList({"About", "About Copy", "Home", "Contact"}));
    EXPECT_EQ(highlightedRow(), 1);

    // The copy became the selected page, so this deletes `About Copy` and not `About`. The
    // selection goes to the page that moves up into its row, Home in row 1.
    navigator().deleteButton()->click();
    EXPECT_EQ(listedTitles(model()), QStringList({"About", "Home", "Contact"}));
    EXPECT_EQ(harness.state().pageID(), sample.home);
    EXPECT_EQ(highlightedRow(), 1);

    // Add is checked by what it asks to have named: a page here, the site for the rename button
    // below. The page's naming is ended before the site's is asked for.
    navigator().addButton()->click();
    EXPECT_EQ(harness.state().naming(), EditorNameAction::Page);
    harness.state().setNaming(std::nullopt);
    navigator().renameButton()->click();
    EXPECT_EQ(harness.state().naming(), EditorNameAction::Site);
}

TEST_F(SiteNavigatorTest, AfterAReorderAndItsUndoTheHighlightFollowsThePage)
{
    harness.state().setPageID(sample.home);
    navigator().downButton()->click();
    EXPECT_EQ(highlightedRow(), 1);
    // The undo changes the order of the pages and not which page is selected, so the highlight has
    // to move from row 1 back to row 0 with Home.
    harness.document.undo();
    EXPECT_EQ(listedTitles(model()), QStringList({"Home", "About", "Contact"}));
    EXPECT_EQ(highlightedRow(), rowOfSelectedPage());
    EXPECT_EQ(highlightedRow(), 0);
    harness.document.redo();
    EXPECT_EQ(highlightedRow(), 1);
}

TEST_F(SiteNavigatorTest, TheMenuKeyOpensTheRowMenuWhichDuplicatesThatRowsPage)
{
    harness.state().setPageID(sample.contact);
    list().setFocus();
    // A menu opened by key belongs to the selected row. The event's position is the viewport's
    // corner, away from row 2, so a menu chosen by position would duplicate another page.
    QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(0, 0),
                              list().viewport()->mapToGlobal(QPoint(0, 0)));
    QApplication::sendEvent(list().viewport(), &menuKey);
    QMenu* menu = navigator().rowMenu(2);
    ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }, 2000));
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions().first()->text(), "Duplicate Page");
    // Triggering the action from code does not close the menu as a click would, so it is closed by
    // hand.
    menu->actions().first()->trigger();
    menu->close();
    EXPECT_EQ(pageTitles(harness.site()), QStringList({"Home", "About", "Contact", "Contact Copy"}));
    EXPECT_EQ(highlightedRow(), 3);
}

TEST_F(SiteNavigatorTest, ARenameElsewhereChangesItsRowInPlaceAndKeepsTheScrollPosition)
{
    Website site = harness.site();
    for (int i = 0; i < 60; ++i)
        site.pages.append(Page(QStringLiteral("Page %1").arg(i)));
    harness.view->write(site);
    ASSERT_TRUE(QTest::qWaitFor([this] { return list().verticalScrollBar()->maximum() > 0; }, 2000));
    list().verticalScrollBar()->setValue(list().verticalScrollBar()->maximum() / 2);
    const int scrolled = list().verticalScrollBar()->value();
    ASSERT_GT(scrolled, 0);
    QSignalSpy resets(&model(), &QAbstractItemModel::modelAboutToBeReset);
    QSignalSpy removals(&model(), &QAbstractItemModel::rowsAboutToBeRemoved);
    QSignalSpy changes(&model(), &QAbstractItemModel::dataChanged);

    site = harness.site();
    site.pages[30].title = QStringLiteral("Renamed");
    harness.view->write(site);
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(removals.count(), 0);
    // One change for one row. A reset, or taking the row out and putting it back, could show the
    // same titles but lose the scroll position.
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes.first().first().toModelIndex().row(), 30);
    EXPECT_EQ(model().index(30).data().toString(), "Renamed");
    EXPECT_EQ(list().verticalScrollBar()->value(), scrolled);
}

// Notes the areas of a widget that paint.
class PaintedAreas : public QObject
{
public:
    // Destroying this object takes the filter off again, so one made per round counts that round's
    // paints.
    explicit PaintedAreas(QWidget& widget) { widget.installEventFilter(this); }
    QRegion painted;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent*>(event)->region();
        return false;
    }
};

// A rename draws its row again and no other: every row takes the size of the last one,
// so renaming another row moves none. Renaming the last row may change every row's size,
// and the rows are laid out anew. Either way the rows stand where a list made afresh
// over the renamed pages places them.
TEST_F(SiteNavigatorTest, ARenameDrawsItsRowAgainAndTheRowsStandAsInAFreshList)
{
    Website site = harness.site();
    for (int i = 0; i < 40; ++i)
        site.pages.append(Page(QStringLiteral("Page %1").arg(i)));
    harness.view->write(site);
    const int last = int(site.pages.size()) - 1;
    ASSERT_TRUE(QTest::qWaitFor([this] { return list().verticalScrollBar()->maximum() > 0; }, 2000));
    struct Rename
    {
        const char* name;
        int row;
        QString title;
        bool onlyItsRow;
    };
    // The renames build on each other: the long first row is still there when the last row is made
    // longer, and the fourth case shrinks what the third has grown.
    const Rename renames[] = {
        {"a row amid others", 4, QStringLiteral("Renamed"), true},
        {"the first row, far longer", 0, QString(120, u'W'), true},
        {"the last row, far longer", last, QString(120, u'W'), false},
        {"the last row, short again", last, QStringLiteral("End"), false},
    };
    // Posted paints and the list's own queued work, all of it.
    const auto settle = [] {
        // Handling an event can post another, such as a layout that asks for a paint, so one round
        // might stop halfway.
        for (int round = 0; round < 3; ++round)
            QApplication::processEvents();
    };
    for (const Rename& rename : renames) {
        SCOPED_TRACE(rename.name);
        settle();
        // Made after the list has settled, so paints left from the filling or the previous rename
        // are not counted.
        PaintedAreas areas(*list().viewport());
        site = harness.site();
        site.pages[rename.row].title = rename.title;
        harness.view->write(site);
        settle();
        if (rename.onlyItsRow) {
            const QRect row = list().visualRect(model().index(rename.row));
            EXPECT_TRUE(areas.painted.contains(row.center()));
            // Taking the row away from the painted area must leave nothing, or a neighbour was
            // drawn as well.
            EXPECT_EQ(areas.painted.subtracted(row), QRegion())
                << "painted " << areas.painted.boundingRect().height() << " px high, the row "
                << row.height();
        }

        // A second window over the same renamed pages lays its rows out with no history, which
        // gives the places to compare with.
        EditorWindowHarness fresh(harness.site());
        fresh.view->contentShown();
        PageListView& freshList = *fresh.content->navigator()->pageList();
        ASSERT_TRUE(QTest::qWaitFor([&] { return freshList.verticalScrollBar()->maximum() > 0; }, 2000));
        ASSERT_EQ(freshList.size(), list().size());
        // visualRect() includes the scrolling, and the test scrolls neither list, so equal
        // rectangles mean equal layout.
        for (int index = 0; index <= last; ++index)
            ASSERT_EQ(list().visualRect(model().index(index)),
                      freshList.visualRect(freshList.model()->index(index, 0)))
                << "row " << index;
        EXPECT_EQ(list().horizontalScrollBar()->maximum(), freshList.horizontalScrollBar()->maximum());
        EXPECT_EQ(list().verticalScrollBar()->maximum(), freshList.verticalScrollBar()->maximum());
    }
}

TEST_F(SiteNavigatorTest, TwoPagesSharingAnIdentifierAreBothListed)
{
    Website site = harness.site();
    // The copy keeps the identifier of About, so identifiers alone do not tell the two rows apart.
    Page twin = site.pages[1];
    twin.title = QStringLiteral("Twin");
    site.pages.append(twin);
    harness.view->write(site);
    EXPECT_EQ(listedTitles(model()), QStringList({"Home", "About", "Contact", "Twin"}));
    harness.state().setPageID(sample.about);
    EXPECT_EQ(highlightedRow(), 1);
    site = harness.site();
    // Removes About and leaves its twin. A model that matched rows by identifier alone could drop
    // the wrong one or keep the old title.
    site.pages.removeAt(1);
    harness.view->write(site);
    EXPECT_EQ(listedTitles(model()), QStringList({"Home", "Contact", "Twin"}));
}

TEST(PageListModelFill, TheFirstPagesArriveInOneInsertionAndLaterChangesRowByRow)
{
    test::QtWarningGuard warnings;
    PageListModel model([](const QUuid&) { return QString(); });
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QList<Page> pages;
    for (const char* title : {"Home", "About", "Contact"})
        pages.append(Page(QString::fromLatin1(title)));
    pages[1].showInNavigation = false;

    model.setPages(pages);
    ASSERT_EQ(inserted.size(), 1);
    // The arguments of rowsInserted are the parent, the first and the last row, so 0 and 2 mean
    // three rows in one go.
    EXPECT_EQ(inserted[0][1].toInt(), 0);
    EXPECT_EQ(inserted[0][2].toInt(), 2);
    EXPECT_EQ(listedTitles(model), QStringList({"Home", "About", "Contact"}));
    for (int row = 0; row < pages.size(); ++row) {
        EXPECT_EQ(model.rowOf(pages[row].id), row);
        EXPECT_EQ(model.index(row).data(Qt::ToolTipRole).toString().startsWith(u"Hidden"), row == 1);
    }

    pages.append(Page(QStringLiteral("News")));
    // Home, About, Contact, News becomes About, Contact, Home, News. One more insertion is
    // allowed, for News: a move done as removal and insertion would count too.
    pages.move(0, 2);
    model.setPages(pages);
    EXPECT_EQ(inserted.size(), 2);
    EXPECT_EQ(listedTitles(model), QStringList({"About", "Contact", "Home", "News"}));
}

struct PageEditCase
{
    const char* name;
    std::function<void(Page&)> edit;
    bool rowChanges;
};

// Edits inside a page leave the model alone; what a row shows changes that row alone.
TEST(PageListModelUpdate, AnEditInsideAPageLeavesTheRowsWhileARenameChangesItsRow)
{
    test::QtWarningGuard warnings;
    const std::vector<PageEditCase> cases = {
        {"text inside the page", [](Page& page) { page.sections.append(Section()); }, false},
        {"browser title", [](Page& page) { page.browserTitle = QStringLiteral("Elsewhere"); }, false},
        {"export name", [](Page& page) { page.exportName = QStringLiteral("elsewhere"); }, false},
        {"rename", [](Page& page) { page.title = QStringLiteral("Renamed"); }, true},
        {"title emptied", [](Page& page) { page.title.clear(); }, true},
        {"hidden from navigation", [](Page& page) { page.showInNavigation = false; }, true},
    };
    for (const PageEditCase& edit : cases) {
        SCOPED_TRACE(edit.name);
        PageListModel model([](const QUuid&) { return QString(); });
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);
        PageList pages;
        for (int i = 0; i < 200; ++i)
            pages.append(Page(QStringLiteral("Page %1").arg(i)));
        model.setPages(pages);
        // Spies set after the first filling, whose insertion would otherwise be counted.
        QSignalSpy resets(&model, &QAbstractItemModel::modelAboutToBeReset);
        QSignalSpy layouts(&model, &QAbstractItemModel::layoutAboutToBeChanged);
        QSignalSpy insertions(&model, &QAbstractItemModel::rowsAboutToBeInserted);
        QSignalSpy removals(&model, &QAbstractItemModel::rowsAboutToBeRemoved);
        QSignalSpy moves(&model, &QAbstractItemModel::rowsAboutToBeMoved);
        QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);

        PageList edited = pages;
        edit.edit(edited[150]);
        model.setPages(edited);
        EXPECT_EQ(resets.count() + layouts.count() + insertions.count() + removals.count() + moves.count(),
                  0);
        // Edits to sections, browser title or export name must give no signal at all, since the
        // row shows none of them.
        ASSERT_EQ(changes.count(), edit.rowChanges ? 1 : 0);
        if (edit.rowChanges) {
            EXPECT_EQ(changes.first().first().toModelIndex().row(), 150);
        }
        EXPECT_EQ(model.index(150).data().toString(), edited[150].shownTitle());
        EXPECT_EQ(model.index(150).data(Qt::ToolTipRole).toString().startsWith(u"Hidden"),
                  !edited[150].isInNavigation());
        EXPECT_EQ(model.rowCount(), 200);
    }
}

// ---- Drops ----

enum class DropAt
{
    RowMiddle,
    // One pixel below the row's top, which counts as the gap before it.
    RowTopEdge,
    BelowAllRows
};

// One drop and its outcome. Data and expected page are functions because identifiers and drag
// tokens belong to the test's own window, which does not exist yet when the table is made.
struct PageListDropCase
{
    const char* name;
    std::function<QMimeData*(EditorView&, const SampleEditorSite&)> data;
    int row;
    DropAt at;
    bool accepted;
    QStringList titlesAfter;
    std::function<QUuid(const SampleEditorSite&)> selectedAfter;
};

// Joins the window fixture with the table, so each case drops on a freshly made list.
class PageListDrops : public SiteNavigatorTest, public ::testing::WithParamInterface<PageListDropCase>
{
protected:
    QPoint dropPoint(int row, DropAt at)
    {
        if (at == DropAt::BelowAllRows)
            return QPoint(10, list().visualRect(model().index(model().rowCount() - 1)).bottom() + 20);
        const QRect rect = list().visualRect(model().index(row));
        return at == DropAt::RowMiddle ? rect.center() : QPoint(rect.center().x(), rect.top() + 1);
    }
};

QMimeData* textData(const QString& text)
{
    auto* data = new QMimeData;
    data->setText(text);
    return data;
}

TEST_P(PageListDrops, OnlyOneTokenOfThisWindowMovesAPage)
{
    const PageListDropCase& c = GetParam();
    const std::unique_ptr<QMimeData> data(c.data(*harness.view, sample));
    const Website before = harness.site();
    // Clears the calls noted so far, so a `write` found below comes from the drop.
    harness.takeCalls();
    const QPoint at = dropPoint(c.row, c.at);
    // Enter, move and drop are sent in the order of a real drag, and to the viewport, where an
    // item view receives them.
    QDragEnterEvent enter(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list().viewport(), &enter);
    QDragMoveEvent move(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list().viewport(), &move);
    QDropEvent drop(QPointF(at), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list().viewport(), &drop);
    EXPECT_EQ(drop.isAccepted(), c.accepted);
    EXPECT_EQ(pageTitles(harness.site()), c.titlesAfter);
    EXPECT_EQ(listedTitles(model()), c.titlesAfter);
    // A refused drop must leave the whole site as it was, not just its titles, and must not write
    // it back unchanged either.
    if (!c.accepted) {
        EXPECT_EQ(harness.site(), before);
        EXPECT_FALSE(harness.calls.contains("write"));
    }
    EXPECT_EQ(harness.state().pageID(), c.selectedAfter(sample));
    EXPECT_EQ(highlightedRow(), rowOfSelectedPage());
}

const QStringList unchanged = {"Home", "About", "Contact"};
// Home is selected when a test starts. A refused drop leaves it so, and a drop that moves Home
// keeps it selected in its new row.
const auto stillHome = [](const SampleEditorSite& s) { return s.home; };

INSTANTIATE_TEST_SUITE_P(
    Drops, PageListDrops,
    ::testing::Values(PageListDropCase{"TokenOnRowMoves",
                               [](EditorView& v, const SampleEditorSite& s) {
                                   // Dropped on row 0, Contact takes that row and pushes Home and
                                   // About down; it also becomes the selected page.
                                   return textData(v.dragToken("page", s.contact));
                               },
                               0,
                               DropAt::RowMiddle,
                               true,
                               {"Contact", "Home", "About"},
                               [](const SampleEditorSite& s) { return s.contact; }},
                      PageListDropCase{"TokenBetweenRowsLandsBeforeTheRow",
                               [](EditorView& v, const SampleEditorSite& s) {
                                   // The gap before row 2 lies between About and Contact. With
                                   // Home taken from above it, Home ends in row 1, not row 2.
                                   return textData(v.dragToken("page", s.home));
                               },
                               2,
                               DropAt::RowTopEdge,
                               true,
                               {"About", "Home", "Contact"},
                               stillHome},
                      PageListDropCase{"TokenBelowAllRowsGoesLast",
                               [](EditorView& v, const SampleEditorSite& s) {
                                   return textData(v.dragToken("page", s.home));
                               },
                               0,
                               DropAt::BelowAllRows,
                               true,
                               {"About", "Contact", "Home"},
                               stillHome},
                      PageListDropCase{"TwoItems",
                               [](EditorView& v, const SampleEditorSite& s) {
                                   QMimeData* data = textData(v.dragToken("page", s.contact));
                                   // The token alone would be accepted; the link beside it makes
                                   // two items, and the drop is refused.
                                   data->setUrls({QUrl(QStringLiteral("https://example.com/"))});
                                   return data;
                               },
                               0, DropAt::RowMiddle, false, unchanged, stillHome},
                      PageListDropCase{"AnotherWindowsToken",
                               [](EditorView&, const SampleEditorSite& s) {
                                   // Has the form of a token and names a page of this window, but
                                   // its window identifier is a new one, so that part alone must
                                   // refuse it.
                                   return textData("tovalen:" + uuidText(QUuid::createUuid()) +
                                                   ":page:" + uuidText(s.contact));
                               },
                               0, DropAt::RowMiddle, false, unchanged, stillHome},
                      PageListDropCase{"AnotherKind",
                               [](EditorView& v, const SampleEditorSite& s) {
                                   return textData(v.dragToken("section", s.contact));
                               },
                               0, DropAt::RowMiddle, false, unchanged, stillHome},
                      PageListDropCase{"AnotherKindBetweenRows",
                               [](EditorView& v, const SampleEditorSite& s) {
                                   return textData(v.dragToken("component", s.contact));
                               },
                               1, DropAt::RowTopEdge, false, unchanged, stillHome},
                      PageListDropCase{"PlainText",
                               [](EditorView&, const SampleEditorSite&) {
                                   return textData(QStringLiteral("Contact"));
                               },
                               0, DropAt::RowMiddle, false, unchanged, stillHome},
                      PageListDropCase{"FileFromAFileManager",
                               [](EditorView&, const SampleEditorSite&) {
                                   auto* data = new QMimeData;
                                   data->setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/picture.png"))});
                                   return data;
                               },
                               1, DropAt::RowMiddle, false, unchanged, stillHome},
                      PageListDropCase{"OwnRow",
                               [](EditorView& v, const SampleEditorSite& s) {
                                   // A valid token, but the page would stay where it is, so the
                                   // drop is not accepted and nothing is written.
                                   return textData(v.dragToken("page", s.home));
                               },
                               0, DropAt::RowMiddle, false, unchanged, stillHome}),
    [](const ::testing::TestParamInfo<PageListDropCase>& info) { return info.param.name; });

TEST_F(SiteNavigatorTest, ADragCarriesThePagesToken)
{
    const std::unique_ptr<QMimeData> data(model().mimeData({model().index(1)}));
    ASSERT_TRUE(data);
    EXPECT_EQ(data->text(), harness.view->dragToken("page", sample.about));
    // The way back: the window that made the token reads the page's identifier from it.
    EXPECT_EQ(harness.view->draggedID({data->text()}, "page"), sample.about);
}

} // namespace
} // namespace tovalen
