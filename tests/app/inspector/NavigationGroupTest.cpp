/*
 * Works the navigation controls by click or picker signal and compares the stored site with what
 * the controls show. A site goes in through open() or a write from the view, the group displays
 * it, and using a control must come back as a stored value. Showing has to leave the stored value
 * alone, while using a control has to store a complete look or complete shared content, even in a
 * site that held none.
 */
#include "inspector/NavigationGroup.h"
#include "SiteGroupTestSupport.h"
#include "inspector/ColorWell.h"
#include "inspector/InspectorPicker.h"

#include <QCheckBox>
#include <QTest>

namespace tovalen::test {
namespace {

class NavigationGroupTest : public SiteGroupTest
{
protected:
    NavigationGroup& group() const { return *panel().navigationGroup(); }
};

TEST_F(NavigationGroupTest, TheSwitchShowsOnlyAStoredTrueAndClosesThePhoneMenu)
{
    struct Case
    {
        const char* name;
        // Three states: showing treats an unset flag like false, yet the flag must stay unset
        // until the switch is used.
        std::optional<bool> stored;
        bool shown;
    };
    const Case cases[] = {{"no flag", std::nullopt, false}, {"false", false, false}, {"true", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Website stored;
        SharedSiteContent shared;
        shared.collapsiblePhoneMenu = c.stored;
        stored.setShared(shared);
        open(stored);
        ASSERT_EQ(group().phoneMenu()->isChecked(), c.shown);
        EXPECT_EQ(site().sharedContent->collapsiblePhoneMenu, c.stored) << "showing writes nothing";

        // Opened by hand first, since a closed menu could not show that the click closes it.
        harness->state().setPhoneMenuOpen(true);
        const qsizetype steps = harness->undoSteps();
        harness->takeCalls();
        group().phoneMenu()->click();
        // Toggles from what was shown: an unset flag shows off, so the click stores true, while a
        // stored true becomes false.
        EXPECT_EQ(site().shared().collapsiblePhoneMenu, std::optional(!c.shown));
        EXPECT_FALSE(harness->state().phoneMenuOpen());
        EXPECT_EQ(harness->undoSteps(), steps + 1);
        EXPECT_FALSE(harness->takeCalls().contains("endEditing")) << "the switch closes no group";
    }
}

TEST_F(NavigationGroupTest, ANewSiteShowsTheSwitchOn)
{
    open(Website());
    EXPECT_TRUE(group().phoneMenu()->isChecked());
}

TEST_F(NavigationGroupTest, TheSwitchStoresACompleteSharedContentInABareSite)
{
    open(bareSite());
    EXPECT_FALSE(group().phoneMenu()->isChecked());
    group().phoneMenu()->click();
    ASSERT_TRUE(site().sharedContent.has_value());
    SharedSiteContent expected;
    expected.collapsiblePhoneMenu = true;
    EXPECT_EQ(*site().sharedContent, expected);
}

TEST_F(NavigationGroupTest, AlignmentStoresTheWholeDefaultLookAndAnUnknownOneShowsNoChoice)
{
    open(bareSite());
    InspectorPicker* alignment = group().alignment();
    EXPECT_EQ(alignment->currentText(), "Left");
    EXPECT_EQ(group().textColor()->color(), "#243042");
    EXPECT_EQ(group().background()->color(), "#FFFFFF");
    // Emits the signal without moving the picker, which still stands on Left, so the group has to
    // take the choice from the signal's argument: 1 stores "center", and 2 further down stores
    // "right".
    alignment->activated(1);
    ASSERT_TRUE(site().sharedContent && site().sharedContent->navigationStyle);
    EXPECT_EQ(site().sharedContent->navigationStyle->color, "#243042");
    EXPECT_EQ(site().sharedContent->navigationStyle->background, "#FFFFFF");
    EXPECT_EQ(site().sharedContent->navigationStyle->alignment, "center");

    Website stored = site();
    SharedSiteContent shared = stored.shared();
    SharedTextStyle odd = shared.navigationAppearance();
    odd.alignment = QStringLiteral("justify");
    odd.color = QStringLiteral("#123456");
    shared.setNavigationAppearance(odd);
    stored.setShared(shared);
    harness->view->write(stored);
    // Index -1 is Qt's state for no selection; falling back to Left here would hide that the site
    // stores "justify".
    EXPECT_EQ(alignment->currentIndex(), -1);
    EXPECT_EQ(alignment->value(), "");
    EXPECT_EQ(group().textColor()->color(), "#123456");
    EXPECT_EQ(site().shared().navigationAppearance().alignment, "justify") << "showing it writes nothing";
    alignment->activated(2);
    EXPECT_EQ(site().shared().navigationAppearance().alignment, "right");
}

TEST_F(NavigationGroupTest, TheWellsChooseTheNavigationTargets)
{
    group().textColor()->click();
    EXPECT_EQ(harness->state().colorTarget(), EditorColorTarget::NavigationText);
    group().background()->click();
    EXPECT_EQ(harness->state().colorTarget(), EditorColorTarget::NavigationBackground);
    EXPECT_EQ(group().background()->toolTip(), "Edit background using Site Colors above");
}

} // namespace
} // namespace tovalen::test
