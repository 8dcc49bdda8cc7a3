/*
 * Checks the defaults of a new website and the rules by which it turns stored settings into usable
 * ones. Stored numbers may be out of range, absent or not finite, and the accessors clamp or
 * replace them. Most tests set one or two stored fields and compare what the accessor returns,
 * often from a table of cases. Others follow the choice between a component's or section's own
 * value, the site design and the built-in default.
 */
#include "model/Website.h"

#include "TestNumbers.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace tovalen;
using tovalen::test::infinity;
using tovalen::test::notANumber;

namespace {

// The constructor leaves the component following the site's sizes, so its text size comes from the
// level and not from its own fontSize.
Component siteSizedHeading(std::optional<qint64> level)
{
    Component heading(ComponentKind::Heading);
    heading.headingLevel = level;
    return heading;
}

} // namespace

TEST(Website, NewWebsiteHasTheDefaults)
{
    const Website site;
    EXPECT_EQ(site.version, 2);
    EXPECT_EQ(site.title, "Untitled Website");
    EXPECT_EQ(site.contentWidth, 1100);
    ASSERT_EQ(site.pages.size(), 1);
    EXPECT_EQ(site.pages[0].title, "Home");
    EXPECT_TRUE(site.pages[0].sections.isEmpty());
    EXPECT_FALSE(site.pages[0].id.isNull());
    EXPECT_TRUE(site.assets.isEmpty());
    EXPECT_TRUE(site.libraryAssetIDs.isEmpty());
    EXPECT_TRUE(site.savedColors.isEmpty());
    EXPECT_FALSE(site.publishingConnection);
    EXPECT_FALSE(site.imageExportOptions);
    EXPECT_FALSE(site.design);
    EXPECT_FALSE(site.faviconAssetID);
    ASSERT_TRUE(site.sharedContent);
    // The field is optional, so it is compared with true: it has to be set, not merely lack a
    // false.
    EXPECT_EQ(site.sharedContent->collapsiblePhoneMenu, true);
    EXPECT_TRUE(site.sharedContent->headerEnabled);
    EXPECT_TRUE(site.sharedContent->footerEnabled);
    EXPECT_TRUE(site.sharedContent->headerText.isEmpty());
    EXPECT_TRUE(site.sharedContent->footerText.isEmpty());
}

TEST(Website, TwoNewWebsitesDifferByTheirPageIdentifiers)
{
    // Each new website draws a new id for its page, so two of them are unequal even though the
    // rest matches.
    const Website first;
    const Website second;
    EXPECT_NE(first.pages[0].id, second.pages[0].id);
    EXPECT_NE(first, second);
    // A copy keeps the id and is equal until it is changed. Changing it must not reach the
    // original.
    Website copy = first;
    EXPECT_EQ(copy, first);
    copy.pages[0].title = "Start";
    EXPECT_NE(copy, first);
    EXPECT_EQ(first.pages[0].title, "Home");
}

TEST(Website, EffectiveContentWidthClampsAndReplacesNonFinite)
{
    // Widths are held between 640 and 1920, so 500 becomes 640 and 2500 becomes 1920. Infinity is
    // not clamped to 1920 but replaced by the default of 1100, like NaN.
    const struct
    {
        double stored;
        double expected;
    } cases[] = {{500, 640},         {2500, 1920},     {1000, 1000},
                 {notANumber, 1100}, {infinity, 1100}, {-infinity, 1100}};
    for (const auto& c : cases) {
        Website site;
        site.contentWidth = c.stored;
        EXPECT_EQ(site.effectiveContentWidth(), c.expected) << c.stored;
    }
}

TEST(Website, ExportPreferencesDefaultToPublishingValues)
{
    Website site;
    EXPECT_EQ(site.exportPreferences(), ImageExportOptions(true, 2400, 0.8));
    site.imageExportOptions = ImageExportOptions(false, 1200, 0.5);
    EXPECT_EQ(site.exportPreferences(), ImageExportOptions(false, 1200, 0.5));
}

TEST(Website, TextSizeFollowsSiteSizesAndClamps)
{
    struct Case
    {
        const char* name;
        Component component;
        std::optional<SiteDesign> design;
        double expected;
    };
    // Each design changes a single size, so the other sizes keep their defaults.
    SiteDesign bigHeadings;
    bigHeadings.headingSize = 100;
    SiteDesign smallHeadings;
    smallHeadings.headingSize = 20;
    SiteDesign body22;
    body22.bodySize = 22;

    Component ownSize5(ComponentKind::Text);
    // Without this flag the component's own fontSize counts. While it is set, as in siteSizedText,
    // the design's body size of 22 is used.
    ownSize5.usesSiteFontSize.reset();
    ownSize5.fontSize = 5;
    Component ownSizeNan = ownSize5;
    ownSizeNan.fontSize = notANumber;
    Component siteSizedText(ComponentKind::Text);

    // On the default heading size of 40, an absent level gives the full 40, level 3 gives 28 and
    // level 6 gives 18. Results are held between 12 and 96: heading size 100 at level 1 ends at
    // 96, and 20 at level 6 ends at 12. An own size of NaN gives the lower bound, not a default.
    const Case cases[] = {
        {"level 3 on default sizes", siteSizedHeading(3), std::nullopt, 28},
        {"level absent", siteSizedHeading(std::nullopt), std::nullopt, 40},
        {"level 9 reads as 6", siteSizedHeading(9), std::nullopt, 18},
        {"level 1 on heading size 100", siteSizedHeading(1), bigHeadings, 96},
        {"level 6 on heading size 20", siteSizedHeading(6), smallHeadings, 12},
        {"own size 5", ownSize5, std::nullopt, 12},
        {"own size NaN", ownSizeNan, std::nullopt, 12},
        {"site body size 22", siteSizedText, body22, 22},
    };
    for (const Case& c : cases) {
        Website site;
        site.design = c.design;
        EXPECT_DOUBLE_EQ(site.textSize(c.component), c.expected) << c.name;
    }
}

TEST(Website, FontFamilyAcceptsOnlyTheThreeFamilies)
{
    Website site;
    SiteDesign serif;
    serif.fontFamily = "serif";
    site.design = serif;

    // A new component names no family of its own, so the design decides.
    Component inherits(ComponentKind::Text);
    EXPECT_EQ(site.fontFamily(inherits), "serif");

    Component own = inherits;
    own.fontFamily = "monospace";
    EXPECT_EQ(site.fontFamily(own), "monospace");
    // The comparison is case-sensitive. An unknown family on the component gives "system" and does
    // not fall back to the design's serif.
    own.fontFamily = "Serif";
    EXPECT_EQ(site.fontFamily(own), "system");

    SiteDesign fancy;
    fancy.fontFamily = "Comic";
    site.design = fancy;
    EXPECT_EQ(site.fontFamily(inherits), "system");
}

TEST(Website, SectionPaddingClampsAndCapsOnPhones)
{
    // Without the flag, or with it false, the section's padding is held between 0 and 120, and NaN
    // becomes 40. With the flag set, the stored 70 is ignored for the site's 40. On a phone the
    // result is then capped at 24, so 60 becomes 24 while 10 stays.
    const struct
    {
        std::optional<bool> usesSitePadding;
        double padding;
        bool phone;
        double expected;
    } cases[] = {
        {false, 200, false, 120}, {false, -5, false, 0}, {false, notANumber, false, 40},
        {false, 60, true, 24},    {false, 10, true, 10}, {std::nullopt, 70, false, 70},
        {true, 70, false, 40},    {true, 70, true, 24},
    };
    const Website site;
    for (const auto& c : cases) {
        Section section;
        section.usesSitePadding = c.usesSitePadding;
        section.padding = c.padding;
        EXPECT_EQ(site.sectionPadding(section, c.phone), c.expected) << c.padding << " phone " << c.phone;
    }
}

TEST(Website, SectionBackgroundUsesTheDesignOnlyWhenAsked)
{
    Website site;
    Section section;
    section.background = "#112233";
    // With the flag set the section's own colour is ignored, even when the site has no design;
    // white is used then.
    section.usesSiteBackground = true;
    EXPECT_EQ(site.sectionBackground(section), "#FFFFFF");

    site.design = SiteDesign();
    EXPECT_EQ(site.sectionBackground(section), "#FFFFFF");

    site.design->backgroundColor = "#ABCDEF";
    EXPECT_EQ(site.sectionBackground(section), "#ABCDEF");

    // An absent flag counts as not asking, so the section's own colour returns.
    section.usesSiteBackground.reset();
    EXPECT_EQ(site.sectionBackground(section), "#112233");
}

TEST(Website, NewSectionAlwaysStoresTheBackgroundFlag)
{
    // Comparing with true and false shows that the optional is set in both cases. Left empty, it
    // would be read as using the section's own background.
    Website site;
    EXPECT_EQ(site.newSection().usesSiteBackground, true);
    SiteDesign design;
    design.setInheritNewSectionBackground(false);
    site.design = design;
    EXPECT_EQ(site.newSection().usesSiteBackground, false);
}

TEST(Website, WritingSharedContentStoresTheWholeRecord)
{
    Website site;
    // With no stored record, shared() still returns one to work on, but its phone menu flag is
    // unset, unlike the true in a new website.
    site.sharedContent.reset();
    EXPECT_EQ(site.shared().collapsiblePhoneMenu, std::nullopt);

    // A change goes through a copy: read the record, alter it and store it whole with setShared.
    SharedSiteContent shared = site.shared();
    shared.headerText = "Welcome";
    site.setShared(shared);

    SharedSiteContent expected;
    expected.headerText = "Welcome";
    ASSERT_TRUE(site.sharedContent);
    EXPECT_EQ(*site.sharedContent, expected);

    // The same pattern works for the design. Storing it after one change also stores the defaults
    // of the other fields, such as the heading size of 40.
    SiteDesign styles = site.styles();
    styles.bodySize = 20;
    site.setStyles(styles);
    ASSERT_TRUE(site.design);
    EXPECT_EQ(site.design->bodySize, 20);
    EXPECT_EQ(site.design->headingSize, 40);
}

TEST(Page, NavigationFlagDefaultsToListed)
{
    // Only an explicit false takes a page out of the navigation; an unset flag counts as listed.
    Page page("About");
    EXPECT_TRUE(page.isInNavigation());
    page.showInNavigation = true;
    EXPECT_TRUE(page.isInNavigation());
    page.showInNavigation = false;
    EXPECT_FALSE(page.isInNavigation());
    EXPECT_NE(Page("About").id, Page("About").id);
}
