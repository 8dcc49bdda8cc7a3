/*
 * Exercises the editor's window with GoogleTest by changing state, clicking or pressing keys, then
 * reading the widgets and the site document back. The first tests run the window's content in an
 * EditorWindowHarness, whose canvas records calls. The later ones share the EditorWindowLayout
 * fixture, in which a DocumentController with fake dialogs opens real DocumentWindows. Those tests
 * wait for the window to be exposed before they measure, grab or click. Effects that arrive
 * through the event loop are awaited with QTest::qWaitFor, while plain expectations mark effects
 * that must hold at once.
 */
#include "WidgetTestSupport.h"

#include "ShellTestSupport.h"
#include "editor/TextFormattingTarget.h"
#include "preview/HighlightedSource.h"
#include "preview/SourcePane.h"
#include "preview/WebPreview.h"
#include "sheets/EditorSheetHost.h"
#include "shell/DocumentController.h"
#include "window/DocumentWindow.h"
#include "window/EditorAlert.h"
#include "window/EditorToolbar.h"
#include "window/InspectorColumn.h"
#include "window/PageCanvasColumn.h"
#include "window/PageListModel.h"
#include "window/PageListView.h"
#include "window/SiteNavigator.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QSplitter>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

namespace tovalen {
namespace {

using test::EditorWindowHarness;
using test::SampleEditorSite;

TEST(EditorAlertTest, ShowsTheMessageUntilOkAndANewMessageReplacesIt)
{
    const test::QtWarningGuard warnings;
    EditorWindowHarness harness;
    harness.state().setMessage(QStringLiteral("First"));
    // A QPointer turns null when the box is destroyed, so the wait below can observe the deletion
    // without touching a dead object.
    QPointer<QMessageBox> box = harness.content->alert()->box();
    ASSERT_TRUE(box);
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(box->windowTitle(), "Quenbry Studio");
    EXPECT_EQ(box->text(), "First");
    ASSERT_EQ(box->buttons().size(), 1);
    EXPECT_EQ(box->buttons().first()->text(), "OK");

    harness.state().setMessage(QStringLiteral("Second"));
    // The same pointer is expected: the open box takes the new text, and no second box is stacked
    // on the first.
    EXPECT_EQ(harness.content->alert()->box(), box.data());
    EXPECT_EQ(box->text(), "Second");

    box->buttons().first()->click();
    // OK has to clear the message in the state, not just hide the box. That is checked at once,
    // while the box itself may be deleted a little later, hence the wait.
    EXPECT_FALSE(harness.state().message());
    EXPECT_TRUE(QTest::qWaitFor([&box] { return box.isNull(); }, 2000));

    // Esc dismisses it the same way.
    harness.state().setMessage(QStringLiteral("Third"));
    // The box is asked for again because the earlier one was destroyed after OK, which leaves the
    // local pointer null.
    QTest::keyClick(harness.content->alert()->box(), Qt::Key_Escape);
    EXPECT_FALSE(harness.state().message());
}

TEST(EditorSheetHostTest, ASheetIsOpenExactlyWhileItsConditionHolds)
{
    const test::QtWarningGuard warnings;
    EditorWindowHarness harness;
    // Counts how often the factory runs, which tells a sheet that was kept from one that was
    // closed and made again.
    int made = 0;
    // A condition of the test's own, since the window's flags have sheets of their own.
    bool presented = false;
    harness.content->sheets()->addSheet([&presented] { return presented; },
                                        [&made](QWidget* window) {
                                            ++made;
                                            return new QDialog(window);
                                        });
    EXPECT_TRUE(harness.content->sheets()->openSheets().isEmpty());
    presented = true;
    // Changing a local bool notifies nobody, so update() is called by hand to have the condition
    // evaluated again.
    harness.content->sheets()->update();
    ASSERT_EQ(harness.content->sheets()->openSheets().size(), 1);
    QPointer<QDialog> sheet = harness.content->sheets()->openSheets().first();
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    // A state change that has nothing to do with the sheet's condition, made while the sheet is
    // open. The factory must not run for it, so made stays at 1.
    harness.state().setShowIssueBorders(true);
    EXPECT_EQ(made, 1) << "an open sheet is kept, not made again";
    presented = false;
    harness.content->sheets()->update();
    EXPECT_TRUE(harness.content->sheets()->openSheets().isEmpty());
    // The sheet leaves the list of open sheets immediately, but its deletion may need a turn of
    // the event loop.
    EXPECT_TRUE(QTest::qWaitFor([&sheet] { return sheet.isNull(); }, 2000));
}

TEST(EditorContentTest, IssueBordersAreWorkedOutPerWebsiteChangeWhileOn)
{
    const test::QtWarningGuard warnings;
    const SampleEditorSite sample;
    EditorWindowHarness harness(sample.site);
    // Worked out on a worker: they come some time after the change.
    harness.view->checkWebsite();
    EXPECT_TRUE(QTest::qWaitFor([&] { return harness.canvas().issueComponentIDs.contains(sample.button); }));
    Website site = harness.site();
    // The edit is made on a copy of the site and handed back whole by write(). Giving this
    // component a link is what takes the sample's button out of the set of issues.
    site.pages[0].sections[1].components[0].link = QStringLiteral("https://example.com");
    harness.view->write(site);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !harness.canvas().issueComponentIDs.contains(sample.button); }));
    // Switching the borders off must empty the set straight away, so there is no wait here, unlike
    // after the two changes above.
    harness.state().setShowIssueBorders(false);
    EXPECT_TRUE(harness.canvas().issueComponentIDs.isEmpty());
}

TEST(EditorContentTest, TheColumnsStartAtTheirIdealWidthsWhereTheWindowHasRoom)
{
    const test::QtWarningGuard warnings;
    EditorWindowHarness harness;
    harness.content->resize(1920, 1000);
    QSplitter& splitter = *harness.content->splitter();
    // Three columns have two handles between them, and the splitter's sizes leave the handles out.
    const int handles = 2 * splitter.handleWidth();
    // The side columns take 220 and 280, together 500, and the middle gets the rest. With a
    // splitter 1920 wide that is 1420 less the two handles, well above the 1148 asked for below.
    EXPECT_EQ(splitter.sizes(), (QList<int>{220, splitter.width() - handles - 500, 280}));
    EXPECT_GE(splitter.sizes()[1], 1148);
    harness.content->resize(1280, 800);
    // Narrowing the content must take the whole loss from the middle column, leaving the side
    // columns at 220 and 280.
    EXPECT_EQ(splitter.sizes(), (QList<int>{220, splitter.width() - handles - 500, 280}));
}

TEST(EditorContentTest, AClickInTheInspectorColumnEndsCanvasTextEditing)
{
    const test::QtWarningGuard warnings;
    EditorWindowHarness harness;
    auto* inspector = new QWidget;
    auto* button = new QPushButton(QStringLiteral("Control"), inspector);
    harness.content->inspector()->setInspector(inspector);
    QTest::mouseClick(button, Qt::LeftButton);
    // Without a formatting target on the canvas there is no editing to end, so the click must not
    // reach the canvas as a resignation.
    EXPECT_EQ(harness.canvas().resignations, 0) << "no canvas text editor has the focus";

    struct FocusedText : TextFormattingTarget
    {
        void formatSelectionNow(Flag) override {}
    } focused;
    harness.canvas().target = &focused;
    // Empties the record of calls, so that the list compared at the end holds just what the next
    // two clicks cause.
    harness.takeCalls();
    QTest::mouseClick(button, Qt::LeftButton);
    // The first click lands on a control inside the column and this one on the column itself. Both
    // have to end the editing, which gives two resignations and two calls.
    QTest::mouseClick(harness.content->inspector(), Qt::LeftButton);
    EXPECT_EQ(harness.canvas().resignations, 2);
    EXPECT_EQ(harness.takeCalls(), QStringList({"endEditing", "endEditing"}));
}

// A window of the application, as a user sees it.
class EditorWindowLayout : public ::testing::Test
{
protected:
    // Both sets of dialogs are fakes, moved into the controller, which owns them from then on. A
    // test that wants to steer them has to keep a reference from before the move.
    EditorWindowLayout()
    {
        auto fake = std::make_unique<test::FakeDialogs>();
        controller = std::make_unique<DocumentController>(std::move(fake), test::idleTimers());
        controller->setEditorDialogs(std::make_unique<test::FakeEditorDialogs>());
    }

    // GoogleTest builds a new fixture for each test, so no test sees windows or documents of
    // another's controller.
    std::unique_ptr<DocumentController> controller;
};

// The point is in image pixels, so window coordinates can be passed unchanged when the grab has a
// device pixel ratio of 1.
QColor pixelAt(const QImage& image, const QPoint& point)
{
    return image.pixelColor(point);
}

// Whether a button's picture holds more than one colour: an icon or a label was drawn.
bool drawsSomething(QAbstractButton& button)
{
    const QImage image = button.grab().toImage();
    // The top left pixel serves as the background. One pixel that differs from it is enough to
    // return true, and a picture filled evenly returns false.
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != first)
                return true;
    return false;
}

TEST_F(EditorWindowLayout, ColumnsStayInBoundsAndTheSelectedPageIsHighlighted)
{
    DocumentWindow* window = controller->newDocument();
    Website site = test::sampleSite();
    site.pages.append(Page(QStringLiteral("Contact")));
    window->siteDocument().edit(site);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    // After the remembered frame has been put back on showing.
    window->resize(1280, 800);
    // A window system may apply a resize later, so the width is awaited before any column is
    // measured.
    ASSERT_TRUE(QTest::qWaitFor([window] { return window->width() == 1280; }, 2000));
    EditorContent& content = *window->editorContent();
    EditorView& view = window->editorView();
    view.state().setPageID(view.site().pages[1].id);
    auto* canvas = qobject_cast<PageCanvasColumn*>(content.canvas());
    ASSERT_NE(canvas, nullptr);
    // Counts page loads from here on. The count is read only in the screenshot branch near the
    // end.
    QSignalSpy loaded(canvas->preview(), &WebPreview::pageLoaded);

    const QList<int> sizes = content.splitter()->sizes();
    // The size is asserted first because the checks below index three entries, and a shorter list
    // must stop the test there.
    ASSERT_EQ(sizes.size(), 3);
    EXPECT_GE(sizes[0], 190);
    EXPECT_LE(sizes[0], 300);
    EXPECT_GE(sizes[1], 480);
    EXPECT_GE(sizes[2], 250);
    EXPECT_LE(sizes[2], 340);

    SiteNavigator& navigator = *content.navigator();
    const QImage shot = window->grab().toImage();
    const QRect row = navigator.pageList()->visualRect(navigator.pageModel()->index(1));
    // The probe sits 4 pixels in from the row's right edge at half its height. visualRect() is in
    // viewport coordinates while the picture is of the whole window, so the point is mapped before
    // it is read.
    const QPoint probe =
        navigator.pageList()->viewport()->mapTo(window, QPoint(row.right() - 4, row.center().y()));
    // Which of the two highlight colours is painted depends on whether the window is active, so
    // either one is accepted.
    const QColor highlight = navigator.pageList()->palette().color(QPalette::Active, QPalette::Highlight);
    const QColor inactive = navigator.pageList()->palette().color(QPalette::Inactive, QPalette::Highlight);
    const QColor seen = pixelAt(shot, probe);
    EXPECT_TRUE(seen == highlight || seen == inactive) << seen.name().toStdString();
    // Row 2 is not selected and must look different at the same spot. Without this check a list
    // painted entirely in the highlight colour would pass.
    const QRect other = navigator.pageList()->visualRect(navigator.pageModel()->index(2));
    EXPECT_NE(pixelAt(shot, navigator.pageList()->viewport()->mapTo(
                                window, QPoint(other.right() - 4, other.center().y()))),
              seen);

    for (QToolButton* button :
         {navigator.renameButton(), navigator.addButton(), navigator.upButton(), navigator.downButton(),
          navigator.duplicateButton(), navigator.deleteButton()}) {
        // An icon can be set and still paint nothing, so the icon and the drawn picture are
        // checked separately.
        EXPECT_FALSE(button->icon().isNull()) << button->text().toStdString();
        EXPECT_TRUE(drawsSomething(*button)) << button->text().toStdString();
    }

    auto* toolbar = window->findChild<EditorToolbar*>();
    ASSERT_NE(toolbar, nullptr);
    for (QAction* action : toolbar->actions()) {
        // The toolbar can hold actions shown by something other than a tool button, such as
        // separators. The cast gives null for those and they are skipped.
        auto* button = qobject_cast<QToolButton*>(toolbar->widgetForAction(action));
        if (!button)
            continue;
        EXPECT_FALSE(action->icon().isNull()) << action->text().toStdString();
        EXPECT_TRUE(drawsSomething(*button)) << action->text().toStdString();
        // The lower right corner is mapped into the window, so a button cut off at the right or
        // the bottom edge fails.
        EXPECT_TRUE(window->rect().contains(button->mapTo(window, button->rect().bottomRight())))
            << action->text().toStdString() << " fits in the window";
    }

    const QString target = qEnvironmentVariable("TOVALEN_EDITOR_SCREENSHOT");
    // Runs only when the variable names a target file. The picture should include the preview, so
    // up to 20 seconds are allowed for a page load, and a further half second passes before the
    // grab.
    if (!target.isEmpty()) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return !loaded.isEmpty(); }, 20000));
        QTest::qWait(500);
        EXPECT_TRUE(window->grab().save(target));
    }
    window->close();
}

// Tab stops are named: a screen reader says what each control is.
TEST_F(EditorWindowLayout, EveryControlThatTakesTabFocusHasAName)
{
    DocumentWindow* window = controller->newDocument();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    int stops = 0;
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        // A widget with a focus proxy hands the focus on (a spin box's field, a view's viewport).
        if (!widget->isVisible() || !widget->isEnabled() || !(widget->focusPolicy() & Qt::TabFocus) ||
            widget->focusProxy())
            continue;
        ++stops;
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
        // An explicit accessible name wins. Otherwise the accessibility interface is asked, which
        // can derive a name from, for example, a button's text. With neither, the name stays empty
        // and the check fails.
        const QString name = widget->accessibleName().isEmpty() && face ? face->text(QAccessible::Name)
                                                                        : widget->accessibleName();
        EXPECT_FALSE(name.isEmpty()) << widget->metaObject()->className() << " in "
                                     << (widget->parentWidget()
                                             ? widget->parentWidget()->metaObject()->className()
                                             : "no parent");
    }
    // Keeps the loop from passing on nothing: if the filter skipped nearly all widgets, no name
    // would have been checked.
    EXPECT_GT(stops, 20);
    window->close();
}

TEST_F(EditorWindowLayout, WithoutAPageTheCanvasAsksForOne)
{
    DocumentWindow* window = controller->newDocument();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    auto* canvas = qobject_cast<PageCanvasColumn*>(window->editorContent()->canvas());
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(window->editorView().state().pageID(), window->siteDocument().site().pages.first().id);
    // A fresh UUID matches no page of the site, which is how the test gets a state without a page.
    // Selecting a real page below must hide the placeholder again.
    window->editorView().state().setPageID(QUuid::createUuid());
    EXPECT_TRUE(canvas->placeholder()->isVisible());
    EXPECT_EQ(canvas->placeholder()->text(), "Select a page");
    window->editorView().state().setPageID(window->siteDocument().site().pages.first().id);
    EXPECT_FALSE(canvas->placeholder()->isVisible());
    window->editorView().state().setShowCode(true);
    EXPECT_TRUE(canvas->sourcePane()->isVisible());
    // The pane's own button has to write back to the state. If it merely hid the widget,
    // showCode() would still be true.
    canvas->sourcePane()->hideButton()->click();
    EXPECT_FALSE(window->editorView().state().showCode());
    EXPECT_FALSE(canvas->sourcePane()->isVisible());
    window->close();
}

// Presses `button`, whose menu opens on the press, and clicks `item` in the menu, as a
// user does; false when no such item showed.
bool chooseInMenuOf(QToolButton& button, const QString& item)
{
    bool chosen = false;
    QTimer chooser;
    // The menu runs its own event loop inside the press: it is looked for from there.
    QObject::connect(&chooser, &QTimer::timeout, [&] {
        // No popup exists until the press has opened the menu, so early ticks return and the next
        // one, 10 ms later, looks again.
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu || !menu->isVisible())
            return;
        // Stopped before the click, because events handled during the click could otherwise fire
        // the timer again and choose twice.
        chooser.stop();
        for (QAction* action : menu->actions()) {
            if (action->text() == item && action->isEnabled()) {
                chosen = true;
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
                return;
            }
        }
        // The item is absent or disabled. The menu must still be closed, or its event loop would
        // keep the press below from returning.
        menu->close();
    });
    chooser.start(10);
    // Returns after the menu has closed, so the result is settled by the time it is read on the
    // next line.
    QTest::mouseClick(&button, Qt::LeftButton);
    return chosen;
}

// A component chosen in the toolbar's Components menu with no section selected comes
// in a new section; the two are one gesture, so one Ctrl+Z takes both away, leaving
// no empty section behind, and one Ctrl+Shift+Z puts both back.
TEST_F(EditorWindowLayout, AComponentChosenWithoutASectionIsOneUndoStepWithItsSection)
{
    const test::QtWarningGuard warnings;
    struct Case
    {
        const char* name;
        bool emptyPage;
        const char* item;
        ComponentKind kind;
    };
    const Case cases[] = {
        {"on a page without sections", true, "Table", ComponentKind::Table},
        {"on a page whose sections are not selected", false, "Text", ComponentKind::Text},
    };
    const SampleEditorSite sample;
    DocumentWindow* window = controller->newDocument();
    window->siteDocument().edit(sample.site);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    // Shortcuts reach the active window, so activation is requested and awaited before any key is
    // pressed.
    QApplication::setActiveWindow(window);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    auto* toolbar = window->findChild<EditorToolbar*>();
    ASSERT_NE(toolbar, nullptr);
    auto* components = qobject_cast<QToolButton*>(toolbar->widgetForAction(toolbar->componentsAction()));
    ASSERT_NE(components, nullptr);
    SiteNavigator& navigator = *window->editorContent()->navigator();
    const SiteDocument& document = window->siteDocument();
    // Returns a copy of the page whose id is selected, or an empty Page when no id matches, in
    // which case the section counts in the checks come out as 0.
    const auto pageShown = [&](const Website& site) {
        for (const Page& page : site.pages) {
            if (page.id == window->editorView().state().pageID())
                return page;
        }
        return Page();
    };
    // Keys go to the widget with the focus, as from a keyboard, and to the window when nothing has
    // it.
    const auto pressKeys = [window](Qt::KeyboardModifiers modifiers) {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : window, Qt::Key_Z, modifiers);
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // The two cases use different pages, so the table that the first case leaves behind after
        // its redo does not affect the second.
        const int pageRow = row.emptyPage ? 2 : 0;
        const QRect rowRect = navigator.pageList()->visualRect(navigator.pageModel()->index(pageRow));
        QTest::mouseClick(navigator.pageList()->viewport(), Qt::LeftButton, {}, rowRect.center());
        ASSERT_EQ(window->editorView().state().pageID(), document.site().pages[pageRow].id);
        // Clicking the page's row must leave no section selected, since that is the situation
        // under test. A selected section could receive the component itself.
        ASSERT_FALSE(window->editorView().state().sectionID());
        // Copies of the whole site, taken here and after the choice, let undo and redo be compared
        // for everything, not just for the section. The document reference always shows the
        // current site.
        const Website before = document.site();
        const qsizetype steps = document.history().undoStates().size();

        ASSERT_TRUE(chooseInMenuOf(*components, QString::fromLatin1(row.item)));
        // Offscreen, the closed menu stays the active window until the window is
        // activated again, which a window system does by itself; the keys need it.
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([window] { return QApplication::activeWindow() == window; }));
        const Website after = document.site();
        const Page added = pageShown(after);
        ASSERT_EQ(added.sections.size(), pageShown(before).sections.size() + 1);
        ASSERT_EQ(added.sections.last().components.size(), 1);
        EXPECT_EQ(added.sections.last().components[0].kind, row.kind);
        EXPECT_EQ(window->editorView().state().componentID(), added.sections.last().components[0].id);
        // Adding the section and the component as separate edits would give steps + 2, and a
        // single Ctrl+Z would then leave the empty section.
        EXPECT_EQ(document.history().undoStates().size(), steps + 1) << "one undo step";

        if (const QString shots = qEnvironmentVariable("TOVALEN_SCREENSHOT_DIR"); !shots.isEmpty())
            window->grab().save(shots + QStringLiteral("/component-chosen-%1.png").arg(row.item));
        pressKeys(Qt::ControlModifier);
        EXPECT_EQ(pageShown(document.site()).sections.size(), pageShown(before).sections.size())
            << "no section is left behind";
        if (const QString shots = qEnvironmentVariable("TOVALEN_SCREENSHOT_DIR"); !shots.isEmpty())
            window->grab().save(shots + QStringLiteral("/component-chosen-%1-undone.png").arg(row.item));
        EXPECT_TRUE(document.site() == before) << "one Ctrl+Z gives the page back as it was";
        pressKeys(Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_TRUE(document.site() == after) << "one Ctrl+Shift+Z puts the section and the component back";
    }
    window->close();
}

// The code pane shown again starts at the page's HTML, whichever file it showed when
// it was hidden: by its own hide button or by the toolbar's Code.
TEST_F(EditorWindowLayout, TheCodePaneShownAgainStartsAtTheHTML)
{
    const test::QtWarningGuard warnings;
    DocumentWindow* window = controller->newDocument();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    auto* canvas = qobject_cast<PageCanvasColumn*>(window->editorContent()->canvas());
    auto* toolbar = window->findChild<EditorToolbar*>();
    ASSERT_TRUE(canvas && toolbar);
    SourcePane& pane = *canvas->sourcePane();
    QWidget* code = toolbar->widgetForAction(toolbar->codeAction());
    ASSERT_NE(code, nullptr);
    // The buttons, the label and the text must agree. The text is part of the condition, so
    // callers wait for it instead of testing once.
    const auto showsHTML = [&pane] {
        return pane.htmlButton()->isChecked() && !pane.cssButton()->isChecked() &&
               pane.fileLabel() == "Read-only · index.html" &&
               pane.source()->source().startsWith("<!doctype html>");
    };
    struct Case
    {
        const char* name;
        bool byHideButton;
    };
    for (const Case& row : {Case{"hidden by its button", true}, Case{"hidden by Code", false}}) {
        SCOPED_TRACE(row.name);
        QTest::mouseClick(code, Qt::LeftButton);
        ASSERT_TRUE(pane.isVisible());
        ASSERT_TRUE(QTest::qWaitFor(showsHTML, 2000));
        // Moves the pane off its starting file. Without this step, showing it again would display
        // the HTML even if the pane kept its last file.
        QTest::mouseClick(pane.cssButton(), Qt::LeftButton);
        ASSERT_EQ(pane.fileLabel(), "Read-only · styles.css");
        ASSERT_EQ(pane.copyToolTip(), "Copy the complete generated CSS");
        // The cast gives both branches of the conditional the common type QWidget*, as a button
        // pointer and a widget pointer would otherwise be mixed.
        QTest::mouseClick(row.byHideButton ? static_cast<QWidget*>(pane.hideButton()) : code, Qt::LeftButton);
        ASSERT_FALSE(pane.isVisible());
        // Whichever way the pane was hidden, the toolbar's action must be unchecked too, so that
        // the next click shows the pane instead of hiding it.
        ASSERT_FALSE(toolbar->codeAction()->isChecked());

        QTest::mouseClick(code, Qt::LeftButton);
        ASSERT_TRUE(pane.isVisible());
        EXPECT_TRUE(QTest::qWaitFor(showsHTML, 2000)) << pane.fileLabel().toStdString();
        EXPECT_EQ(pane.copyToolTip(), "Copy the complete generated HTML");
        if (const QString shots = qEnvironmentVariable("TOVALEN_SCREENSHOT_DIR"); !shots.isEmpty())
            window->grab().save(shots +
                                QStringLiteral("/code-pane-shown-again-%1.png").arg(row.byHideButton));
        // Code is a toggle, so the pane is hidden again for the next round, whose first click
        // expects to show it.
        QTest::mouseClick(code, Qt::LeftButton);
        ASSERT_FALSE(pane.isVisible());
    }
    window->close();
}

TEST_F(EditorWindowLayout, ALinkToAPageOfTheSiteSelectsThatPage)
{
    DocumentWindow* window = controller->newDocument();
    Website site = window->siteDocument().site();
    site.pages.append(Page(QStringLiteral("About Us")));
    Page hidden(QStringLiteral("Prices"));
    // An export name takes the place of the file name made from the page's name: this page is
    // found as tariffs.html, whereas "About Us" is found as about-us.html.
    hidden.exportName = QStringLiteral("tariffs.html");
    site.pages.append(hidden);
    window->siteDocument().edit(site);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    auto* canvas = qobject_cast<PageCanvasColumn*>(window->editorContent()->canvas());
    ASSERT_NE(canvas, nullptr);
    const EditorState& state = window->editorView().state();
    canvas->showPageWithFileName(QStringLiteral("about-us.html"));
    EXPECT_EQ(state.pageID(), site.pages[1].id);
    canvas->showPageWithFileName(QStringLiteral("tariffs.html"));
    EXPECT_EQ(state.pageID(), site.pages[2].id);
    // The first page goes by index.html, whatever its own name is.
    canvas->showPageWithFileName(QStringLiteral("index.html"));
    EXPECT_EQ(state.pageID(), site.pages[0].id);
    // A file name that belongs to no page must leave the selection alone, so the first page stays
    // selected.
    canvas->showPageWithFileName(QStringLiteral("missing.html"));
    EXPECT_EQ(state.pageID(), site.pages[0].id);
    window->close();
}

TEST_F(EditorWindowLayout, ThePreviewRendersOnlyWhenTheWebsiteOrThePageChanges)
{
    DocumentWindow* window = controller->newDocument();
    Website site = window->siteDocument().site();
    site.pages.append(Page(QStringLiteral("About")));
    window->siteDocument().edit(site);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    auto* canvas = qobject_cast<PageCanvasColumn*>(window->editorContent()->canvas());
    // The window may have rendered while opening, so the later counts are relative to this one.
    const int before = canvas->renderCount();
    EditorState& state = window->editorView().state();
    // The preview and the code pane each render once when they are turned on.
    state.setShowCode(true);
    state.setPreview(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return canvas->renderCount() == before + 2; }, 2000));
    state.setDevice(EditorDevice::Phone);
    // Gives a render that was queued by mistake the chance to run before the count is compared.
    QCoreApplication::processEvents();
    EXPECT_EQ(canvas->renderCount(), before + 2);
    // Two changes in one turn of the event loop render once more.
    state.setPageID(window->siteDocument().site().pages[1].id);
    Website changed = window->siteDocument().site();
    changed.pages[1].browserTitle = QStringLiteral("About us");
    window->siteDocument().edit(changed);
    // Still unchanged: rendering is put off to the event loop, which is what lets the page switch
    // and the edit share one render.
    EXPECT_EQ(canvas->renderCount(), before + 2);
    // The preview and the code pane render once each for both changes together, 2 + 2 = 4.
    // Rendering per change would reach 6, which the check after the next turn of events would
    // catch.
    ASSERT_TRUE(QTest::qWaitFor([&] { return canvas->renderCount() == before + 4; }, 2000));
    QCoreApplication::processEvents();
    EXPECT_EQ(canvas->renderCount(), before + 4);
    EXPECT_EQ(canvas->sourcePane()->fileLabel(), "Read-only · about.html");
    window->close();
}

} // namespace
} // namespace tovalen

namespace tovalen {
namespace {

// Status of a GET to `address`, or 0 when nothing answers.
int statusOfGet(const QUrl& address)
{
    QNetworkAccessManager network;
    // The caller owns a reply, and being declared after the manager it is destroyed before it.
    std::unique_ptr<QNetworkReply> reply(network.get(QNetworkRequest(address)));
    // Events are processed during the wait. A request still unfinished after 10 seconds gives -1,
    // which keeps a server that hangs apart from one that is gone.
    if (!QTest::qWaitFor([&reply] { return reply->isFinished(); }, 10000))
        return -1;
    // Without an HTTP answer the attribute is an invalid QVariant, and toInt() turns that into 0.
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

TEST_F(EditorWindowLayout, TheBrowserPreviewStopsOnlyWhenAClosingIsAccepted)
{
    auto fake = std::make_unique<test::FakeDialogs>();
    // The references to both fakes are taken before ownership moves to the controller and stay
    // usable while it lives. This controller replaces the fixture's own, whose fakes cannot be
    // reached from here.
    test::FakeDialogs& dialogs = *fake;
    controller = std::make_unique<DocumentController>(std::move(fake), test::idleTimers());
    auto editorDialogs = std::make_unique<test::FakeEditorDialogs>();
    test::FakeEditorDialogs& browser = *editorDialogs;
    controller->setEditorDialogs(std::move(editorDialogs));
    DocumentWindow* window = controller->newDocument();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    EditorView& view = window->editorView();
    view.openBrowserPreview();
    ASSERT_TRUE(QTest::qWaitFor([&view] { return !view.state().openingBrowser(); }, 10000));
    // The fake records the address instead of showing it in a browser, which lets the test send
    // its own requests there.
    ASSERT_EQ(browser.browserOpened.size(), 1);
    const QUrl address = browser.browserOpened.first();
    ASSERT_EQ(statusOfGet(address), 200);

    // An unsaved change and "Cancel" to the question: the window stays, and so does the server.
    Website changed = view.site();
    changed.title = QStringLiteral("Changed");
    view.write(changed);
    dialogs.unsavedAnswer = DocumentDialogs::UnsavedChangesAnswer::Cancel;
    // Cancel makes close() return false. The server must still answer afterwards, so it may not be
    // stopped before the question has been answered.
    EXPECT_FALSE(window->close());
    EXPECT_EQ(statusOfGet(address), 200);

    dialogs.unsavedAnswer = DocumentDialogs::UnsavedChangesAnswer::DontSave;
    // The accepted close destroys the window a little later, and the guard shows when. The request
    // comes after that and must give 0, since -1 would mean that something still accepted it
    // without answering.
    QPointer<DocumentWindow> guard(window);
    EXPECT_TRUE(window->close());
    EXPECT_TRUE(QTest::qWaitFor([&guard] { return guard.isNull(); }, 2000));
    EXPECT_EQ(statusOfGet(address), 0) << "nothing listens there any more";
}

} // namespace
} // namespace tovalen
