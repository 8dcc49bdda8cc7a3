/*
 * Checks that an icon decoded once serves thumbnails of several sizes, the ICO file and repeated
 * page renders, and that asking for another icon does not bring back the pixels of the one before.
 * Several tests delete the icon's file after the first request: whatever still succeeds afterwards
 * cannot have read it again. An icon that cannot be decoded gives no thumbnail, and an error where
 * a favicon file is asked for.
 */
#include "render/FaviconCache.h"
#include "render/HTMLRenderer.h"
#include "render/HTMLRendererImages.h"

#include "TestImages.h"
#include "common/FileError.h"

#include <QFile>
#include <gtest/gtest.h>

namespace tovalen {
namespace {

// One flat colour in a lossless format stays the same when scaled, so the tests can compare pixels
// exactly.
MediaAsset iconOf(int width, int height, QColor colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return MediaAsset(test::encodeImage(image, "png"), QStringLiteral("png"));
}

// With its file gone, an icon can only come from what the cache kept.
TEST(FaviconCache, EverySizeUpToTheLargestIconComesFromOneDecode)
{
    const MediaAsset icon = iconOf(600, 300, Qt::darkCyan);
    FaviconCache icons;
    // The small size is asked for first on purpose: the decode it causes has to be large enough
    // for the 180 pixels wanted later. The side bounds the longer edge, so 600 × 300 becomes 64 ×
    // 32.
    ASSERT_EQ(icons.thumbnail(icon, 64).value_or(QImage()).size(), QSize(64, 32));
    ASSERT_TRUE(QFile::remove(icon.filePath()));
    const struct
    {
        int side;
        QSize expected;
    } cases[] = {{16, {16, 8}}, {32, {32, 16}}, {48, {48, 24}}, {180, {180, 90}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.side);
        const std::optional<QImage> image = icons.thumbnail(icon, c.side);
        ASSERT_TRUE(image.has_value());
        EXPECT_EQ(image->size(), c.expected);
        EXPECT_EQ(image->pixelColor(c.expected.width() / 2, c.expected.height() / 2), QColor(Qt::darkCyan));
    }
    // The ICO header: a reserved zero, type 1 and a count of 3 images, each a little-endian 16-bit
    // number. Its images are made without the file as well.
    EXPECT_EQ(HTMLRenderer::faviconICO(icon, icons).left(6), QByteArray::fromHex("000001000300"));
    // A larger side than was decoded needs the file again.
    EXPECT_EQ(icons.thumbnail(icon, FaviconCache::decodedSide + 1), std::nullopt);
}

TEST(FaviconCache, AnotherIconReplacesTheKeptOne)
{
    // Both icons have the same size, so only the colour can tell which one a thumbnail came from.
    const MediaAsset first = iconOf(20, 20, Qt::red);
    const MediaAsset second = iconOf(20, 20, Qt::blue);
    FaviconCache icons;
    EXPECT_EQ(icons.thumbnail(first, 16).value_or(QImage()).pixelColor(8, 8), QColor(Qt::red));
    EXPECT_EQ(icons.thumbnail(second, 16).value_or(QImage()).pixelColor(8, 8), QColor(Qt::blue));
    EXPECT_EQ(icons.thumbnail(first, 16).value_or(QImage()).pixelColor(8, 8), QColor(Qt::red));
}

TEST(FaviconCache, AnIconThatCannotBeDecodedStaysRefused)
{
    // The name says PNG but the bytes are no image, so it is the decoding that fails and not the
    // opening of the file.
    const MediaAsset broken(QByteArrayLiteral("not an image"), QStringLiteral("png"));
    FaviconCache icons;
    EXPECT_EQ(icons.thumbnail(broken, 64), std::nullopt);
    EXPECT_EQ(icons.thumbnail(broken, 64), std::nullopt);
    EXPECT_THROW(HTMLRenderer::faviconPNG(broken, 64, icons), FileError);
}

TEST(FaviconCache, RepeatedEmbeddedRendersDecodeTheIconOnce)
{
    const MediaAsset icon = iconOf(30, 30, Qt::darkGreen);
    Website site;
    site.assets.insert(icon.id(), icon);
    site.faviconAssetID = icon.id();
    FaviconCache icons;
    const QString first = HTMLRenderer::html(site, site.pages[0], true, icons);
    ASSERT_TRUE(first.contains(u"rel=\"icon\""));
    ASSERT_TRUE(QFile::remove(icon.filePath()));
    site.title = QStringLiteral("Changed");
    const QString second = HTMLRenderer::html(site, site.pages[0], true, icons);
    EXPECT_TRUE(second.contains(u"rel=\"icon\""));
    // The control: without the shared cache the same page has to do without its icon, which proves
    // that the render before it took the icon from the cache.
    EXPECT_FALSE(HTMLRenderer::html(site, site.pages[0], true).contains(u"rel=\"icon\""));
}

} // namespace
} // namespace tovalen
