#include "render/ExportImageCache.h"

#include <gtest/gtest.h>

namespace tovalen {
namespace {

struct ExportImageCacheFixture : ::testing::Test
{
    MediaAsset shared{QByteArray(3000, 's'), QStringLiteral("jpg")};
    MediaAsset single{QByteArray(3000, 'o'), QStringLiteral("png")};
    ExportImage image{QByteArray(3000, 's'), QByteArray(1000, 'p')};

    // `shared` is read by three steps, `single` by one.
    QHash<QString, qsizetype> reads() const { return {{shared.filePath(), 3}, {single.filePath(), 1}}; }
};

TEST_F(ExportImageCacheFixture, LaterStepsOfAnAssetShareWhatTheFirstKeptUntilTheLastTakesIt)
{
    ExportImageCache cache(reads(), 1 << 20);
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
        ExportImageCache cache(reads(), c.budget);
        const MediaAsset& asset = c.single ? single : shared;
        EXPECT_FALSE(cache.take(asset));
        cache.keep(asset, image);
        EXPECT_FALSE(cache.take(asset));
    }
    // An image that preparing left as it was counts once.
    ExportImageCache cache(reads(), 3000);
    cache.take(shared);
    cache.keep(shared, ExportImage{image.source, image.source});
    EXPECT_TRUE(cache.take(shared));
}

} // namespace
} // namespace tovalen
