#include "CanvasTestSupport.h"
#include "canvas/NavigationBandItem.h"

#include <QGraphicsProxyWidget>
#include <QPushButton>
#include <functional>
#include <gtest/gtest.h>

namespace tovalen {
namespace {

using namespace test;

// What the navigation band shows, as far as a user can tell.
struct ShownNavigation
{
    QStringList titles;
    QString currentTitle;
    QList<QRectF> linkFrames;
    QString linkStyle;
    bool menuShown = false;
    QString menuState;
    QImage menuSymbol;
    QColor background;
    double height = 0;

    bool operator==(const ShownNavigation&) const = default;
};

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
        if (!link->isVisible())
            continue;
        shown.titles.append(link->text());
        if (link->font().bold())
            shown.currentTitle = link->text();
        shown.linkFrames.append(band.linkFrame(*link));
        shown.linkStyle = link->styleSheet();
    }
    QPushButton& menu = *band.menuButton();
    shown.menuShown = menu.graphicsProxyWidget()->isVisible();
    shown.menuState = menu.accessibleDescription();
    shown.menuSymbol = menu.icon().pixmap(16).toImage();
    // Inside the band's top padding, clear of every link.
    shown.background = harness.pixelAtPage(harness.shot(), band.pos() + QPointF(4, 4));
    shown.height = band.height();
    return shown;
}

// A change of the website or of the window's state that the band must show.
struct NavigationChange
{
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

void makePhoneMenu(Website& site, EditorState& state)
{
    editShared(site, [](SharedSiteContent& shared) { shared.collapsiblePhoneMenu = true; });
    state.setDevice(EditorDevice::Phone);
}

const QStringList threePages{"Home", "About", "Contact"};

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
         state.setPhoneMenuOpen(true);
     },
     threePages, "Home", true},
    {"PhoneMenuOpenedThenBackToDesktop",
     [](Website& site, EditorState& state, const SampleEditorSite&) {
         makePhoneMenu(site, state);
         state.setPhoneMenuOpen(true);
         state.setDevice(EditorDevice::Desktop);
     },
     threePages, "Home"},
};

class NavigationBandFollows : public ::testing::TestWithParam<NavigationChange>
{
protected:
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
    if (!(site == harness.site()))
        harness.view->write(site);
    const ShownNavigation after = shownNavigation(harness);
    EXPECT_NE(after, before);
    EXPECT_EQ(after.titles.join(u'|'), change.titles.join(u'|'));
    EXPECT_EQ(after.currentTitle, change.currentTitle);
    EXPECT_EQ(after.menuShown, change.menuShown);

    CanvasHarness fresh(harness.site());
    fresh.state().setPageID(harness.state().pageID());
    fresh.state().setDevice(harness.state().device());
    fresh.state().setPhoneMenuOpen(harness.state().phoneMenuOpen());
    EXPECT_EQ(after, shownNavigation(fresh));
}

INSTANTIATE_TEST_SUITE_P(Changes, NavigationBandFollows, ::testing::ValuesIn(navigationChanges),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace tovalen
