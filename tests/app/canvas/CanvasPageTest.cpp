/*
 * Drives a whole editor canvas through a harness and checks what a user or a screen reader meets:
 * colours, selection, drag and drop, navigation, scrolling and zoom. The fixture's tests start
 * from a coloured sample site, change the editor state or write a changed website, and then
 * inspect the items, the site or a rendered image. They read results straight after a change,
 * without waiting. Bands and cells are placed in page coordinates but clicks and drops need
 * viewport coordinates, so points are converted before they are used. The scroll and zoom tests
 * build their own harness because they depend on the window size.
 */
#include "CanvasTestSupport.h"
#include "canvas/ComponentCellItem.h"
#include "canvas/ComponentDragHandleItem.h"
#include "canvas/EmptyPageCardItem.h"
#include "canvas/NavigationBandItem.h"
#include "canvas/SharedTextBandItem.h"
#include "widgets/EditorIcons.h"

#include <QAccessible>
#include <QDragEnterEvent>
#include <QGraphicsProxyWidget>
#include <QKeySequence>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

namespace tovalen {
namespace {

using namespace test;

bool near(const QColor& seen, const QColor& expected, int tolerance = 3)
{
    return colourNear(seen, expected, tolerance);
}

// `over` at `alpha` on `under`.
QColor blended(const QColor& over, double alpha, const QColor& under)
{
    // Rounds each channel to the nearest whole value: a red of 160 at 0.2 over 255 gives 32 + 204
    // = 236.
    const auto mix = [alpha](int a, int b) { return int(std::lround(a * alpha + b * (1 - alpha))); };
    return QColor(mix(over.red(), under.red()), mix(over.green(), under.green()),
                  mix(over.blue(), under.blue()));
}

class CanvasPageTest : public ::testing::Test
{
protected:
    // Members are built in this order and destroyed in reverse. The guard therefore lives through
    // the building and tearing down of the harness, and the site exists before the harness is made
    // from it.
    QtWarningGuard guard;
    ColouredCanvasSite coloured;
    CanvasHarness harness{coloured.site};

    // Looks the item up afresh on each call. A reference kept from an earlier call must not be
    // used after a page switch, which rebuilds the bands.
    ComponentCellItem& cell(qsizetype band, qsizetype index) const
    {
        return *harness.page().bands().at(band)->cells().at(index);
    }
    // The centre of an item in viewport coordinates.
    QPoint viewportCentre(const QGraphicsItem& item) const
    {
        // Going through the scene takes the canvas's zoom and scroll position into account.
        return harness.canvas->mapFromScene(item.mapToScene(item.boundingRect().center()));
    }
    void clickAt(QPoint point) const
    {
        // A scroll area gets its mouse events through its viewport, so the click is sent there and
        // not to the canvas widget.
        QTest::mouseClick(harness.canvas->viewport(), Qt::LeftButton, {}, point);
    }
};

TEST_F(CanvasPageTest, SharedAndNavigationBandsSpanThePageInTheirColours)
{
    const QImage shot = harness.shot();
    const PageItem& page = harness.page();
    const double width = harness.view->viewportWidth();
    ASSERT_EQ(page.boundingRect().width(), width);
    struct Probe
    {
        const char* name;
        const QGraphicsObject* band;
        QColor colour;
    };
    // The samples lie 3 inside the left and right page edges, so a band narrower than the page
    // would miss one of them. The sample at -3 shows that the colour stops at the page.
    for (const Probe& probe : {Probe{"header", page.header(), QColor("#CC2222")},
                               Probe{"navigation", page.navigation(), QColor("#118877")},
                               Probe{"footer", page.footer(), QColor("#DDCC11")},
                               Probe{"first section", page.bands().at(0), QColor("#DDEEFF")}}) {
        SCOPED_TRACE(probe.name);
        const double y = probe.band->y() + probe.band->boundingRect().height() / 2;
        EXPECT_TRUE(near(harness.pixelAtPage(shot, {3, y}), probe.colour));
        EXPECT_TRUE(near(harness.pixelAtPage(shot, {width - 3, y}), probe.colour));
        // Outside the page lies the under-page background.
        EXPECT_FALSE(near(harness.pixelAtPage(shot, {-3, y}), probe.colour));
    }
    // The footer ends the page; the filler between the last section and it is the site's background.
    EXPECT_TRUE(near(harness.pixelAtPage(shot, {width / 2, page.fillerRect().center().y()}), Qt::white));
}

TEST_F(CanvasPageTest, SelectionOutlinesAndIssueBordersAtTheirEdges)
{
    const QColor accent = harness.canvas->palette().color(QPalette::Highlight);
    harness.state().setSectionID(coloured.sample.homeFirstSection);
    harness.state().setComponentID(coloured.sample.text);
    harness.canvas->setIssueComponentIDs({coloured.sample.heading});
    const QImage shot = harness.shot();
    const SectionBandItem& band = *harness.page().bands().at(0);
    // Half a unit in from the edge aims at the middle of a thin outline, and half the height keeps
    // the sample away from the corners.
    const QPointF bandLeft = band.pos() + QPointF(0.5, band.boundingRect().height() / 2);
    // The selected section's outline is the accent at half strength over the band's own colour; an
    // unselected one gets a faint grey. The tolerance is wider than the default because thin lines
    // are blended when the page is scaled.
    EXPECT_TRUE(near(harness.pixelAtPage(shot, bandLeft), blended(accent, 0.5, QColor("#DDEEFF")), 6));
    const SectionBandItem& other = *harness.page().bands().at(1);
    EXPECT_TRUE(near(harness.pixelAtPage(shot, other.pos() + QPointF(0.5, other.boundingRect().height() / 2)),
                     blended(Qt::gray, 0.2, QColor("#FFDDEE")), 6));

    // Cell positions are relative to their band, so both are added to get page coordinates.
    const auto leftEdge = [&](const ComponentCellItem& item) {
        return band.pos() + item.pos() + QPointF(0, item.height() / 2);
    };
    EXPECT_TRUE(near(harness.pixelAtPage(shot, leftEdge(cell(0, 1))), accent, 10));
    EXPECT_TRUE(near(harness.pixelAtPage(shot, leftEdge(cell(0, 0))), Qt::red, 10));
    // Red outranks the accent on a selected component with an issue.
    harness.state().setComponentID(coloured.sample.heading);
    // Needs a new shot, as the earlier image was taken before the selection moved.
    EXPECT_TRUE(near(harness.pixelAtPage(harness.shot(), leftEdge(cell(0, 0))), Qt::red, 10));
    // The text has lost the selection and has no issue, so its edge shows the bare section colour.
    EXPECT_TRUE(near(harness.pixelAtPage(harness.shot(), leftEdge(cell(0, 1))), QColor("#DDEEFF")));
}

TEST_F(CanvasPageTest, ClicksSelectComponentsSectionsAndTheFillerClearsThem)
{
    // A click on a component selects its section along with it.
    clickAt(viewportCentre(cell(1, 0)));
    EXPECT_EQ(harness.state().sectionID(), coloured.sample.homeSecondSection);
    EXPECT_EQ(harness.state().componentID(), coloured.sample.button);
    const SectionBandItem& first = *harness.page().bands().at(0);
    // Five in from the band's corner no component is hit, so the section is selected and the
    // component selection is cleared.
    clickAt(harness.canvas->viewportPoint(first.pos() + QPointF(5, 5)));
    EXPECT_EQ(harness.state().sectionID(), coloured.sample.homeFirstSection);
    EXPECT_EQ(harness.state().componentID(), std::nullopt);
    clickAt(harness.canvas->viewportPoint(harness.page().fillerRect().center()));
    EXPECT_EQ(harness.state().sectionID(), std::nullopt);
    // The click on the filler has just cleared the selection. Without a new one, the check after
    // the header click would pass even if that click did nothing.
    harness.state().setSectionID(coloured.sample.homeFirstSection);
    clickAt(viewportCentre(*harness.page().header()));
    EXPECT_EQ(harness.state().sectionID(), std::nullopt);
}

// The empty page's card draws a document symbol above its title.
TEST_F(CanvasPageTest, AnEmptyPageShowsADocumentSymbol)
{
    harness.state().setPageID(coloured.sample.contact);
    const EmptyPageCardItem& card = *harness.page().emptyCard();
    ASSERT_TRUE(card.isVisible());
    const QImage shot = harness.shot();
    const QRectF symbol = card.mapRectToItem(&harness.page(), card.symbolRect());
    // The reference colour is read just outside the symbol, so the count below does not depend on
    // the card's actual colour.
    const QColor background = harness.pixelAtPage(shot, symbol.topLeft() - QPointF(4, 4));
    // Counts samples that differ from the background, taking every second point in both
    // directions, which is about a quarter of the symbol's area.
    int drawn = 0;
    for (int y = 0; y < int(symbol.height()); y += 2)
        for (int x = 0; x < int(symbol.width()); x += 2)
            drawn += harness.pixelAtPage(shot, symbol.topLeft() + QPointF(x, y)) != background;
    EXPECT_GT(drawn, 40) << "the symbol shows";
    EXPECT_FALSE(editorIcon(QStringLiteral("x-office-document")).isNull());
    EXPECT_LT(symbol.bottom(), card.mapToItem(&harness.page(), QPointF(0, 110)).y()) << "above the title";
}

TEST_F(CanvasPageTest, AddSectionOnAnEmptyPageAddsAndSelectsIt)
{
    harness.state().setPageID(coloured.sample.contact);
    EmptyPageCardItem& card = *harness.page().emptyCard();
    ASSERT_TRUE(card.isVisible());
    EXPECT_EQ(card.height(), EmptyPageCardItem::cardHeight);
    // An empty accessible name is allowed here, in which case the button's visible text has to say
    // the same.
    EXPECT_EQ(card.addSectionButton()->accessibleName().isEmpty() ? card.addSectionButton()->text()
                                                                  : card.addSectionButton()->accessibleName(),
              "Add Section");
    // Clicking through the canvas, and not calling click() on the button, also proves that the
    // mouse reaches a widget embedded in the scene.
    clickAt(viewportCentre(*card.addSectionButton()->graphicsProxyWidget()));
    const Page& contact = harness.site().pages[2];
    ASSERT_EQ(contact.sections.size(), 1);
    EXPECT_EQ(harness.state().sectionID(), contact.sections[0].id);
    // The card item stays alive and is only hidden, so the reference taken before the click can
    // still be used.
    EXPECT_FALSE(card.isVisible());
    ASSERT_EQ(harness.page().bands().size(), 1);
    EXPECT_EQ(harness.page().bands()[0]->sectionID(), contact.sections[0].id);
}

TEST_F(CanvasPageTest, PhoneMenuButtonShowsAndHidesTheLinks)
{
    Website site = harness.site();
    // This is a copy: the change counts only once it is set back into the site and the site is
    // written to the view.
    SharedSiteContent shared = site.shared();
    shared.collapsiblePhoneMenu = true;
    site.setShared(shared);
    harness.view->write(site);
    NavigationBandItem& navigation = *harness.page().navigation();
    EXPECT_FALSE(navigation.menuButton()->isVisibleTo(harness.canvas.get()));
    harness.state().setDevice(EditorDevice::Phone);
    // On the phone the closed menu shows its button alone; on the desktop the button was hidden.
    ASSERT_TRUE(navigation.menuButton()->graphicsProxyWidget()->isVisible());
    EXPECT_FALSE(navigation.links().at(0)->isVisible());
    navigation.menuButton()->click();
    EXPECT_TRUE(harness.state().phoneMenuOpen());
    ASSERT_TRUE(navigation.links().at(1)->isVisible());
    // The links sit below the button.
    EXPECT_GT(navigation.linkFrame(*navigation.links().at(1)).y(),
              navigation.menuButton()->graphicsProxyWidget()->geometry().bottom());
    // The links take the keyboard: Enter follows one.
    QPushButton& about = *navigation.links().at(1);
    about.setFocus();
    QTest::keyClick(&about, Qt::Key_Return);
    // Following a link does three things that are checked here: it switches the page, closes the
    // menu and hides the links again. The button's description has to follow, since it tells a
    // screen reader whether the menu is open.
    EXPECT_EQ(harness.state().pageID(), coloured.sample.about);
    EXPECT_FALSE(harness.state().phoneMenuOpen());
    EXPECT_FALSE(navigation.links().at(1)->isVisible());
    EXPECT_EQ(navigation.menuButton()->accessibleDescription(), "Collapsed");
}

// A click on a navigation link on the canvas reaches its button and shows its page.
TEST_F(CanvasPageTest, AClickOnANavigationLinkShowsItsPage)
{
    const NavigationBandItem& navigation = *harness.page().navigation();
    const QList<QUuid> pages{coloured.sample.home, coloured.sample.about, coloured.sample.contact};
    ASSERT_EQ(navigation.links().size(), pages.size());
    // The canvas starts on the home page, link 0. This order makes each click lead to a page other
    // than the current one, so a click that does nothing cannot pass. The band and its links are
    // used across the switches and must survive them.
    for (const qsizetype index : {2, 0, 1}) {
        const QPointF centre = navigation.linkFrame(*navigation.links().at(index)).center();
        clickAt(harness.canvas->mapFromScene(navigation.mapToScene(centre)));
        EXPECT_EQ(harness.state().pageID(), pages[index]) << "link " << index;
    }
}

// A page's title is shown as written: an ampersand is no keyboard-shortcut mark.
TEST_F(CanvasPageTest, ANavigationLinkShowsItsPagesTitleAsWritten)
{
    Website site = harness.site();
    site.pages[1].title = QStringLiteral("Café & Bar");
    harness.view->write(site);
    QPushButton& link = *harness.page().navigation()->links().at(1);
    QAccessibleInterface* shown = QAccessible::queryAccessibleInterface(&link);
    ASSERT_NE(shown, nullptr);
    // The accessible name is compared and not the button's text, because a button shows a plain
    // ampersand only when its text holds it doubled.
    EXPECT_EQ(shown->text(QAccessible::Name), QStringLiteral("Café & Bar"));
    EXPECT_TRUE(QKeySequence::mnemonic(link.text()).isEmpty());
}

TEST_F(CanvasPageTest, ComponentTokensMoveWithinTheirSectionOnly)
{
    const EditorView& view = *harness.view;
    // Kept as a pointer to compare identity after the move.
    ComponentCellItem* text = &cell(0, 1);
    const QString textToken = view.dragToken(QStringLiteral("component"), coloured.sample.text);
    // Another section's component, and a token of another window: nothing moves.
    EXPECT_FALSE(dropText(*harness.canvas, textToken, viewportCentre(cell(1, 0))));
    // Built like a real token for the heading, but with a random identifier where the window's own
    // belongs, so that part alone is the reason for refusing it.
    const QString foreign = QStringLiteral("tovalen:") + QUuid::createUuid().toString(QUuid::WithoutBraces) +
                            QStringLiteral(":component:") + uuidText(coloured.sample.heading);
    EXPECT_FALSE(dropText(*harness.canvas, foreign, viewportCentre(cell(0, 1))));
    // Both refused drops must leave the order as it was: the heading is still first.
    EXPECT_EQ(harness.site().pages[0].sections[0].components[0].id, coloured.sample.heading);

    // Dropping on the heading's centre puts the text in the heading's place and pushes the heading
    // to second.
    EXPECT_TRUE(dropText(*harness.canvas, textToken, viewportCentre(cell(0, 0))));
    const Section& first = harness.site().pages[0].sections[0];
    EXPECT_EQ(first.components[0].id, coloured.sample.text);
    EXPECT_EQ(harness.state().componentID(), coloured.sample.text);
    // The moved component keeps its item; the items follow the new order.
    EXPECT_EQ(&cell(0, 0), text);
    EXPECT_LT(cell(0, 0).y(), cell(0, 1).y());
}

TEST_F(CanvasPageTest, RepeatedIdentifiersGetItemsOfTheirOwn)
{
    Website site = harness.site();
    Section& first = site.pages[0].sections[0];
    first.components.append(first.components[0]);
    // The list may move its elements as it grows, so the reference `first` must not be used after
    // this line.
    site.pages[0].sections.append(first);
    harness.view->write(site);
    ASSERT_EQ(harness.page().bands().size(), 3);
    EXPECT_NE(harness.page().bands()[0], harness.page().bands()[2]);
    // The repeated section already held the repeated heading, so both it and its copy have three
    // components.
    EXPECT_EQ(harness.page().bands()[0]->cells().size(), 3);
    // Cells 0 and 2 have the same component identifier. Matching items by identifier alone would
    // give both places one item, and the later one would take it from the earlier.
    EXPECT_NE(&cell(0, 0), &cell(0, 2));
    EXPECT_GT(cell(0, 2).y(), cell(0, 1).y());
    // Taking the repeats away again keeps the first ones' items.
    ComponentCellItem* heading = &cell(0, 0);
    harness.view->write(coloured.site);
    ASSERT_EQ(harness.page().bands().size(), 2);
    EXPECT_EQ(&cell(0, 0), heading);
}

TEST_F(CanvasPageTest, PageSwitchRebuildsTheBandsAndEditsKeepThem)
{
    // These pointers show that an edit updates the existing items in place. They are not used
    // after the page switch below.
    SectionBandItem* firstBand = harness.page().bands().at(0);
    ComponentCellItem* heading = &cell(0, 0);
    Website site = harness.site();
    site.pages[0].sections[0].components[0].content = QStringLiteral("Changed");
    harness.view->write(site);
    EXPECT_EQ(harness.page().bands().at(0), firstBand);
    EXPECT_EQ(&cell(0, 0), heading);
    EXPECT_EQ(heading->component().content, "Changed");
    harness.state().setPageID(coloured.sample.about);
    ASSERT_EQ(harness.page().bands().size(), 1);
    EXPECT_EQ(harness.page().bands().at(0)->sectionID(), coloured.sample.aboutSection);
}

TEST_F(CanvasPageTest, TheSelectedComponentAloneCarriesADragHandle)
{
    harness.state().setSectionID(coloured.sample.homeFirstSection);
    harness.state().setComponentID(coloured.sample.text);
    EXPECT_FALSE(cell(0, 0).dragHandle()->isVisible());
    const ComponentDragHandleItem& handle = *cell(0, 1).dragHandle();
    ASSERT_TRUE(handle.isVisible());
    // The position is relative to the cell, so the grip stands to the left of the component, level
    // with its top.
    EXPECT_EQ(handle.pos(), QPointF(-ComponentDragHandleItem::offset, 0));
    EXPECT_EQ(handle.toolTip(), "Drag to reorder this component");
    // What it carries moves the component onto the heading's place.
    EXPECT_EQ(handle.token(), harness.view->dragToken(QStringLiteral("component"), coloured.sample.text));
    EXPECT_TRUE(dropText(*harness.canvas, handle.token(), viewportCentre(cell(0, 0))));
    EXPECT_EQ(harness.site().pages[0].sections[0].components[0].id, coloured.sample.text);
}

TEST_F(CanvasPageTest, SectionTokensReorderTheSections)
{
    const QString token =
        harness.view->dragToken(QStringLiteral("section"), coloured.sample.homeSecondSection);
    const SectionBandItem& first = *harness.page().bands().at(0);
    // A drop near the first band's top left corner puts the second section before it and selects
    // the moved section.
    EXPECT_TRUE(dropText(*harness.canvas, token, harness.canvas->viewportPoint(first.pos() + QPointF(4, 4))));
    EXPECT_EQ(harness.site().pages[0].sections[0].id, coloured.sample.homeSecondSection);
    EXPECT_EQ(harness.page().bands().at(0)->sectionID(), coloured.sample.homeSecondSection);
    EXPECT_EQ(harness.state().sectionID(), coloured.sample.homeSecondSection);
}

TEST_F(CanvasPageTest, BandsAndComponentsHaveAccessibleNames)
{
    QAccessibleInterface* canvas = QAccessible::queryAccessibleInterface(harness.canvas.get());
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->text(QAccessible::Name), "Page canvas");
    QStringList names;
    for (int index = 0; index < canvas->childCount(); ++index) {
        QAccessibleInterface* band = canvas->child(index);
        ASSERT_NE(band, nullptr);
        // The links upwards and the index must agree with child(), since a screen reader walks the
        // tree in both directions.
        EXPECT_EQ(band->parent(), canvas);
        EXPECT_EQ(canvas->indexOfChild(band), index);
        names.append(band->text(QAccessible::Name));
        for (int inner = 0; inner < band->childCount(); ++inner) {
            QAccessibleInterface* child = band->child(inner);
            ASSERT_NE(child, nullptr);
            names.append(child->text(QAccessible::Name));
        }
    }
    // The order is that of the page from top to bottom, with each band followed by its children.
    // In a section the handles come before the components.
    EXPECT_EQ(names, (QStringList{"Shared header", "Site navigation", "Home", "About", "Contact", "Section 1",
                                  "Section handles", "Heading: Welcome", "Text: Some words", "Section 2",
                                  "Section handles", "Button: Learn more", "Shared footer"}));
    harness.state().setComponentID(coloured.sample.text);
    // Child 2 of the canvas is Section 1, after the header and the navigation. In it the handles
    // are child 0, the heading child 1 and the text child 2.
    QAccessibleInterface* text = canvas->child(2)->child(2);
    EXPECT_TRUE(text->state().selected);
    EXPECT_FALSE(text->rect().isEmpty());
}

// Screen readers find the selected component's grip inside the component, with the
// section grip's kind of press.
TEST_F(CanvasPageTest, TheComponentDragHandleIsAPressableButtonForScreenReaders)
{
    harness.state().setSectionID(coloured.sample.homeFirstSection);
    harness.state().setComponentID(coloured.sample.text);
    QAccessibleInterface* canvas = QAccessible::queryAccessibleInterface(harness.canvas.get());
    ASSERT_NE(canvas, nullptr);
    QAccessibleInterface* text = canvas->child(2)->child(2);
    ASSERT_EQ(text->text(QAccessible::Name), "Text: Some words");
    QAccessibleInterface* handle = nullptr;
    // Found by its object and not by its name, so the checks on position and name below are real
    // checks.
    for (int index = 0; index < text->childCount(); ++index)
        if (text->child(index)->object() == cell(0, 1).dragHandle())
            handle = text->child(index);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(handle->parent(), text);
    EXPECT_EQ(text->indexOfChild(handle), 0) << "read first, at the component's top left";
    EXPECT_EQ(handle->text(QAccessible::Name), "Drag component");
    EXPECT_EQ(handle->text(QAccessible::Description), "Drag to reorder this component");
    EXPECT_EQ(handle->role(), QAccessible::Button);
    EXPECT_FALSE(handle->rect().isEmpty());
    QAccessibleActionInterface* actions = handle->actionInterface();
    ASSERT_NE(actions, nullptr);
    // Pressing is the one action on offer; the drag itself is not exposed to screen readers.
    EXPECT_EQ(actions->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
    QAccessibleInterface* heading = canvas->child(2)->child(1);
    for (int index = 0; index < heading->childCount(); ++index)
        EXPECT_NE(heading->child(index)->text(QAccessible::Name), "Drag component")
            << "the heading is not selected: no grip";

    // The press selects the component and its section, as a click on the grip does.
    harness.state().setSectionID(coloured.sample.homeSecondSection);
    // With nothing selected in this section, the press has something to change. The action
    // interface was fetched while the grip was shown and is used here after its component lost the
    // selection.
    harness.state().setComponentID(std::nullopt);
    actions->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(harness.state().sectionID(), coloured.sample.homeFirstSection);
    EXPECT_EQ(harness.state().componentID(), coloured.sample.text);
    // The grip's place in the scene is taken now, while the press has its component selected, and
    // turned into a viewport point at the click.
    const QPointF grip =
        cell(0, 1).dragHandle()->mapToScene(cell(0, 1).dragHandle()->boundingRect().center());
    harness.state().setSectionID(coloured.sample.homeSecondSection);
    // The component stays selected so that its grip is visible and can be clicked, while the
    // section is a different one. The click has to bring the right section back.
    harness.state().setComponentID(coloured.sample.text);
    ASSERT_TRUE(cell(0, 1).dragHandle()->isVisible());
    QTest::mouseClick(harness.canvas->viewport(), Qt::LeftButton, {}, harness.canvas->mapFromScene(grip));
    EXPECT_EQ(harness.state().sectionID(), coloured.sample.homeFirstSection);
}

TEST(CanvasScroll, ANewIssueTokenCentresTheSelectedComponent)
{
    QtWarningGuard guard;
    SampleEditorSite sample;
    Website site = sample.site;
    // Twenty empty sections go in front, which pushes the heading far down and gives the scroll
    // bar a range.
    for (int index = 0; index < 20; ++index)
        site.pages[0].sections.prepend(Section());
    CanvasHarness harness(site, {1400, 600});
    QScrollBar& scroll = *harness.canvas->verticalScrollBar();
    ASSERT_GT(scroll.maximum(), 0);
    harness.state().setIssueScrollToken(QUuid::createUuid());
    EXPECT_EQ(scroll.value(), 0) << "nothing selected, nothing scrolls";
    harness.state().setSectionID(sample.homeFirstSection);
    harness.state().setComponentID(sample.heading);
    // Selecting alone does not scroll; it takes a new token.
    EXPECT_EQ(scroll.value(), 0);
    // Each request uses a fresh identifier, because the canvas reacts to a token that differs from
    // the last.
    harness.state().setIssueScrollToken(QUuid::createUuid());
    EXPECT_GT(scroll.value(), 0);
    const ComponentCellItem& heading = *harness.canvas->cellOf(sample.heading);
    const QPoint centre = harness.canvas->mapFromScene(heading.mapToScene(heading.boundingRect().center()));
    // Two pixels of slack allow for rounding to whole scroll steps and view points.
    EXPECT_NEAR(centre.y(), harness.canvas->viewport()->height() / 2, 2);
}

TEST(CanvasScale, FitShrinksTheDesktopPageAndFullSizeScrolls)
{
    QtWarningGuard guard;
    Website site = SampleEditorSite().site;
    site.contentWidth = 1100;
    CanvasHarness harness(site, {1000, 700});
    // The expected scale is worked out from this width, so the test stops here if the viewport has
    // another one.
    ASSERT_EQ(harness.canvas->viewport()->width(), 1000);
    // A content width of 1100 makes the page 1284 wide, so fitting it into 1000 gives a scale of
    // about 0.78.
    EXPECT_DOUBLE_EQ(harness.canvas->zoomScale(), 1000.0 / 1284);
    EXPECT_FALSE(harness.canvas->horizontalScrollBar()->isVisible());
    // The page's right edge is inside the viewport.
    EXPECT_LE(harness.canvas->viewportPoint({harness.view->viewportWidth(), 0}).x(), 1000);
    harness.state().setFitCanvas(false);
    EXPECT_DOUBLE_EQ(harness.canvas->zoomScale(), 1);
    // The scroll bar may appear only after pending events have run, hence the wait of up to two
    // seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return harness.canvas->horizontalScrollBar()->isVisible(); }, 2000));
    // At full size the range is the part of the page that does not fit. The viewport's width is
    // read again here, as showing scroll bars can change it.
    EXPECT_EQ(harness.canvas->horizontalScrollBar()->maximum(), 1284 - harness.canvas->viewport()->width());
}

} // namespace
} // namespace tovalen
