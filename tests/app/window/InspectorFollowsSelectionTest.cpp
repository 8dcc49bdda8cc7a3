/*
 * Checks that the inspector scrolls to the card of what is selected, and when it must stay put.
 * The fixture opens a window on a site of two pages; the tests change the selection by a canvas
 * click, a page row, the show button of a website check or the editor's state, and wait until the
 * right card's header is at the top. After a show button they also check that the field the
 * finding is about has the focus. The last test holds the focus in an inspector field, where a new
 * selection must leave the scroll position alone.
 */
#include "WidgetTestSupport.h"

#include "CanvasTestSupport.h"
#include "ShellTestSupport.h"
#include "canvas/CanvasView.h"
#include "canvas/ComponentCellItem.h"
#include "inspector/InspectorCard.h"
#include "inspector/InspectorCardHeader.h"
#include "inspector/InspectorMultilineEditor.h"
#include "inspector/InspectorPanel.h"
#include "inspector/KeyedLineEdit.h"
#include "publishing/PublishSheet.h"
#include "sheets/EditorSheetHost.h"
#include "shell/DocumentController.h"
#include "widgets/SiteCheckView.h"
#include "window/DocumentWindow.h"
#include "window/InspectorColumn.h"
#include "window/PageCanvasColumn.h"
#include "window/PageListModel.h"
#include "window/PageListView.h"
#include "window/SiteNavigator.h"

#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

namespace tovalen {
namespace {

// Two pages whose findings are an image without alternative text on the first page
// and a missing description and main heading on the second.
struct FollowSite
{
    Website site;
    QUuid home, about, text, image;

    // The IDs are read from the local objects at the end; the copies put into the site carry the
    // same ones, so the tests can look items up by them.
    FollowSite()
    {
        site.pages.clear();
        Page homePage(QStringLiteral("Home"));
        homePage.pageDescription = QStringLiteral("The bakery");
        Section first;
        Component heading(ComponentKind::Heading);
        heading.content = QStringLiteral("Welcome");
        // Gives Home its main heading, so that finding is left to About.
        heading.headingLevel = 1;
        Component words(ComponentKind::Text);
        words.content = QStringLiteral("Fresh bread every morning");
        first.components = {heading, words};
        Section second;
        Component picture(ComponentKind::Image);
        // Image data without alternative text: the finding is then about the text, not an absent
        // picture.
        picture.imageData = test::pngBytes();
        second.components = {picture};
        homePage.sections = {first, second};
        Page aboutPage(QStringLiteral("About"));
        Section aboutSection;
        Component aboutWords(ComponentKind::Text);
        aboutWords.content = QStringLiteral("Since 1920");
        aboutSection.components = {aboutWords};
        aboutPage.sections = {aboutSection};
        site.pages = {homePage, aboutPage};
        home = homePage.id;
        about = aboutPage.id;
        text = words.id;
        image = picture.id;
    }
};

class InspectorFollowsSelection : public ::testing::Test
{
protected:
    // ASSERT needs a function returning void and cannot be used in a constructor, hence the
    // EXPECTs; a failure here does not stop the test.
    InspectorFollowsSelection()
    {
        test::startWebEngineOnce();
        warnings.emplace();
        controller =
            std::make_unique<DocumentController>(std::make_unique<test::FakeDialogs>(), test::idleTimers());
        controller->setEditorDialogs(std::make_unique<test::FakeEditorDialogs>());
        window = controller->newDocument();
        window->siteDocument().edit(sample.site);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        // After the remembered frame has been put back on showing.
        window->resize(1280, 800);
        EXPECT_TRUE(QTest::qWaitFor([this] { return window->width() == 1280; }, 2000));
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window));
        panel = qobject_cast<InspectorPanel*>(window->editorContent()->inspector()->inspector());
        canvas = qobject_cast<PageCanvasColumn*>(window->editorContent()->canvas());
        EXPECT_NE(panel, nullptr);
        EXPECT_NE(canvas, nullptr);
    }
    // The window is closed while the controller is still there, as members are destroyed after
    // this body.
    ~InspectorFollowsSelection() override { window->close(); }

    // The window manager gives the window back its activation (the offscreen platform
    // sometimes does not after a sheet or the web engine's own windows).
    void activate()
    {
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }

    EditorView& view() { return window->editorView(); }
    QScrollBar& scroll() { return *panel->verticalScrollBar(); }
    // 0 is flush with the viewport's top, a negative value is scrolled past it and a positive one
    // lies below.
    int headerTop(InspectorCard* card) { return card->header()->mapTo(panel->viewport(), QPoint()).y(); }

    // The card's header at the top of the inspector, or as near as the inspector scrolls.
    bool cardOnTop(InspectorCard* card)
    {
        if (!card->isVisible())
            return false;
        const int top = headerTop(card);
        if (top == 0)
            return true;
        // A card near the end of the content may have too little below it to reach the top. It
        // then counts as long as the inspector is scrolled to its end and the whole header is in
        // view: a header 40 px high in a viewport of 700 passes at y 660 and fails at 661.
        return scroll().value() == scroll().maximum() && top > 0 &&
               top + card->header()->height() <= panel->viewport()->height();
    }
    bool waitForCardOnTop(InspectorCard* card)
    {
        return QTest::qWaitFor([&] { return cardOnTop(card); }, 3000);
    }
    QList<bool> remembered()
    {
        QList<bool> flags;
        // Walks the flags by number from 0, which takes their values to be consecutive with
        // ComponentInspectorExpanded as the last; one placed after it would be left out.
        for (int flag = 0; flag <= int(InspectorGroupFlags::Flag::ComponentInspectorExpanded); ++flag)
            flags.append(view().inspectorGroups().value(InspectorGroupFlags::Flag(flag)));
        return flags;
    }
    QPushButton* showButton(SiteCheckView& check, const QString& message)
    {
        // Finds the row by the place of its issue, so rows and issues have to be in the same
        // order. A message that is not found gives the number of issues as index, and with a row
        // for each issue that is past the last row and yields null.
        const qsizetype index =
            std::find_if(check.issues().begin(), check.issues().end(),
                         [&](const SiteIssue& issue) { return issue.message == message; }) -
            check.issues().begin();
        if (index >= check.rows().size())
            return nullptr;
        const QList<QPushButton*> buttons = check.rows()[index]->findChildren<QPushButton*>();
        return buttons.size() == 1 ? buttons.first() : nullptr;
    }

    std::optional<test::QtWarningGuard> warnings;
    FollowSite sample;
    std::unique_ptr<DocumentController> controller;
    DocumentWindow* window = nullptr;
    InspectorPanel* panel = nullptr;
    PageCanvasColumn* canvas = nullptr;
};

TEST_F(InspectorFollowsSelection, ACanvasClickAndAPageRowBringTheirCardsToTheTop)
{
    ASSERT_EQ(view().state().pageID(), sample.home);
    // One group is closed and the flags are noted before anything is selected, so a follow that
    // opened groups would show in the comparison at the end.
    view().inspectorGroups().setValue(InspectorGroupFlags::Flag::IconInspectorExpanded, false);
    const QList<bool> flags = remembered();
    // From 0, a later value above 0 proves that the inspector has moved.
    scroll().setValue(0);

    CanvasView& page = *canvas->canvas();
    ComponentCellItem* cell = page.cellOf(sample.text);
    ASSERT_NE(cell, nullptr);
    const QPoint at = page.mapFromScene(cell->sceneBoundingRect().center());
    QTest::mouseClick(page.viewport(), Qt::LeftButton, {}, at);
    ASSERT_EQ(view().state().componentID(), sample.text);
    EXPECT_TRUE(waitForCardOnTop(panel->componentCard())) << headerTop(panel->componentCard());
    EXPECT_EQ(panel->componentCard()->title(), "Text");
    EXPECT_GT(scroll().value(), 0) << "the component's card starts below the site-wide groups";

    SiteNavigator& navigator = *window->editorContent()->navigator();
    const QRect row = navigator.pageList()->visualRect(navigator.pageModel()->index(1));
    QTest::mouseClick(navigator.pageList()->viewport(), Qt::LeftButton, {}, row.center());
    ASSERT_EQ(view().state().pageID(), sample.about);
    EXPECT_TRUE(waitForCardOnTop(panel->pageCard())) << headerTop(panel->pageCard());
    EXPECT_EQ(remembered(), flags) << "scrolling opens and closes nothing";
}

TEST_F(InspectorFollowsSelection, ShowItemBringsTheCardAndFocusesTheNamedField)
{
    // The image is on Home, so the button has to lead away from the page shown here.
    view().state().setPageID(sample.about);
    // Lets what the page change has queued run before the inspector is put back to 0.
    QCoreApplication::processEvents();
    scroll().setValue(0);
    view().checkWebsite();
    // The sheet opens when the check, on a worker, ends.
    ASSERT_TRUE(
        QTest::qWaitFor([this] { return !window->editorContent()->sheets()->openSheets().isEmpty(); }));
    ASSERT_EQ(window->editorContent()->sheets()->openSheets().size(), 1);
    auto* check = window->editorContent()->sheets()->openSheets().first()->findChild<SiteCheckView*>();
    ASSERT_NE(check, nullptr);
    QPushButton* show =
        showButton(*check, QStringLiteral("Image needs alternative text describing its content or purpose."));
    ASSERT_NE(show, nullptr);
    EXPECT_EQ(show->text(), "Show Item");
    show->click();

    ASSERT_EQ(view().state().componentID(), sample.image);
    EXPECT_TRUE(waitForCardOnTop(panel->componentCard())) << headerTop(panel->componentCard());
    EXPECT_EQ(panel->componentCard()->title(), "Image");
    // The focus widget is that of the active window, so without activation there would be none to
    // look at.
    activate();
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::focusWidget() != nullptr; }, 3000));
    auto* field = qobject_cast<InspectorMultilineEditor*>(QApplication::focusWidget());
    ASSERT_NE(field, nullptr) << QApplication::focusWidget()->metaObject()->className();
    EXPECT_TRUE(panel->componentCard()->isAncestorOf(field));
    EXPECT_EQ(field->accessibleName(), "Alternative text");
    const QRect inView(field->mapTo(panel->viewport(), QPoint()), field->size());
    EXPECT_TRUE(panel->viewport()->rect().contains(inView)) << "the field shows whole";
    const QString picture = qEnvironmentVariable("TOVALEN_FOLLOW_SCREENSHOT");
    if (!picture.isEmpty()) {
        EXPECT_TRUE(window->grab().save(picture));
    }
}

TEST_F(InspectorFollowsSelection, ShowPageFromThePublishSheetFocusesThePageDescription)
{
    scroll().setValue(0);
    view().state().setShowPublishReview(true);
    ASSERT_EQ(window->editorContent()->sheets()->openSheets().size(), 1);
    auto* sheet = qobject_cast<PublishSheet*>(window->editorContent()->sheets()->openSheets().first());
    ASSERT_NE(sheet, nullptr);
    sheet->reviewIssuesButton()->click();
    // It opens with the findings of the window's check, on its worker.
    ASSERT_TRUE(QTest::qWaitFor([sheet] { return sheet->siteCheckSheet() != nullptr; }));
    auto* check = sheet->siteCheckSheet()->findChild<SiteCheckView*>();
    ASSERT_NE(check, nullptr);
    QPushButton* show =
        showButton(*check, QStringLiteral("Consider adding a page description summarizing this page."));
    ASSERT_NE(show, nullptr);
    EXPECT_EQ(show->text(), "Show Page");
    show->click();

    ASSERT_TRUE(QTest::qWaitFor([this] { return view().state().pageID() == sample.about; }, 3000));
    EXPECT_TRUE(waitForCardOnTop(panel->pageCard())) << headerTop(panel->pageCard());
    activate();
    // Waits for the kind of field; the name and the card are compared afterwards, so a wrong field
    // gives a readable failure.
    ASSERT_TRUE(QTest::qWaitFor(
        [] { return qobject_cast<InspectorMultilineEditor*>(QApplication::focusWidget()) != nullptr; },
        3000));
    EXPECT_EQ(QApplication::focusWidget()->accessibleName(), "Page description");
    EXPECT_TRUE(panel->pageCard()->isAncestorOf(QApplication::focusWidget()));
}

TEST_F(InspectorFollowsSelection, TypingInAnInspectorFieldKeepsTheInspectorWhereItIs)
{
    // The page's title field, typed in.
    KeyedLineEdit* title = nullptr;
    // Takes the first visible field of the card; the title read below confirms that it was the
    // right one.
    for (auto* field : panel->pageCard()->findChildren<KeyedLineEdit*>())
        if (!title && field->isVisible())
            title = field;
    ASSERT_NE(title, nullptr);
    activate();
    title->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([title] { return title->hasFocus(); }, 2000));
    panel->ensureWidgetVisible(title);
    QTest::keyClicks(title, QStringLiteral(" page"));
    ASSERT_EQ(view().site().pages[0].title, "Home page");
    const int before = scroll().value();

    // The selection moves on while the user is in the inspector (an undo, a shortcut).
    view().state().setSectionID(view().site().pages[0].sections[0].id);
    view().state().setComponentID(sample.text);
    // The component's card is already there, so a follow would have something to scroll to.
    ASSERT_TRUE(panel->componentCard()->isVisible());
    // Two turns, so that work queued by the first is also done before the position is compared.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(scroll().value(), before);

    // Once the user is back on the canvas, the next selection is followed again.
    canvas->canvas()->setFocus();
    // The component is still selected, so it is cleared first; setting the same ID again would be
    // no change.
    view().state().setComponentID(std::nullopt);
    view().state().setComponentID(sample.text);
    EXPECT_TRUE(waitForCardOnTop(panel->componentCard()));
}

} // namespace
} // namespace tovalen
