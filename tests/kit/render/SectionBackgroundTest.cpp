/*
 * Checks how a section's background image becomes inline CSS, how its aspect ratio is found, and
 * how a site icon is drawn. Images are encoded in memory and wrapped in a MediaAsset, so no golden
 * files are needed. BackgroundFixture ties one asset to one section; a test then changes the
 * fields and calls css() again, which renders from the current state. Removed files and bytes that
 * are not an image reach the failure paths.
 */
#include "render/HTMLRenderer.h"

#include "common/FileError.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <gtest/gtest.h>

using namespace tovalen;

namespace {

// QUuid does not keep letter case, so the upper-case letters in the expected file names come from
// the renderer.
const QUuid sectionID(QStringLiteral("{ABCDEF01-2345-4678-89AB-CDEF01234567}"));

QByteArray encoded(int width, int height, const char* format,
                   QImageIOHandler::Transformations transformation = QImageIOHandler::TransformationNone)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    // For JPEG the transformation is stored as EXIF orientation and the pixels stay as they are,
    // so a rotated 40 by 30 image still has 40 by 30 stored pixels.
    writer.setTransformation(transformation);
    EXPECT_TRUE(writer.write(image));
    return bytes;
}

// The section is not added to site.pages; css() passes it separately, and it is tied to its image
// only by the asset ID.
struct BackgroundFixture
{
    Website site;
    Section section;
    QByteArray bytes;

    BackgroundFixture(const QByteArray& imageBytes, const QString& extension) : bytes(imageBytes)
    {
        const MediaAsset asset(bytes, extension);
        site.assets.insert(asset.id(), asset);
        section.id = sectionID;
        section.backgroundAssetID = asset.id();
    }
    QString css(bool embedded) const { return HTMLRenderer::sectionImageCSS(section, site, embedded); }
};

TEST(SectionBackground, CoverWithCropPositionAndOverlay)
{
    BackgroundFixture fixture(encoded(40, 30, "jpeg"), QStringLiteral("jpg"));
    fixture.section.backgroundX = 0.125;
    fixture.section.backgroundY = std::numeric_limits<double>::quiet_NaN();
    // The overlay is a gradient between two equal colours, which lays a flat tint over the image.
    // Its opacity is the last two hex digits: 4C is 76 of 255, about 0.3. A position of 0.125
    // becomes 12.5%, and not-a-number becomes 50%.
    EXPECT_EQ(
        fixture.css(false),
        ";background-image:linear-gradient(#0000004C,#0000004C),url('assets/"
        "background-ABCDEF01-2345-4678-89AB-"
        "CDEF01234567.jpg');background-size:cover;background-position:12.5% 50%;background-repeat:no-repeat");

    fixture.section.overlayColor = QStringLiteral("#ff8800");
    fixture.section.overlayOpacity = 1;
    fixture.section.backgroundWidth = QStringLiteral("content");
    fixture.site.contentWidth = 5000;
    EXPECT_EQ(fixture.css(false), ";max-width:1920px;margin-inline:auto;background-image:linear-gradient(#"
                                  "ff8800FF,#ff8800FF),url('assets/"
                                  "background-ABCDEF01-2345-4678-89AB-CDEF01234567.jpg');background-size:"
                                  "cover;background-position:12.5% "
                                  "50%;background-repeat:no-repeat");

    // A colour name is not accepted and gives FFFFFF, while an opacity of 0 still writes the
    // overlay, with alpha 00.
    fixture.section.overlayColor = QStringLiteral("black");
    fixture.section.overlayOpacity = 0;
    EXPECT_TRUE(fixture.css(false).contains(u"linear-gradient(#FFFFFF00,#FFFFFF00)"));
}

TEST(SectionBackground, FullImageCarriesItsAspectRatio)
{
    BackgroundFixture fixture(encoded(40, 30, "png"), QStringLiteral("png"));
    fixture.section.backgroundSizing = QStringLiteral("full");
    // The position has no effect with full sizing: the result is 50% 50% despite the 0 here. The
    // ratio 40 ÷ 30 is written as 1.33.
    fixture.section.backgroundX = 0;
    EXPECT_EQ(fixture.css(false),
              ";aspect-ratio:1.33;display:grid;place-items:center;background-image:linear-gradient(#0000004C,"
              "#0000004C),"
              "url('assets/background-ABCDEF01-2345-4678-89AB-CDEF01234567.png');background-size:contain;"
              "background-position:50% 50%;background-repeat:no-repeat");
}

TEST(SectionBackground, EmbeddedFormInlinesTheFile)
{
    BackgroundFixture fixture(encoded(4, 3, "png"), QStringLiteral("PNG"));
    EXPECT_TRUE(fixture.css(true).contains(u"url('data:image/png;base64," +
                                           QString::fromLatin1(fixture.bytes.toBase64()) + u"')"));
    BackgroundFixture jpeg(encoded(4, 3, "jpeg"), QStringLiteral("jpg"));
    EXPECT_TRUE(jpeg.css(true).contains(u"url('data:image/jpeg;base64,"));

    // An unreadable file gives no image in the embedded form; the linked form names the exported file.
    ASSERT_TRUE(QFile::remove(jpeg.site.assets.first().filePath()));
    // The asset is still in site.assets; only its file on disk is gone.
    EXPECT_EQ(jpeg.css(true), "");
    EXPECT_NE(jpeg.css(false), "");
}

TEST(SectionBackground, NoImageWithoutAFoundAsset)
{
    Website site;
    Section section;
    EXPECT_EQ(HTMLRenderer::sectionImageCSS(section, site, false), "");
    // Now an ID is set but no asset has it, while the check above ran with no ID assigned.
    section.backgroundAssetID = QStringLiteral("missing-png");
    EXPECT_EQ(HTMLRenderer::sectionImageCSS(section, site, true), "");
    EXPECT_EQ(HTMLRenderer::sectionBackgroundRatio(section, site), std::nullopt);
}

TEST(SectionBackground, RatioFollowsTheExifRotation)
{
    BackgroundFixture upright(encoded(40, 30, "jpeg"), QStringLiteral("jpg"));
    EXPECT_EQ(HTMLRenderer::sectionBackgroundRatio(upright.section, upright.site), 40.0 / 30.0);

    BackgroundFixture rotated(encoded(40, 30, "jpeg", QImageIOHandler::TransformationRotate90),
                              QStringLiteral("jpg"));
    // A quarter turn swaps the sides, so 40 by 30 is shown as 30 by 40, and 30 ÷ 40 is 0.75. The
    // mirrored image below keeps its sides.
    EXPECT_EQ(HTMLRenderer::sectionBackgroundRatio(rotated.section, rotated.site), 0.75);

    BackgroundFixture mirrored(encoded(40, 30, "jpeg", QImageIOHandler::TransformationMirror),
                               QStringLiteral("jpg"));
    EXPECT_EQ(HTMLRenderer::sectionBackgroundRatio(mirrored.section, mirrored.site), 40.0 / 30.0);

    BackgroundFixture broken(QByteArrayLiteral("not an image"), QStringLiteral("png"));
    EXPECT_EQ(HTMLRenderer::sectionBackgroundRatio(broken.section, broken.site), std::nullopt);
}

TEST(SiteIcon, FitsTheImageOnATransparentSquare)
{
    const MediaAsset wide(encoded(300, 150, "png"), QStringLiteral("png"));
    const QImage icon = QImage::fromData(HTMLRenderer::faviconPNG(wide, 64), "PNG");
    ASSERT_EQ(icon.size(), QSize(64, 64));
    // 300 by 150 scales to 64 by 32, leaving 16 transparent rows above and below. The image fills
    // rows 16 to 47, so 15 and 48 are the nearest rows outside it.
    EXPECT_EQ(qAlpha(icon.pixel(32, 15)), 0);
    EXPECT_EQ(qAlpha(icon.pixel(32, 48)), 0);
    EXPECT_EQ(icon.pixelColor(32, 16), QColor(Qt::darkCyan));
    EXPECT_EQ(icon.pixelColor(32, 47), QColor(Qt::darkCyan));

    // A smaller image is enlarged to fit.
    const MediaAsset small(encoded(8, 16, "png"), QStringLiteral("png"));
    const QImage tall = QImage::fromData(HTMLRenderer::faviconPNG(small, 32), "PNG");
    ASSERT_EQ(tall.size(), QSize(32, 32));
    // 8 by 16 doubles to 16 by 32, so the image fills columns 8 to 23.
    EXPECT_EQ(qAlpha(tall.pixel(7, 16)), 0);
    EXPECT_EQ(tall.pixelColor(8, 16), QColor(Qt::darkCyan));
    EXPECT_EQ(tall.pixelColor(23, 16), QColor(Qt::darkCyan));
    EXPECT_EQ(qAlpha(tall.pixel(24, 16)), 0);
}

TEST(SiteIcon, UnreadableImageIsACorruptFile)
{
    const MediaAsset broken(QByteArrayLiteral("not an image"), QStringLiteral("png"));
    // The catch is written out because EXPECT_THROW would check the type but not the error code.
    try {
        HTMLRenderer::faviconPNG(broken);
        FAIL() << "no error";
    } catch (const FileError& error) {
        EXPECT_EQ(error.code(), FileError::ReadCorruptFile);
    }
    // This image was valid when the asset was made; reading fails because its file is then
    // removed.
    const MediaAsset lost(encoded(4, 4, "png"), QStringLiteral("png"));
    ASSERT_TRUE(QFile::remove(lost.filePath()));
    EXPECT_THROW(HTMLRenderer::faviconPNG(lost), FileError);
}

} // namespace
