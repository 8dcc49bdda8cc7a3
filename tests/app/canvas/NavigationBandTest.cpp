/*
 * Checks that the navigation band shows, after a change, what a band built from scratch over the
 * same website and state would show. A band is reduced to a ShownNavigation, a plain value that
 * can be compared and printed. One test runs through a table of single changes, each with the
 * links it should leave; the other makes seeded runs of random edits on one canvas. In both, the
 * website is edited as a copy and written to the view, while the editor state is changed directly,
 * and the fresh canvas is given the same state values first.
 */
#include "CanvasTestSupport.h"
#include "canvas/NavigationBandItem.h"

#include <QGraphicsProxyWidget>
#include <QPushButton>
#include <functional>
#include <gtest/gtest.h>
#include <random>

namespace tovalen {
namespace {

using namespace test;

// What the navigation band shows, as far as a user can tell.
struct ShownNavigation
{
    QStringList titles;
    // Stays empty when no visible link is bold, as when the current page is hidden from the
    // navigation.
    QString currentTitle;
    QList<QRectF> linkFrames;
    // Ends as the style sheet of the last visible link; linkLooks keeps one entry for each.
    QString linkStyle;
    // Each link's font and style sheet, in order.
    QStringList linkLooks;
    bool menuShown = false;
    QString menuState;
    QImage menuSymbol;
    QColor background;
    double height = 0;

    // Compares every field, so a field added here joins the comparisons in both tests without
    // further code.
    bool operator==(const ShownNavigation&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// type. Link frames, styles and the menu symbol are not printed, so two values that differ only
// there print alike.
void PrintTo(const ShownNavigation& shown, std::ostream* out)
{
    *out << "titles [" << shown.titles.join(u'|').toStdString() << "] current \""
         << shown.currentTitle.toStdString() << "\" menu " << shown.menuShown << ' '
         << shown.menuState.toStdString() << " background " << shown.background.name().toStdString()
         << " height " << shown.height;
}

ShownNavigation shownNavigation(const CanvasHarness& harness)
{
    const NavigationBandItem& band = *harness.page().navigation();
    ShownNavigation shown;
    for (QPushButton* link : band.links()) {
        // The band may hold buttons that are not showing; with the phone menu closed, skipping
        // them leaves the titles empty.
        if (!link->isVisible())
            continue;
        shown.titles.append(link->text());
        if (link->font().bold())
            shown.currentTitle = link->text();
        shown.linkFrames.append(band.linkFrame(*link));
        shown.linkStyle = link->styleSheet();
        shown.linkLooks.append(link->font().toString() + u' ' + link->styleSheet());
    }
    QPushButton& menu = *band.menuButton();
    // Visibility is asked of the proxy that puts the button in the scene, so the button must
    // itself be the embedded widget, not a child of one.
    shown.menuShown = menu.graphicsProxyWidget()->isVisible();
    shown.menuState = menu.accessibleDescription();
    // QIcon has no comparison of its own, so the icon is rendered at 16 pixels and compared as an
    // image.
    shown.menuSymbol = menu.icon().pixmap(16).toImage();
    // Inside the band's top padding, clear of every link.
    shown.background = harness.pixelAtPage(harness.shot(), band.pos() + QPointF(4, 4));
    shown.height = band.height();
    return shown;
}

// A change of the website or of the window's state that the band must show.
struct NavigationChange
{
    // Becomes the end of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    std::function<void(Website&, EditorState&, const SampleEditorSite&)> apply;
    QStringList titles;
    QString currentTitle;
    bool menuShown = false;
};

void PrintTo(const NavigationChange& change, std::ostream* out)
{
    *out << change.name;
}

// Does not touch whether the menu is open: PhoneMenuClosed relies on it being closed to begin
// with.
void makePhoneMenu(Website& site, EditorState& state)
{
    editShared(site, [](SharedSiteContent& shared) { shared.collapsiblePhoneMenu = true; });
    state.setDevice(EditorDevice::Phone);
}

// Must be defined before navigationChanges, which copies it: objects in one source file are
// initialised in the order they are written.
const QStringList threePages{"Home", "About", "Contact"};

// Each entry starts from the same site, on Home. Index 1 is About, so removeAt(1) leaves Home and
// Contact, and move(2, 0) brings Contact to the front while Home stays the current page.
const NavigationChange navigationChanges[] = {
    {"PageAdded",
     [](Website& site, EditorState&, const SampleEditorSite&) { site.pages.append(Page("Menu")); },
     {"Home", "About", "Contact", "Menu"},
     "Home"},
    {"PageRemoved",
     [](Website& site, EditorState&, const SampleEditorSite&) { site.pages.removeAt(1); },
     {"Home", "Contact"},
     "Home"},
    {"PageRenamed",
     [](Website& site, EditorState&, const SampleEditorSite&) { site.pages[1].title = "Our story"; },
     {"Home", "Our story", "Contact"},
     "Home"},
    {"PagesReordered",
     [](Website& site, EditorState&, const SampleEditorSite&) { site.pages.move(2, 0); },
     {"Contact", "Home", "About"},
     "Home"},
    {"PageHiddenFromNavigation",
     [](Website& site, EditorState&, const SampleEditorSite&) { site.pages[1].showInNavigation = false; },
     {"Home", "Contact"},
     "Home"},
    {"CurrentPageHiddenFromNavigation",
     [](Website& site, EditorState&, const SampleEditorSite&) { site.pages[0].showInNavigation = false; },
     {"About", "Contact"},
     ""},
    {"CurrentPageChanged",
     [](Website&, EditorState& state, const SampleEditorSite& sample) { state.setPageID(sample.about); },
     threePages, "About"},
    {"TextColourChanged",
     [](Website& site, EditorState&, const SampleEditorSite&) {
         editShared(site, [](SharedSiteContent& shared) {
             // Starts from the appearance in force and stores it whole, so that the colour is the
             // one thing this entry sets.
             SharedTextStyle style = shared.navigationAppearance();
             style.color = "#AA0000";
             shared.navigationStyle = style;
         });
     },
     threePages, "Home"},
    {"BackgroundChanged",
     [](Website& site, EditorState&, const SampleEditorSite&) {
         editShared(site, [](SharedSiteContent& shared) {
             SharedTextStyle style = shared.navigationAppearance();
             style.background = "#3344AA";
             shared.navigationStyle = style;
         });
     },
     threePages, "Home"},
    {"AlignedRight",
     [](Website& site, EditorState&, const SampleEditorSite&) {
         editShared(site, [](SharedSiteContent& shared) {
             SharedTextStyle style = shared.navigationAppearance();
             style.alignment = "right";
             shared.navigationStyle = style;
         });
     },
     threePages, "Home"},
    {"ContentNarrowed",
     [](Website& site, EditorState&, const SampleEditorSite&) {
         // Two changes at once, so the check that something differs from before cannot tell
         // whether both were taken up; that is left to the comparison with the fresh canvas.
         site.contentWidth = 640;
         editShared(site, [](SharedSiteContent& shared) {
             SharedTextStyle style = shared.navigationAppearance();
             style.alignment = "center";
             shared.navigationStyle = style;
         });
     },
     threePages, "Home"},
    {"SwitchedToPhoneWithoutMenu",
     [](Website& site, EditorState& state, const SampleEditorSite&) {
         editShared(site, [](SharedSiteContent& shared) { shared.collapsiblePhoneMenu = false; });
         state.setDevice(EditorDevice::Phone);
     },
     threePages, "Home"},
    {"PhoneMenuClosed",
     [](Website& site, EditorState& state, const SampleEditorSite&) { makePhoneMenu(site, state); },
     {},
     "",
     true},
    {"PhoneMenuOpened",
     [](Website& site, EditorState& state, const SampleEditorSite&) {
         makePhoneMenu(site, state);
         // The state acts at once and the website is written later, so the band hears of the open
         // menu before it hears that the menu is collapsible.
         state.setPhoneMenuOpen(true);
     },
     threePages, "Home", true},
    {"PhoneMenuOpenedThenBackToDesktop",
     [](Website& site, EditorState& state, const SampleEditorSite&) {
         makePhoneMenu(site, state);
         state.setPhoneMenuOpen(true);
         // The menu is still open in the state, yet the links must show without a menu button.
         // Titles, current page and menu visibility end as they began, so the required difference
         // from before lies in another field.
         state.setDevice(EditorDevice::Desktop);
     },
     threePages, "Home"},
};

class NavigationBandFollows : public ::testing::TestWithParam<NavigationChange>
{
protected:
    // As a fixture member it is made before the canvases of the test body and outlives them.
    QtWarningGuard guard;
    ColouredCanvasSite coloured;
};

// The band after the change shows what a canvas made afresh over the changed
// website and state shows, and what the change asks for.
TEST_P(NavigationBandFollows, TheChangeOfTheNavigation)
{
    const NavigationChange& change = GetParam();
    CanvasHarness harness(coloured.site);
    const ShownNavigation before = shownNavigation(harness);
    Website site = harness.site();
    // The state's own changes reach the canvas at once, the website's when written.
    change.apply(site, harness.state(), coloured.sample);
    // A change of the state alone, such as CurrentPageChanged, leaves the copy equal; nothing is
    // written then, and the band has to follow the state by itself.
    if (!(site == harness.site()))
        harness.view->write(site);
    const ShownNavigation after = shownNavigation(harness);
    // Makes sure that the change is a visible one; otherwise the match with the fresh canvas would
    // prove little.
    EXPECT_NE(after, before);
    EXPECT_EQ(after.titles.join(u'|'), change.titles.join(u'|'));
    EXPECT_EQ(after.currentTitle, change.currentTitle);
    EXPECT_EQ(after.menuShown, change.menuShown);

    // The fresh canvas has a state of its own. Any further state value that the band comes to
    // depend on must be copied here too, or the two will differ for no fault of the band.
    CanvasHarness fresh(harness.site());
    fresh.state().setPageID(harness.state().pageID());
    fresh.state().setDevice(harness.state().device());
    fresh.state().setPhoneMenuOpen(harness.state().phoneMenuOpen());
    EXPECT_EQ(after, shownNavigation(fresh));
}

// Gives names such as Changes/NavigationBandFollows.TheChangeOfTheNavigation/PageAdded.
INSTANTIATE_TEST_SUITE_P(Changes, NavigationBandFollows, ::testing::ValuesIn(navigationChanges),
                         [](const auto& info) { return std::string(info.param.name); });

// Random edits of a site of more pages than one chunk of the page list holds, as the
// editor writes them (a copy changed page by page), mostly renames of pages in the
// navigation, as keys in a page's title make them.
class NavigationEdits
{
public:
    // The seed fixes the whole sequence of edits, so the seed and step in a failure message lead
    // back to it.
    explicit NavigationEdits(unsigned seed) : m_random(seed) {}

    // Gives 0 to bound - 1, both included; bound must be at least 1.
    int below(int bound) { return std::uniform_int_distribution<int>(0, bound - 1)(m_random); }

    static Website site(int pages)
    {
        ColouredCanvasSite coloured;
        Website site = coloured.site;
        // Tops the sample site up to `pages` pages. Every third added page is hidden: 3 is shown,
        // 4 is hidden since 4 % 3 is 1, 5 is shown.
        for (int index = int(site.pages.size()); index < pages; ++index) {
            Page page(QStringLiteral("Page %1").arg(index));
            page.showInNavigation = index % 3 != 1;
            site.pages.append(page);
        }
        return site;
    }

    // Changes `site` or `state`; says what it did.
    QString edit(Website& site, EditorState& state)
    {
        const qsizetype count = site.pages.size();
        const qsizetype index = below(int(count));
        Page& page = site.pages[index];
        // Put together before the edit, so it gives the old title, and no case needs `page` once
        // the list has been rearranged.
        const QString named = QStringLiteral("page %1 \"%2\" ").arg(index).arg(page.title);
        // Draws 0 to 11: four of the twelve are typing, and the default stands for 11.
        switch (below(12)) {
        case 0:
        case 1:
        case 2:
        case 3:
            // Appends x, & or y. The ampersand matters because a button's text treats it
            // specially.
            page.title += QStringLiteral("x&y").mid(below(3), 1);
            return named + QStringLiteral("typed into");
        case 4:
            page.title = below(2) ? QString() : QStringLiteral("A much longer title than before");
            return named + QStringLiteral("renamed");
        case 5:
            page.showInNavigation = !page.isInNavigation();
            return named + QStringLiteral("shown or hidden in the navigation");
        case 6: {
            Page added(QStringLiteral("Added %1").arg(++m_added));
            added.showInNavigation = below(4) != 0;
            // One more than the count, so that the new page can also land at the end.
            site.pages.insert(below(int(count) + 1), added);
            return QStringLiteral("page added");
        }
        case 7:
            // The current page and the last remaining page are kept, so the state's page still
            // exists and the next draw of an index has something to choose from.
            if (count < 2 || state.pageID() == page.id)
                return QStringLiteral("nothing removed");
            site.pages.removeAt(index);
            return named + QStringLiteral("removed");
        case 8: {
            // May equal `index`; the site is then unchanged and the caller writes nothing.
            const qsizetype to = below(int(count));
            site.pages.move(index, to);
            return named + QStringLiteral("moved to %1").arg(to);
        }
        case 9:
            state.setPageID(page.id);
            return named + QStringLiteral("shown");
        case 10:
            editShared(site, [this](SharedSiteContent& shared) {
                SharedTextStyle style = shared.navigationAppearance();
                style.color = below(2) ? QStringLiteral("#AA0000") : QStringLiteral("#FFFFFF");
                style.alignment = below(2) ? QStringLiteral("center") : QStringLiteral("left");
                shared.navigationStyle = style;
            });
            return QStringLiteral("navigation restyled");
        default:
            // Written as the site's whole page list again, so that no chunk stays shared.
            for (Page& each : site.pages)
                Q_UNUSED(each);
            // Without a real change the copy would equal the site, and the caller would not write
            // it.
            site.pages[index].title += u'z';
            return named + QStringLiteral("typed into, every chunk written");
        }
    }

private:
    std::mt19937 m_random;
    int m_added = 0;
};

// The identifiers of the pages in the navigation, in order.
QList<QUuid> navigationPages(const Website& site)
{
    QList<QUuid> pages;
    for (const Page& page : site.pages) {
        if (page.isInNavigation())
            pages.append(page.id);
    }
    return pages;
}

// After every edit of a long sequence the band shows what a band made afresh over the
// same website and state shows (titles, order, frames, fonts and styles, the current
// page in bold), and each link opens its own page.
TEST(NavigationBand, ShowsWhatAFreshBandShowsAfterEveryEdit)
{
    QtWarningGuard guard;
    for (const unsigned seed : {1u, 2u}) {
        NavigationEdits edits(seed);
        // More than two full chunks, so the page list needs at least three.
        CanvasHarness harness(NavigationEdits::site(2 * int(PageList::chunkSize) + 10));
        QStringList done;
        for (int step = 0; step < 50; ++step) {
            Website site = harness.site();
            done.append(edits.edit(site, harness.state()));
            if (!(site == harness.site()))
                harness.view->write(site);
            const std::string trace = "seed " + std::to_string(seed) + ", step " + std::to_string(step) +
                                      ": " + done.join(QStringLiteral(", ")).toStdString();

            // The page is the only state value these edits and clicks change, so it is the only
            // one copied.
            CanvasHarness fresh(harness.site());
            fresh.state().setPageID(harness.state().pageID());
            const ShownNavigation shown = shownNavigation(harness);
            ASSERT_EQ(shown, shownNavigation(fresh)) << trace;
            // Worked out from the website itself, which catches a mistake that both bands would
            // share. A button shows a single & as a shortcut mark, so "x&y" must be set as "x&&y".
            QStringList expected;
            for (const Page& page : harness.site().pages) {
                if (page.isInNavigation())
                    expected.append(QString(page.title).replace(u'&', QStringLiteral("&&")));
            }
            ASSERT_EQ(shown.titles, expected) << trace;

            // A link chosen at random opens its page.
            const QList<QUuid> pages = navigationPages(harness.site());
            QList<QPushButton*> links;
            for (QPushButton* link : harness.page().navigation()->links()) {
                if (link->isVisible())
                    links.append(link);
            }
            // With equal counts, the link at an index can be paired with the page at that index.
            ASSERT_EQ(links.size(), pages.size()) << trace;
            // Clicks after steps 3, 7 and so on up to 47, twelve times for each seed. The page a
            // click opens stays current, so the next step's comparison covers it as well.
            if (step % 4 == 3 && !links.isEmpty()) {
                const int chosen = edits.below(int(links.size()));
                links[chosen]->click();
                ASSERT_EQ(harness.state().pageID(), pages[chosen]) << trace << ", link " << chosen;
                done.append(QStringLiteral("link %1 clicked").arg(chosen));
            }
        }
    }
}

} // namespace
} // namespace tovalen
