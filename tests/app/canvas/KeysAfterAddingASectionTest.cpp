/*
 * Adds a section to a page in an open document window, once for each entry of a table of ways, and
 * checks that the keyboard ends up in the canvas with the new section selected. SetUp() writes the
 * sample site to a temporary package, opens it and looks up the canvas and the Site Colors
 * widgets. The test then shows the page its entry asks for, moves the keyboard into the swatches,
 * adds the section through the user interface and types. Comparing the document's site and the hex
 * field before and after the typing shows whether any key went astray.
 */
#include "CanvasTestSupport.h"
#include "ShellTestSupport.h"
#include "canvas/CanvasHandleButton.h"
#include "canvas/CanvasView.h"
#include "canvas/EmptyPageCardItem.h"
#include "canvas/PageItem.h"
#include "canvas/SectionBandItem.h"
#include "canvas/SectionHandlesItem.h"
#include "inspector/ColorSwatchModel.h"
#include "inspector/ColorWell.h"
#include "inspector/InspectorPanel.h"
#include "inspector/SectionGroup.h"
#include "shell/DocumentController.h"
#include "window/DocumentWindow.h"
#include "window/EditorContent.h"
#include "window/EditorToolbar.h"
#include "window/PageCanvasColumn.h"

#include <QAccessible>
#include <QApplication>
#include <QGraphicsProxyWidget>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <stdexcept>

namespace tovalen {
namespace {

using namespace test;

// The ways a user adds a section to the shown page.
enum class Adding
{
    ToolbarSection,
    EmptyPageCard,
    DuplicateHandle,
    // Pressed through the accessibility interface, so no mouse click takes part in moving the
    // keyboard.
    DuplicateHandleByAssistiveTechnology,
    DuplicateMenu,
    DuplicateInInspector
};

struct Way
{
    // Also the suffix of the test's name, so it must be unique and made of letters and digits, as
    // GoogleTest asks.
    const char* name;
    Adding adding;
    // On the sample's empty Contact page; else on Home, with its two sections and the
    // first one selected.
    bool emptyPage;
    // Where the new section lands among the page's sections.
    qsizetype newIndex;
};

// On Home the toolbar's section goes behind both existing ones, to index 2, although the first is
// selected. A duplicate goes right behind its original, to 1. On the empty page the new section is
// the only one, at 0.
const Way ways[] = {
    {"ToolbarSection", Adding::ToolbarSection, false, 2},
    {"EmptyPageCard", Adding::EmptyPageCard, true, 0},
    {"DuplicateHandle", Adding::DuplicateHandle, false, 1},
    {"DuplicateHandleByAssistiveTechnology", Adding::DuplicateHandleByAssistiveTechnology, false, 1},
    {"DuplicateMenu", Adding::DuplicateMenu, false, 1},
    {"DuplicateInInspector", Adding::DuplicateInInspector, false, 1},
};

// Searches all descendants of that widget type and compares the whole name, so "Site Colors" does
// not match "Site Colors hex color". Returns null when there is none, which callers must check.
template <typename Widget> Widget* childNamed(const QWidget& parent, const QString& name)
{
    for (Widget* child : parent.findChildren<Widget*>()) {
        if (child->accessibleName() == name)
            return child;
    }
    return nullptr;
}

// The sample site opened in a document window, shown and active, as the user has it
// just after choosing the site's background among the Site Colors swatches: the
// keyboard is in the swatches.
class KeysAfterAddingASection : public ::testing::TestWithParam<Way>
{
protected:
    // Before the warning guard listens.
    static void SetUpTestSuite() { startWebEngineOnce(); }

    void SetUp() override
    {
        // The window works on what it reads from this package, so the sample's ids find its pages
        // and sections only as long as saving and loading keep them.
        writePackage(sample.site, path);
        window = controller.openDocument(path);
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        // A real X server gives the keyboard only to the active window.
        QApplication::setActiveWindow(window);
        window->activateWindow();
        // Without an active window QApplication::focusWidget() can be null, and the focus checks
        // would say nothing about the canvas.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        auto* column = qobject_cast<PageCanvasColumn*>(window->editorContent()->canvas());
        ASSERT_NE(column, nullptr);
        canvas = column->canvas();
        panel = window->findChild<InspectorPanel*>();
        ASSERT_NE(panel, nullptr);
        swatches = childNamed<QListView>(*panel, QStringLiteral("Site Colors"));
        hexField = childNamed<QLineEdit>(*panel, QStringLiteral("Site Colors hex color"));
        ASSERT_NE(swatches, nullptr);
        ASSERT_NE(hexField, nullptr);
    }
    void TearDown() override
    {
        // A menu left open by a failed step would get in the way of the next test. Popups can be
        // nested, so this goes on until none is left.
        while (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        // Null when SetUp() stopped before a document was opened; TearDown() runs even then.
        if (window)
            window->close();
    }

    EditorState& state() const { return window->editorView().state(); }
    const Page& shownPage() const
    {
        for (const Page& page : window->siteDocument().site().pages) {
            if (page.id == state().pageID())
                return page;
        }
        // An exception, since GoogleTest's ASSERT macros work only in functions that return void.
        throw std::logic_error("no page shown");
    }
    QList<QUuid> shownSectionIDs() const
    {
        QList<QUuid> ids;
        for (const Section& section : shownPage().sections)
            ids.append(section.id);
        return ids;
    }

    // Clicks `widget` once the inspector has scrolled it into sight and its group has
    // finished opening.
    void clickInInspector(QWidget& widget, QWidget& target, QPoint at) const
    {
        // Scrolling is repeated at each poll because the target can still move while its group
        // opens. The click waits until `target` itself is the topmost widget at that point; for a
        // list that is the viewport, not the view.
        ASSERT_TRUE(QTest::qWaitFor([&] {
            panel->ensureWidgetVisible(&widget);
            return window->childAt(target.mapTo(window, at)) == &target;
        })) << "it shows";
        QTest::mouseClick(&target, Qt::LeftButton, {}, at);
    }

    // The site's background chosen as the colour to edit, then a swatch for it.
    void colourTheSiteBackground() const
    {
        ColorWell* well = childNamed<ColorWell>(*panel, QStringLiteral("Site background"));
        ASSERT_NE(well, nullptr);
        clickInInspector(*well, *well, well->rect().center());
        // The colour is read from the model before the click, so the checks below compare against
        // the swatch itself and not against what the click produced.
        const QModelIndex swatch = swatches->model()->index(4, 0);
        const QString chosen = swatch.data(ColorSwatchModel::ColorTextRole).toString();
        clickInInspector(*swatches, *swatches->viewport(), swatches->visualRect(swatch).center());
        // These checks secure the starting point: the keyboard is in the swatches and the site
        // background is the colour being edited. Without that, later finding the colours unchanged
        // would prove little.
        ASSERT_TRUE(swatches->hasFocus());
        ASSERT_EQ(window->siteDocument().site().styles().background(), chosen);
        ASSERT_EQ(hexField->text(), chosen);
    }

    // Scrolls first and maps afterwards, since scrolling changes where the item lies in the
    // viewport.
    QPoint viewportCentre(const QGraphicsItem& item) const
    {
        canvas->ensureVisible(&item);
        return canvas->mapFromScene(item.mapToScene(item.boundingRect().center()));
    }

    // Goes through the widgets and items instead of changing the state directly, because where the
    // press leaves the keyboard is what is tested. The duplicating ways act on the page's first
    // section, so the shown page must have one.
    void add(Adding adding) const
    {
        switch (adding) {
        case Adding::ToolbarSection: {
            auto* toolbar = window->findChild<EditorToolbar*>();
            ASSERT_NE(toolbar, nullptr);
            QToolButton* section = nullptr;
            for (QAction* action : toolbar->actions()) {
                // The toolbar makes the button for its action, so it is found by way of the
                // action. If that widget is no tool button the cast gives null, which the check
                // below catches.
                if (action->text() == QStringLiteral("Section"))
                    section = qobject_cast<QToolButton*>(toolbar->widgetForAction(action));
            }
            ASSERT_NE(section, nullptr);
            QTest::mouseClick(section, Qt::LeftButton);
            break;
        }
        case Adding::EmptyPageCard: {
            EmptyPageCardItem* card = canvas->page()->emptyCard();
            ASSERT_NE(card, nullptr);
            // The button is a widget embedded in the scene. Its proxy gives the place in the
            // scene, and the click goes to the viewport as a real one would.
            QGraphicsProxyWidget* button = card->addSectionButton()->graphicsProxyWidget();
            ASSERT_NE(button, nullptr);
            ASSERT_TRUE(button->isVisible());
            QTest::mouseClick(canvas->viewport(), Qt::LeftButton, {}, viewportCentre(*button));
            break;
        }
        case Adding::DuplicateHandle:
            QTest::mouseClick(canvas->viewport(), Qt::LeftButton, {},
                              viewportCentre(*canvas->page()->bands().at(0)->handles()->duplicateButton()));
            break;
        case Adding::DuplicateHandleByAssistiveTechnology: {
            QAccessibleInterface* row =
                QAccessible::queryAccessibleInterface(canvas->page()->bands().at(0)->handles());
            ASSERT_NE(row, nullptr);
            // The position in the row is fixed here, so the name is checked before pressing: a
            // changed order of handles fails there instead of pressing another one.
            QAccessibleInterface* duplicate = row->child(1);
            ASSERT_NE(duplicate, nullptr);
            ASSERT_EQ(duplicate->text(QAccessible::Name), QStringLiteral("Duplicate section"));
            ASSERT_NE(duplicate->actionInterface(), nullptr);
            duplicate->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
            break;
        }
        case Adding::DuplicateInInspector: {
            auto* group = panel->findChild<SectionGroup*>();
            ASSERT_NE(group, nullptr);
            QPushButton* duplicate = group->duplicateButton();
            clickInInspector(*duplicate, *duplicate, duplicate->rect().center());
            break;
        }
        case Adding::DuplicateMenu: {
            const SectionBandItem& band = *canvas->page()->bands().at(0);
            canvas->ensureVisible(&band);
            // The band's top padding, clear of its components.
            const QPoint at = canvas->viewportPoint(band.pos() + QPointF(8, 4));
            // Sent to the window handle because Qt makes the context menu event from a right click
            // that arrives through the window; one sent straight to a widget brings no menu. The
            // point must therefore be in window coordinates.
            QTest::mouseClick(window->windowHandle(), Qt::RightButton, {},
                              canvas->viewport()->mapTo(window, at));
            // A guarded pointer, as the menu may be deleted when it closes. The wait below takes a
            // deleted menu for a closed one.
            QPointer<QMenu> menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr);
            QAction* duplicate = nullptr;
            for (QAction* action : menu->actions()) {
                if (action->text() == QStringLiteral("Duplicate Section"))
                    duplicate = action;
            }
            ASSERT_NE(duplicate, nullptr);
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(duplicate).center());
            // The test looks at the keyboard focus next, so the popup has to be gone by then.
            EXPECT_TRUE(QTest::qWaitFor([&menu] { return !menu || !menu->isVisible(); }))
                << "the menu closes";
            break;
        }
        }
    }

    // Declared first, so it is made before the other members and destroyed after them, and is
    // there while they come and go.
    QtWarningGuard warnings;
    SampleEditorSite sample;
    // Must stay above `path`, which is made from it, and above `controller`, so that the directory
    // is removed only after the controller is gone.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Site.tovalen"));
    DocumentController controller{std::make_unique<FakeDialogs>(), idleTimers()};
    // These pointers are filled in by SetUp() and own nothing.
    DocumentWindow* window = nullptr;
    CanvasView* canvas = nullptr;
    InspectorPanel* panel = nullptr;
    QListView* swatches = nullptr;
    QLineEdit* hexField = nullptr;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Way;
// failures then show the name instead of raw bytes.
void PrintTo(const Way& way, std::ostream* out)
{
    *out << way.name;
}

// However the section comes, the keys go to the canvas with the new section selected:
// typing changes no colour, and the Site Colors field keeps what it shows.
TEST_P(KeysAfterAddingASection, GoToTheCanvasWithTheNewSectionSelected)
{
    const Way& way = GetParam();
    state().setPageID(way.emptyPage ? sample.contact : sample.home);
    ASSERT_EQ(canvas->page()->bands().isEmpty(), way.emptyPage);
    if (!way.emptyPage)
        state().setSectionID(sample.homeFirstSection);
    // Comes after the page and section are chosen, so that the last thing before adding is the
    // keyboard going into the swatches.
    colourTheSiteBackground();
    const QList<QUuid> before = shownSectionIDs();

    add(way.adding);

    const QList<QUuid> after = shownSectionIDs();
    // A failed ASSERT in add() leaves only add(), so this check also ends the test when no section
    // arrived.
    ASSERT_EQ(after.size(), before.size() + 1);
    const QUuid added = after[way.newIndex];
    // Checks the place as well as the count. Duplicating the first of A and B must give A, new, B;
    // were the copy at the end, index 1 would hold B, which was there before.
    ASSERT_FALSE(before.contains(added));
    EXPECT_EQ(state().sectionID(), added);
    EXPECT_EQ(state().componentID(), std::nullopt);
    for (const SectionBandItem* band : canvas->page()->bands())
        EXPECT_EQ(band->handles()->showsSelection(), band->sectionID() == added)
            << "only the new band is outlined";

    QWidget* keys = QApplication::focusWidget();
    ASSERT_NE(keys, nullptr) << "something has the keyboard";
    EXPECT_TRUE(keys == canvas || keys == canvas->viewport())
        << "the keyboard is in " << keys->metaObject()->className() << " "
        << keys->accessibleName().toStdString();
    // A focused scene item would receive the keys even though the canvas widget has the focus, so
    // both are checked.
    EXPECT_EQ(canvas->scene()->focusItem(), nullptr) << "no item of the canvas takes the keys";

    // A copy taken after the section was added, so that only the typing can make a difference.
    const Website site = window->siteDocument().site();
    // Kept separately because a field can show typed text that has not reached the site. The typed
    // keys form a valid hex colour, so they would leave a trace there.
    const QString shownHex = hexField->text();
    // A Space too: it would press whatever button had the keys.
    QTest::keyClicks(keys, QStringLiteral("#12ab34 "));
    EXPECT_EQ(state().sectionID(), added) << "the new section stays selected";
    EXPECT_TRUE(window->siteDocument().site().design == site.design) << "the site's colours stay";
    EXPECT_TRUE(window->siteDocument().site() == site) << "nothing else changes either";
    EXPECT_EQ(hexField->text(), shownHex) << "the Site Colors field shows what it showed";
}

INSTANTIATE_TEST_SUITE_P(Ways, KeysAfterAddingASection, ::testing::ValuesIn(ways),
                         [](const ::testing::TestParamInfo<Way>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace tovalen
