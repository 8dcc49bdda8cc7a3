/*
 * Applies a proposed website through applyWebsiteEdit, which drops images that no page uses and
 * records the previous value in a WebsiteHistory for undo. Each test changes a copy of a sample
 * site, applies it, then looks at both the site and the history.
 */
#include "document/WebsiteEdit.h"

#include "SampleSites.h"

#include <gtest/gtest.h>

using namespace tovalen;
using tovalen::test::siteWithImage;

namespace {

WebsiteHistory untimedHistory()
{
    return WebsiteHistory(WebsiteHistory::defaultMaximumSteps, WebsiteHistory::defaultByteBudget,
                          [] { return 0.0; });
}

} // namespace

TEST(WebsiteEdit, AChangeOnlyByAnUnusedImageRecordsNothing)
{
    Website site = siteWithImage();
    WebsiteHistory history = untimedHistory();
    Website proposed = site;
    const MediaAsset unused("unused image", "png");
    proposed.assets.insert(unused.id(), unused);

    // Once the unused image is dropped the proposal equals the site, so the result is false and no
    // undo step is made.
    EXPECT_FALSE(applyWebsiteEdit(site, proposed, history, std::nullopt));
    EXPECT_FALSE(history.canUndo());
    EXPECT_EQ(site.assets.size(), 1);
}

TEST(WebsiteEdit, RemovingTheLastUseDropsTheImageAndUndoBringsItBack)
{
    Website site = siteWithImage();
    const Website original = site;
    WebsiteHistory history = untimedHistory();
    Website proposed = site;
    proposed.pages[0].sections.clear();

    EXPECT_TRUE(applyWebsiteEdit(site, proposed, history, QString("canvas-1")));
    EXPECT_TRUE(site.assets.isEmpty());
    const std::optional<Website> undone = history.undo(site);
    ASSERT_TRUE(undone);
    EXPECT_EQ(*undone, original);
    EXPECT_EQ(undone->assets.size(), 1);
}

TEST(WebsiteEdit, TheDefaultEstimateCountsTheCompactJsonAndEachHeldImageOnce)
{
    Website site = siteWithImage("twelve bytes");
    WebsiteHistory history = untimedHistory();
    const Website withImage = site;
    Website proposed = site;
    proposed.pages[0].sections.clear();
    // Both edits pass no key, so they stay two undo steps although the clock stands still.
    applyWebsiteEdit(site, proposed, history, std::nullopt);
    Website retitled = site;
    retitled.title = QStringLiteral("Renamed");
    applyWebsiteEdit(site, retitled, history, std::nullopt);

    // The second stored value is the site after its image was dropped, so this copy must lose its
    // assets too.
    Website withoutImage = proposed;
    withoutImage.assets.clear();
    const qint64 json =
        *WebsiteHistory::compactJsonSize(withImage) + *WebsiteHistory::compactJsonSize(withoutImage);
    // Two stored values at 1024 bytes each, four times their JSON size, and 12 for the image data
    // "twelve bytes".
    EXPECT_EQ(history.retainedBytes(site), 2 * 1024 + 4 * json + 12);
    // An image that the current website shows is not counted.
    EXPECT_EQ(history.retainedBytes(withImage), 2 * 1024 + 4 * json);
}
