/*
 * Checks the row of two buttons beside a page's section bands, a grip and a duplicate button,
 * along with the dragging, menus and pasting that act on the same sections. The fixture opens a
 * page of four sections on a live canvas, and the tests drive it with mouse, key, drop, menu and
 * accessibility events. They then compare the order of section identifiers, the selection, the
 * number of undo steps and a log of calls taken from the harness. That log is emptied before the
 * action under test, so what it holds afterwards came from that action. Loops that edit the page
 * put the original site back before the next case, while the refused drops and the pastes run on
 * without a reset.
 */
#include "CanvasTestSupport.h"
#include "canvas/CanvasClipboard.h"
#include "canvas/CanvasHandleButton.h"
#include "canvas/CanvasTextItem.h"
#include "canvas/ComponentCellItem.h"
#include "canvas/SectionHandlesItem.h"

#include <QAccessible>
#include <QClipboard>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QWindow>
#include <gtest/gtest.h>

namespace tovalen {
namespace {

using namespace test;

// Lines drawn at a fractional zoom blend a little with what is under them.
constexpr int handlesColourTolerance = 12;

// The sample's "Home" with four sections, the first two as the sample has them
// (a heading and a text; a button) and two more with one text each.
Website fourSectionSite(const SampleEditorSite& sample)
{
    // Works on a copy, so the fixture's `sample` keeps its two home sections and its identifiers
    // stay usable for finding them on the canvas.
    Website site = sample.site;
    for (const char* words : {"Third", "Fourth"}) {
        Section section;
        Component text(ComponentKind::Text);
        text.content = QLatin1String(words);
        section.components = {text};
        site.pages[0].sections.append(section);
    }
    return site;
}

// The identifiers in page order, copied out. A list taken before an edit therefore still tells the
// old order afterwards, and comparing two lists shows a move, a copy or a loss.
QList<QUuid> homeSectionIDs(const Website& site)
{
    QList<QUuid> ids;
    for (const Section& section : site.pages[0].sections)
        ids.append(section.id);
    return ids;
}

// Finds an action by its exact text, so an "&" marking a shortcut letter would count as a
// difference. The result is null when no title matches; tests that are unsure of a menu compare
// its titles first.
QAction* actionTitled(const QMenu& menu, const QString& title)
{
    for (QAction* action : menu.actions()) {
        if (action->text() == title)
            return action;
    }
    return nullptr;
}

// Band and cell numbers count from 0 in the page's present order, so after a move the same number
// can mean another section.
class SectionHandlesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Keyboard focus needs an active window. Tests that check `hasFocus()` or send keys would
        // fail for the wrong reason without this wait.
        harness.canvas->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(harness.canvas.get()));
    }
    void TearDown() override
    {
        // A failed ASSERT leaves a test early, perhaps with its menu still open. Closing one popup
        // can uncover another, hence the loop; a popup left over would take the next test's mouse
        // and key events.
        while (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
    }

    // Looks the band up again on each call, so a test that asks after an edit gets the band that
    // now has that place.
    SectionBandItem& band(qsizetype index) const { return *harness.page().bands().at(index); }
    SectionHandlesItem& handles(qsizetype index) const { return *band(index).handles(); }
    ComponentCellItem& cell(qsizetype bandIndex, qsizetype index) const
    {
        return *band(bandIndex).cells().at(index);
    }
    // Goes from the item's own coordinates to the scene's and then to viewport pixels, the units
    // that mouse events and drops are given in.
    QPoint viewportCentre(const QGraphicsItem& item) const
    {
        return harness.canvas->mapFromScene(item.mapToScene(item.boundingRect().center()));
    }
    // A point in the band's top padding, clear of its components.
    QPoint bandPadding(qsizetype index) const
    {
        return harness.canvas->viewportPoint(band(index).pos() + QPointF(8, 4));
    }
    void click(const QGraphicsItem& item) const
    {
        // The event goes to the viewport, since that is the widget through which a graphics view
        // receives the mouse.
        QTest::mouseClick(harness.canvas->viewport(), Qt::LeftButton, {}, viewportCentre(item));
    }
    QMenu* rightClickMenu(QPoint at) const { return rightClickMenuAt(*harness.canvas, at); }
    // The menu the context-menu key opens. The X11 platform turns the key into a
    // keyboard context-menu event for the window, which finds the focused widget.
    QMenu* keyboardMenu() const
    {
        QWindow* window = harness.canvas->windowHandle();
        // The point (1, 1) lies in the window's corner, far from the selected component, so a menu
        // that opens beside the component did not take its place from the event.
        QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(1, 1), window->mapToGlobal(QPoint(1, 1)));
        QApplication::sendEvent(window, &event);
        // Null when no popup opened, which is how a test sees that the key had nothing to act on.
        return qobject_cast<QMenu*>(QApplication::activePopupWidget());
    }

    // The order of these members matters: the guard is built first and destroyed last, so it
    // outlives the canvas, and `sample` must exist before the harness is built from it.
    QtWarningGuard guard;
    SampleEditorSite sample;
    CanvasHarness harness{fourSectionSite(sample)};
};

TEST_F(SectionHandlesTest, EveryBandCarriesTheRowAndOnlyTheSelectedOneIsOutlinedInTheAccent)
{
    // The sample's second section is band 1, so in the loop below index 1 is the one that must
    // look selected.
    harness.state().setSectionID(sample.homeSecondSection);
    const QImage shot = harness.shot();
    const QColor accent = harness.canvas->palette().color(QPalette::Highlight);
    const QColor fill = QApplication::palette().color(QPalette::Window);
    for (qsizetype index = 0; index < 4; ++index) {
        SCOPED_TRACE(index);
        const SectionHandlesItem& row = handles(index);
        EXPECT_TRUE(row.isVisible());
        EXPECT_EQ(row.pos(), QPointF(-SectionHandlesItem::leadingOffset, 0));
        // Two buttons of 30 by 30 side by side: the grip at x = 0 and the duplicate button at x =
        // 30, as checked further down.
        EXPECT_EQ(row.boundingRect().size(), QSizeF(60, 30));
        EXPECT_EQ(row.showsSelection(), index == 1);
        // The row's left edge, half way down, and its fill between the two symbols.
        const QPointF edge = band(index).pos() + row.pos() + QPointF(0.5, 15);
        // Compares with `index == 1` rather than testing one band, so the other three rows fail if
        // their edge comes near the accent colour.
        EXPECT_EQ(colourNear(harness.pixelAtPage(shot, edge), accent, handlesColourTolerance), index == 1)
            << harness.pixelAtPage(shot, edge).name().toStdString();
        EXPECT_TRUE(colourNear(harness.pixelAtPage(shot, band(index).pos() + row.pos() + QPointF(30, 3)),
                               fill, handlesColourTolerance));
    }
    const SectionHandlesItem& row = handles(0);
    EXPECT_EQ(row.grip()->pos(), QPointF(0, 0));
    EXPECT_EQ(row.duplicateButton()->pos(), QPointF(30, 0));
    EXPECT_EQ(row.grip()->toolTip(), "Select section; drag to reorder");
    EXPECT_EQ(row.duplicateButton()->toolTip(), "Duplicate section");

    // Walks the tree as a screen reader would: the band's first child is the row, and the row's
    // two children are the buttons.
    QAccessibleInterface* firstBand = QAccessible::queryAccessibleInterface(&band(0));
    ASSERT_NE(firstBand, nullptr);
    QAccessibleInterface* rowInterface = firstBand->child(0);
    ASSERT_NE(rowInterface, nullptr);
    EXPECT_EQ(rowInterface->object(), &row);
    ASSERT_EQ(rowInterface->childCount(), 2);
    QStringList names;
    for (int index = 0; index < 2; ++index) {
        QAccessibleInterface* button = rowInterface->child(index);
        EXPECT_EQ(button->role(), QAccessible::Button);
        EXPECT_EQ(button->parent()->object(), &row);
        names.append(button->text(QAccessible::Name));
    }
    EXPECT_EQ(names, (QStringList{"Select or drag section", "Duplicate section"}));
    // With no action interface on the row, pressing is offered by its buttons alone, and a reader
    // does not announce a third control.
    EXPECT_EQ(rowInterface->actionInterface(), nullptr) << "the row itself does nothing";
}

TEST_F(SectionHandlesTest, AssistiveTechnologyPressesTheHandlesLikeAClick)
{
    // Button 0 is the grip and button 1 the duplicate button. An ASSERT in here leaves the lambda
    // and not the test, so the checks after a call still run.
    const auto pressHandle = [this](qsizetype bandIndex, int buttonIndex) {
        QAccessibleInterface* row = QAccessible::queryAccessibleInterface(&handles(bandIndex));
        ASSERT_NE(row, nullptr);
        QAccessibleInterface* button = row->child(buttonIndex);
        ASSERT_NE(button, nullptr);
        QAccessibleActionInterface* actions = button->actionInterface();
        ASSERT_NE(actions, nullptr);
        EXPECT_EQ(actions->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
        actions->doAction(QAccessibleActionInterface::pressAction());
    };
    // Starts with a component selected, so that the press on the grip can be seen to clear it as
    // well as to choose a section.
    harness.state().setComponentID(sample.heading);
    pressHandle(2, 0);
    EXPECT_EQ(harness.state().sectionID(), band(2).sectionID());
    EXPECT_EQ(harness.state().componentID(), std::nullopt);

    const QList<QUuid> before = homeSectionIDs(harness.site());
    const qsizetype steps = harness.undoSteps();
    // Duplicates the last of the four sections: the copy becomes the fifth, and the first four
    // identifiers must stand as they were.
    pressHandle(3, 1);
    const QList<QUuid> after = homeSectionIDs(harness.site());
    ASSERT_EQ(after.size(), before.size() + 1);
    EXPECT_EQ(after.mid(0, 4), before);
    EXPECT_EQ(harness.state().sectionID(), after.last()) << "the copy is selected";
    EXPECT_EQ(harness.undoSteps(), steps + 1);
}

TEST_F(SectionHandlesTest, TheGripSelectsTheSectionAndLeavesTheEditedFieldAlone)
{
    CanvasTextItem* heading = cell(0, 0).textItem();
    ASSERT_NE(heading, nullptr);
    click(*heading);
    ASSERT_TRUE(heading->hasFocus());
    // Remembers which field is being edited, to show below that choosing another section moves the
    // selection without ending the edit.
    const std::optional<QString> edited = harness.state().editingField();
    ASSERT_TRUE(edited.has_value());
    const Website before = harness.site();

    click(*handles(2).grip());
    EXPECT_EQ(harness.state().sectionID(), homeSectionIDs(before)[2]);
    EXPECT_FALSE(harness.state().componentID().has_value());
    EXPECT_EQ(harness.state().editingField(), edited);
    // Compares the whole site, since a selection is not an edit and must leave the document equal.
    EXPECT_EQ(harness.site(), before);
}

TEST_F(SectionHandlesTest, TheDuplicateButtonPutsACopyAfterTheSectionAndSelectsIt)
{
    const Website original = harness.site();
    // The first and the last section: one copy has to go in between two sections, the other at the
    // very end of the page.
    for (const qsizetype index : {qsizetype(0), qsizetype(3)}) {
        SCOPED_TRACE(index);
        // Puts the four sections back. The undo steps are counted after this line, so the reset's
        // own step, if it makes one, is not taken for the button's.
        harness.document.edit(original);
        const QList<QUuid> before = homeSectionIDs(harness.site());
        const qsizetype steps = harness.undoSteps();
        // Discards the calls logged so far; the next `takeCalls()` then begins with what the click
        // caused.
        harness.takeCalls();
        click(*handles(index).duplicateButton());
        // The order counts: a running edit is ended before the new site is written. Later calls
        // are left open by looking at the first two.
        EXPECT_EQ(harness.takeCalls().mid(0, 2), (QStringList{"endEditing", "write"}));
        EXPECT_EQ(harness.undoSteps(), steps + 1);
        const QList<QUuid> after = homeSectionIDs(harness.site());
        ASSERT_EQ(after.size(), 5);
        EXPECT_EQ(after[index], before[index]);
        // The copy must have an identifier of its own; with a repeated one, a lookup by identifier
        // could not tell the copy from its source.
        EXPECT_FALSE(before.contains(after[index + 1]));
        EXPECT_EQ(harness.state().sectionID(), after[index + 1]);
        EXPECT_FALSE(harness.state().componentID().has_value());
        EXPECT_EQ(harness.page().bands().size(), 5) << "the canvas shows the copy";
    }
}

TEST_F(SectionHandlesTest, DroppingASectionOnAnotherBandMovesItThere)
{
    // `dragged` and `onto` are band numbers before the drop, and `order` lists those old numbers
    // in the order expected afterwards.
    struct Case
    {
        qsizetype dragged;
        qsizetype onto;
        QList<int> order;
    };
    const Website original = harness.site();
    const QList<QUuid> ids = homeSectionIDs(original);
    // The dragged section takes the place of the band it is dropped on. Moving down, 0 onto 2
    // lands behind it and gives 1, 2, 0, 3; moving up, 3 onto 1 lands before it and gives 0, 3, 1,
    // 2.
    for (const Case& row : {Case{0, 2, {1, 2, 0, 3}}, Case{3, 1, {0, 3, 1, 2}}}) {
        SCOPED_TRACE(row.dragged);
        harness.document.edit(original);
        // Selects a component first, so the drop is seen to replace that selection with the moved
        // section.
        harness.state().setComponentID(sample.heading);
        const qsizetype steps = harness.undoSteps();
        harness.takeCalls();
        EXPECT_TRUE(dropText(*harness.canvas, handles(row.dragged).token(), bandPadding(row.onto)));
        QList<QUuid> expected;
        for (const int index : row.order)
            expected.append(ids[index]);
        EXPECT_EQ(homeSectionIDs(harness.site()), expected);
        EXPECT_EQ(harness.state().sectionID(), ids[row.dragged]);
        EXPECT_FALSE(harness.state().componentID().has_value());
        EXPECT_EQ(harness.takeCalls().mid(0, 2), (QStringList{"endEditing", "write"}));
        EXPECT_EQ(harness.undoSteps(), steps + 1);
    }
}

TEST_F(SectionHandlesTest, ASectionDroppedOverAComponentOrItsTextMovesTheSection)
{
    const QList<QUuid> ids = homeSectionIDs(harness.site());
    const Website original = harness.site();
    // `where` is a function and not a point because it must be worked out after the page has been
    // reset for its case, when the bands are back in their first places.
    struct Case
    {
        const char* what;
        std::function<QPoint()> where;
        QList<int> order;
    };
    const QList<Case> cases = {
        {"over the button's cell", [this] { return viewportCentre(cell(1, 0)); }, {0, 3, 1, 2}},
        {"over the third section's text",
         [this] { return viewportCentre(*cell(2, 0).textItem()); },
         {0, 1, 3, 2}},
    };
    // Both cases drag the fourth section upwards, so it lands before the section that owns the
    // component under the pointer: before the second in one case, before the third in the other.
    for (const Case& row : cases) {
        SCOPED_TRACE(row.what);
        harness.document.edit(original);
        EXPECT_TRUE(dropText(*harness.canvas, handles(3).token(), row.where()));
        QList<QUuid> expected;
        for (const int index : row.order)
            expected.append(ids[index]);
        EXPECT_EQ(homeSectionIDs(harness.site()), expected);
        EXPECT_EQ(harness.state().sectionID(), ids[3]);
        // The token is taken as a move, never typed into the text under it.
        EXPECT_EQ(harness.site().pages[0].sections[row.order.indexOf(2)].components[0].content, "Third");
        // `order.indexOf(2)` is where the third section sits now. It is 3 in both orders, one
        // place further down, because the fourth section has moved in ahead of it.
        EXPECT_EQ(cell(row.order.indexOf(2), 0).textItem()->toPlainText(), "Third");
    }
}

TEST_F(SectionHandlesTest, RefusedDropsAndHostileTextsChangeNothing)
{
    const EditorView& view = *harness.view;
    const QList<QUuid> ids = homeSectionIDs(harness.site());
    // Names a section that this page does have, so what sets the token apart is the fresh
    // identifier in its second part.
    const QString otherWindow = QStringLiteral("tovalen:") + uuidText(QUuid::createUuid()) +
                                QStringLiteral(":section:") + uuidText(ids[0]);
    struct Case
    {
        const char* what;
        QString text;
    };
    // Both drop points below belong to the second section, `ids[1]`, which makes the first case a
    // drop onto itself. The other cases vary one thing at a time: the kind of token, its window,
    // its section, or text around it. The huge text has 4 · 1024 · 1024 = 4,194,304 characters.
    const QList<Case> cases = {
        {"the section onto itself", view.dragToken(QStringLiteral("section"), ids[1])},
        {"a page token", view.dragToken(QStringLiteral("page"), sample.about)},
        {"a component token onto a band", view.dragToken(QStringLiteral("component"), sample.button)},
        {"another window's section token", otherWindow},
        {"a section no page has", view.dragToken(QStringLiteral("section"), QUuid::createUuid())},
        {"a section of another page", view.dragToken(QStringLiteral("section"), sample.aboutSection)},
        {"a token in blanks",
         QStringLiteral("  ") + view.dragToken(QStringLiteral("section"), ids[0]) + u'\n'},
        {"broken JSON",
         QStringLiteral("{\"id\": \"") + uuidText(ids[0]) + QStringLiteral("\", \"components\": [")},
        {"a section as JSON with foreign identifiers",
         QStringLiteral("{\"id\":\"%1\",\"components\":[{\"id\":\"%2\",\"kind\":\"text\"}]}")
             .arg(uuidText(QUuid::createUuid()), uuidText(QUuid::createUuid()))},
        {"two tokens", view.dragToken(QStringLiteral("section"), ids[0]) + u'\n' +
                           view.dragToken(QStringLiteral("section"), ids[2])},
        {"huge text", QString(4 * 1024 * 1024, u'x')},
        {"nothing", QString()},
    };
    // One copy serves the whole loop: as no case may change the site, no reset is needed between
    // them.
    const Website before = harness.site();
    harness.takeCalls();
    for (const Case& row : cases) {
        SCOPED_TRACE(row.what);
        // Onto the band itself and over the button, which has no text to type into.
        EXPECT_FALSE(dropText(*harness.canvas, row.text, bandPadding(1)));
        EXPECT_FALSE(dropText(*harness.canvas, row.text, viewportCentre(cell(1, 0))));
        EXPECT_EQ(harness.site(), before);
        // An empty log means that a refused drop does not even end a running edit, let alone write
        // an equal site.
        EXPECT_TRUE(harness.takeCalls().isEmpty());
    }
}

TEST_F(SectionHandlesTest, TheGripAsksForADragOnlyOnceThePointerMovedFarEnough)
{
    SectionHandlesItem& row = handles(1);
    CanvasHandleButton& grip = *row.grip();
    // The drag itself needs a real pointer; here it is only asked for.
    QObject::disconnect(&grip, &CanvasHandleButton::dragRequested, &row, nullptr);
    // Lets the spy store the signal's widget pointer, which is read back below with
    // `value<QWidget*>()`.
    qRegisterMetaType<QWidget*>();
    QSignalSpy drags(&grip, &CanvasHandleButton::dragRequested);
    QSignalSpy clicks(&grip, &CanvasHandleButton::clicked);
    QWidget* viewport = harness.canvas->viewport();
    const QPoint start = viewportCentre(grip);
    // `button` is the one that changed and `held` those still down: a move has no changed button
    // but the left one held, and a release names the left one with none held.
    const auto send = [viewport](QEvent::Type type, QPoint at, Qt::MouseButton button,
                                 Qt::MouseButtons held) {
        QMouseEvent event(type, at, viewport->mapToGlobal(at), button, held, {});
        QApplication::sendEvent(viewport, &event);
    };
    send(QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    // Half the drag distance is still a click's tremble. With a distance of 10 pixels, the three
    // moves end 5, 12 and 18 pixels below the start.
    send(QEvent::MouseMove, start + QPoint(0, QApplication::startDragDistance() / 2), Qt::NoButton,
         Qt::LeftButton);
    EXPECT_EQ(drags.size(), 0);
    send(QEvent::MouseMove, start + QPoint(0, QApplication::startDragDistance() + 2), Qt::NoButton,
         Qt::LeftButton);
    // A further move while the drag is already asked for; the count of one below shows that the
    // request is not repeated.
    send(QEvent::MouseMove, start + QPoint(0, QApplication::startDragDistance() + 8), Qt::NoButton,
         Qt::LeftButton);
    // Releases back at the starting point, where a button would normally count a click. The drag
    // request must have ruled that out.
    send(QEvent::MouseButtonRelease, start, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(drags.size(), 1);
    EXPECT_EQ(clicks.size(), 0) << "a drag is no click";
    EXPECT_EQ(drags.first().first().value<QWidget*>(), viewport);
    EXPECT_EQ(row.token(), harness.view->dragToken(QStringLiteral("section"), band(1).sectionID()));
    // The picture under the pointer is the row: its fill between the symbols.
    const QImage picture = row.dragPicture().toImage();
    ASSERT_EQ(picture.size(), QSize(60, 30));
    EXPECT_TRUE(colourNear(picture.pixelColor(30, 3), QApplication::palette().color(QPalette::Window)));
    EXPECT_EQ(picture.pixelColor(0, 0).alpha(), 0) << "outside the rounded corner";
    // Neither the press nor the drag request selects the section; that is left to a click or to a
    // completed drop.
    EXPECT_FALSE(harness.state().sectionID().has_value());

    // The duplicate button is no drag source: moving it is still a click.
    QSignalSpy duplicateDrags(row.duplicateButton(), &CanvasHandleButton::dragRequested);
    const QPoint duplicate = viewportCentre(*row.duplicateButton());
    send(QEvent::MouseButtonPress, duplicate, Qt::LeftButton, Qt::LeftButton);
    // Moves about 13 pixels, (5, 12), and comes back before the release. The fifth section below
    // shows that the button still took this as one click.
    send(QEvent::MouseMove, duplicate + QPoint(5, 12), Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, duplicate, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(duplicateDrags.size(), 0);
    EXPECT_EQ(harness.site().pages[0].sections.size(), 5);
}

// The drag itself, by a real pointer of the X server: the grip of the first section
// dragged onto the third band puts it behind the third.
TEST_F(SectionHandlesTest, ARealPointerDragOfTheGripMovesTheSection)
{
    // Other platforms, such as the offscreen one, have no server pointer for the tool to move.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X server to move its pointer";
    const QList<QUuid> ids = homeSectionIDs(harness.site());
    const auto onScreen = [this](const QGraphicsItem& item) {
        return harness.canvas->viewport()->mapToGlobal(viewportCentre(item));
    };
    const QPoint from = onScreen(*handles(0).grip());
    const QPoint to = onScreen(band(2));
    // The whole gesture is one command line for one process, so it plays out by itself while this
    // process is free to handle the events.
    QStringList steps{QStringLiteral("mousemove"), QString::number(from.x()), QString::number(from.y()),
                      QStringLiteral("mousedown"), QStringLiteral("1")};
    for (int step = 1; step <= 10; ++step) {
        // Multiplies before dividing, so rounding does not add up and step 10 lands exactly on
        // `to`. From x = 100 to x = 300 the points are 120, 140 and so on up to 300.
        const QPoint at = from + (to - from) * step / 10;
        steps << QStringLiteral("sleep") << QStringLiteral("0.05") << QStringLiteral("mousemove")
              << QString::number(at.x()) << QString::number(at.y());
    }
    // Rests on the target for a moment, so the last move can be handled before the button is let
    // go.
    steps << QStringLiteral("sleep") << QStringLiteral("0.2") << QStringLiteral("mouseup")
          << QStringLiteral("1");
    QProcess pointer;
    pointer.start(QStringLiteral("xdotool"), steps);
    ASSERT_TRUE(pointer.waitForStarted());
    // `qWaitFor` keeps the event loop running. Blocking until the tool had finished would leave
    // the press, the moves and the drop unhandled, since they arrive in this very process.
    EXPECT_TRUE(QTest::qWaitFor([&] { return homeSectionIDs(harness.site()).indexOf(ids[0]) == 2; }, 10000));
    // Lets the tool end on its own, because destroying a running `QProcess` kills it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return pointer.state() == QProcess::NotRunning; }, 10000));
    EXPECT_EQ(homeSectionIDs(harness.site()), (QList<QUuid>{ids[1], ids[2], ids[0], ids[3]}));
    EXPECT_EQ(harness.state().sectionID(), ids[0]);
}

TEST_F(SectionHandlesTest, ContextMenusCopyPasteAndDuplicate)
{
    // A right click on the heading's text opens its component's menu.
    QPointer<QMenu> menu = rightClickMenu(viewportCentre(*cell(0, 0).textItem()));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menuTitles(*menu), (QStringList{"Copy Component", "Paste", "Duplicate Component"}));
    EXPECT_FALSE(actionTitled(*menu, "Paste")->isEnabled()) << "nothing copied yet";
    const Website before = harness.site();
    actionTitled(*menu, "Copy Component")->trigger();
    menu->close();
    EXPECT_EQ(harness.site(), before);
    ASSERT_TRUE(harness.state().copiedContent().has_value());
    EXPECT_FALSE(harness.state().copiedIsSection());
    // The copied content is a section in both cases: a copied component is carried as the first
    // one in its `components`, and `copiedIsSection()` tells the two apart.
    EXPECT_EQ(harness.state().copiedContent()->components.first().id, sample.heading);
    // The `QPointer` turns null when the menu is destroyed, and the wait gives the event loop the
    // chance to do that.
    EXPECT_TRUE(QTest::qWaitFor([&menu] { return menu.isNull(); })) << "a closed menu goes away";

    // The band's own menu pastes the heading into its section.
    menu = rightClickMenu(bandPadding(3));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menuTitles(*menu), (QStringList{"Copy Section", "Paste", "Duplicate Section"}));
    ASSERT_TRUE(actionTitled(*menu, "Paste")->isEnabled());
    const qsizetype steps = harness.undoSteps();
    actionTitled(*menu, "Paste")->trigger();
    menu->close();
    // Taken from the site after the paste, so it shows the written page. The section had one text,
    // and the pasted heading comes second.
    const Section& fourth = harness.site().pages[0].sections[3];
    ASSERT_EQ(fourth.components.size(), 2);
    EXPECT_EQ(fourth.components[1].content, QStringLiteral("Welcome"));
    EXPECT_EQ(harness.state().componentID(), fourth.components[1].id);
    EXPECT_EQ(harness.undoSteps(), steps + 1);

    // Duplicate Component from the button's menu.
    menu = rightClickMenu(viewportCentre(cell(1, 0)));
    ASSERT_NE(menu, nullptr);
    actionTitled(*menu, "Duplicate Component")->trigger();
    menu->close();
    const Section& second = harness.site().pages[0].sections[1];
    ASSERT_EQ(second.components.size(), 2);
    EXPECT_EQ(harness.state().componentID(), second.components[1].id);
}

TEST_F(SectionHandlesTest, AMenuWhoseSectionHasGoneDoesNothing)
{
    // Something has to be copied first, or "Paste" would be disabled and triggering it would prove
    // nothing.
    CanvasClipboard(*harness.view).copy(sample.homeFirstSection, sample.text);
    QPointer<QMenu> menu = rightClickMenu(bandPadding(2));
    ASSERT_NE(menu, nullptr);
    // Removes the third section while the menu opened on it is still up, as an undo or an edit
    // from elsewhere might. The log is then emptied of this write.
    Website without = harness.site();
    without.pages[0].sections.removeAt(2);
    harness.view->write(without);
    harness.takeCalls();
    for (const char* title : {"Paste", "Duplicate Section"}) {
        SCOPED_TRACE(title);
        actionTitled(*menu, QLatin1String(title))->trigger();
        EXPECT_EQ(harness.site(), without);
        EXPECT_TRUE(harness.takeCalls().isEmpty());
    }
    actionTitled(*menu, "Copy Section")->trigger();
    // The copied text was carried in a section with the identifier of its own first section.
    // Finding that identifier still there shows that the failed copy did not replace or empty the
    // clipboard.
    EXPECT_EQ(harness.state().copiedContent()->id, sample.homeFirstSection) << "the clipboard stays";
    menu->close();
}

TEST_F(SectionHandlesTest, TheContextMenuKeyOpensTheMenuOfTheSelection)
{
    harness.canvas->setFocus();
    // Also shows that `keyboardMenu()` finds no popup left over from before, so the menu found
    // next is a new one.
    EXPECT_EQ(keyboardMenu(), nullptr) << "nothing selected, no menu";
    harness.state().setSectionID(band(2).sectionID());
    QPointer<QMenu> menu = keyboardMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menuTitles(*menu).first(), "Copy Section");
    actionTitled(*menu, "Copy Section")->trigger();
    menu->close();
    EXPECT_TRUE(harness.state().copiedIsSection());
    EXPECT_EQ(harness.state().copiedContent()->id, band(2).sectionID());

    // While its text is being edited, the component's menu, beside the component.
    CanvasTextItem* text = cell(0, 1).textItem();
    click(*text);
    ASSERT_TRUE(text->hasFocus());
    ASSERT_EQ(harness.state().componentID(), sample.text);
    const QString before = text->toPlainText();
    menu = keyboardMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menuTitles(*menu).first(), "Copy Component");
    EXPECT_TRUE(actionTitled(*menu, "Paste")->isEnabled());
    // The menu's corner must fall within 200 by 40 pixels from the top left of the component's
    // cell, in screen coordinates, which is what a menu's position is given in.
    const QRect cellOnScreen(harness.canvas->viewport()->mapToGlobal(
                                 harness.canvas->mapFromScene(cell(0, 1).sceneBoundingRect().topLeft())),
                             QSize(200, 40));
    EXPECT_TRUE(cellOnScreen.contains(menu->pos())) << menu->pos().x() << "," << menu->pos().y();
    menu->close();
    EXPECT_EQ(text->toPlainText(), before) << "the key types nothing";
}

TEST_F(SectionHandlesTest, PastingIntoCanvasTextNeverTypesAToken)
{
    CanvasTextItem* text = cell(0, 1).textItem();
    click(*text);
    ASSERT_TRUE(text->hasFocus());
    // The click left the caret in the middle of the text. At the end, a paste simply appends, and
    // the expected content is `before + row.typed`.
    QTextCursor end(text->document());
    end.movePosition(QTextCursor::End);
    text->setTextCursor(end);
    const EditorView& view = *harness.view;
    const QString token = view.dragToken(QStringLiteral("section"), sample.homeSecondSection);
    const QString otherWindow = QStringLiteral("tovalen:") + uuidText(QUuid::createUuid()) +
                                QStringLiteral(":component:") + uuidText(sample.heading);
    QString lines;
    for (int line = 0; line < 2000; ++line)
        lines += QString(99, QChar(u'a' + line % 26)) + u'\n';
    struct Case
    {
        const char* what;
        QString clipboard;
        QString typed;
    };
    const QList<Case> cases = {
        {"this window's token", token, {}},
        {"a token in blanks", QStringLiteral(" \n") + token + QStringLiteral("\n"), {}},
        {"another window's token", otherWindow, {}},
        {"broken JSON is only words", QStringLiteral("{\"id\": ["), QStringLiteral("{\"id\": [")},
        {"a long text arrives whole", lines, lines},
    };
    QClipboard* system = QGuiApplication::clipboard();
    // The cases build on one another without a reset: the long text is appended to the words
    // pasted before it, which is why `before` is read again for each.
    for (const Case& row : cases) {
        SCOPED_TRACE(row.what);
        const QString before = harness.site().pages[0].sections[0].components[1].content;
        system->setText(row.clipboard);
        harness.takeCalls();
        QTest::keyClick(harness.canvas->viewport(), Qt::Key_V, Qt::ControlModifier);
        const Website& site = harness.site();
        EXPECT_EQ(site.pages[0].sections[0].components[1].content, before + row.typed);
        // A refused token writes nothing, and a pasted text is written once however long it is,
        // not once per line or character.
        EXPECT_EQ(harness.takeCalls().count(QStringLiteral("write")), row.typed.isEmpty() ? 0 : 1);
        EXPECT_EQ(site.pages[0].sections.size(), 4) << "text is never site content";
        // Text from the system clipboard must not turn into copied site content, or a later
        // "Paste" in a menu would insert it as a component or section.
        EXPECT_FALSE(harness.state().copiedContent().has_value());
    }
}

TEST_F(SectionHandlesTest, ScreenshotsOfTheHandlesAndTheMenus)
{
    const QString target = qEnvironmentVariable("TOVALEN_CANVAS_SCREENSHOTS");
    if (target.isEmpty())
        GTEST_SKIP() << "set TOVALEN_CANVAS_SCREENSHOTS to a path prefix to take them";
    harness.state().setSectionID(band(1).sectionID());
    EXPECT_TRUE(harness.canvas->grab().save(target + QStringLiteral("-handles.png")));
    // Copies a section first, so that the picture of the menu shows "Paste" enabled.
    CanvasClipboard(*harness.view).copy(sample.homeFirstSection);
    QPointer<QMenu> menu = rightClickMenu(viewportCentre(cell(1, 0)));
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->grab().save(target + QStringLiteral("-component-menu.png")));
    menu->close();
}

} // namespace
} // namespace tovalen
