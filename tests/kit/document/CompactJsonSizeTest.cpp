/*
 * Checks that a CompactJsonSize object, used repeatedly on a changing website, gives the same
 * result as WebsiteHistory::compactJsonSize gives for the whole of it.
 */
#include "document/CompactJsonSize.h"

#include "document/WebsiteHistory.h"

#include "SampleSites.h"
#include "TestNumbers.h"

#include <gtest/gtest.h>

using namespace tovalen;

namespace {

Website threePages()
{
    Website site = test::siteWithImage();
    site.pages.append(Page("About"));
    // The quotation marks need escaping in JSON, and the dash and ü take several bytes each in
    // UTF-8, so characters and bytes differ in number.
    site.pages.append(Page("Contact \"us\" — ü"));
    site.pages[1].sections.append(Section());
    return site;
}

} // namespace

TEST(CompactJsonSize, GivesWhatEncodingTheWholeWebsiteGives)
{
    struct Case
    {
        const char* name;
        std::function<void(Website&)> change;
    };
    const Case cases[] = {
        {"unchanged", [](Website&) {}},
        {"one page's title", [](Website& site) { site.pages[1].title += "!"; }},
        {"a text in a section",
         [](Website& site) { site.pages[0].sections[0].components[0].content = "a\nb"; }},
        {"a page removed", [](Website& site) { site.pages.removeLast(); }},
        {"every page removed", [](Website& site) { site.pages.clear(); }},
        {"a page added", [](Website& site) { site.pages.append(Page("New")); }},
        {"pages reordered", [](Website& site) { site.pages.move(0, 2); }},
        {"a site field", [](Website& site) { site.title = "Renamed"; }},
        {"an image dropped", [](Website& site) { site.assets.clear(); }},
    };
    for (const Case& c : cases) {
        // A new object for each case, so that the second measurement can meet only this case's
        // pages.
        CompactJsonSize measure;
        Website site = threePages();
        ASSERT_EQ(measure(site), WebsiteHistory::compactJsonSize(site)) << c.name;
        // The second measurement meets the pages of the first.
        c.change(site);
        EXPECT_EQ(measure(site), WebsiteHistory::compactJsonSize(site)) << c.name;
    }
}

TEST(CompactJsonSize, AWebsiteThatCannotBeEncodedHasNoSize)
{
    CompactJsonSize measure;
    Website site = threePages();
    // A size must exist first; two empty results would also compare equal.
    ASSERT_TRUE(measure(site));
    // JSON has no number for this value, so the website cannot be encoded.
    site.pages[1].sections[0].padding = test::notANumber;
    EXPECT_FALSE(measure(site));
    EXPECT_FALSE(WebsiteHistory::compactJsonSize(site));
    site.pages[1].sections[0].padding = 10;
    // The same object must recover once the value is a number again.
    EXPECT_EQ(measure(site), WebsiteHistory::compactJsonSize(site));
}
