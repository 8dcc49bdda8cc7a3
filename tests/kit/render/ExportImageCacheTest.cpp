#include "render/ExportImageCache.h"

#include <gtest/gtest.h>

namespace tovalen {
namespace {

ExportStep imageStep(const MediaAsset& asset, ExportStep::Kind kind = ExportStep::Image,
                     bool sharesAName = false)
{
    ExportStep step;
    step.kind = kind;
    step.asset = asset;
    step.relative = QStringLiteral("assets/") + asset.filename();
    step.sharesAName = sharesAName;
    return step;
}

struct ExportImageCacheFixture : ::testing::Test
{
    MediaAsset shared{QByteArray(3000, 's'), QStringLiteral("jpg")};
    MediaAsset single{QByteArray(3000, 'o'), QStringLiteral("png")};
    ExportImage image{QByteArray(3000, 's'), QByteArray(1000, 'p')};

    // `shared` is read by three steps on two pages (a background that shares a name
    // is never read), `single` by one.
    QList<QList<ExportStep>> pages() const
    {
        ExportStep page;
        page.relative = QStringLiteral("index.html");
        return {{page, imageStep(shared), imageStep(shared, ExportStep::Background),
                 imageStep(shared, ExportStep::Background, true)},
                {imageStep(single), imageStep(shared)}};
    }
};

TEST_F(ExportImageCacheFixture, LaterStepsOfAnAssetShareWhatTheFirstKeptUntilTheLastTakesIt)
{
    ExportImageCache cache(pages(), 1 << 20);
    EXPECT_FALSE(cache.take(shared));
    cache.keep(shared, image);
    for (int use = 2; use <= 3; ++use) {
        SCOPED_TRACE(use);
        const std::optional<ExportImage> kept = cache.take(shared);
        ASSERT_TRUE(kept);
        EXPECT_EQ(kept->source, image.source);
        EXPECT_EQ(kept->prepared, image.prepared);
    }
    // After its last use nothing of the asset is kept, even when offered again.
    cache.keep(shared, image);
    EXPECT_FALSE(cache.take(shared));
}

TEST_F(ExportImageCacheFixture, KeepsNothingForAnAssetUsedOnceOrBeyondTheBudget)
{
    const struct
    {
        const char* name;
        qint64 budget;
        bool single;
    } cases[] = {
        {"used once", 1 << 20, true},
        {"over the budget", 3999, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ExportImageCache cache(pages(), c.budget);
        const MediaAsset& asset = c.single ? single : shared;
        EXPECT_FALSE(cache.take(asset));
        cache.keep(asset, image);
        EXPECT_FALSE(cache.take(asset));
    }
    // An image that preparing left as it was counts once.
    ExportImageCache cache(pages(), 3000);
    cache.take(shared);
    cache.keep(shared, ExportImage{image.source, image.source});
    EXPECT_TRUE(cache.take(shared));
}

} // namespace
} // namespace tovalen
