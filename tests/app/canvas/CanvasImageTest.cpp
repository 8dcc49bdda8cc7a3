/*
 * Checks what the canvas paints for image components and how often pictures are decoded. The
 * CanvasImage tests put image bytes into a one-page website, hand it to a harness, render the
 * canvas and read pixels back in page coordinates. One of them wraps the file decoder in a counter
 * and then repaints, types, selects and scrolls around the picture. The CanvasImageCache tests
 * leave the canvas out and drive the cache with decoders that return a blank image or nothing,
 * counting the calls.
 */
#include "CanvasTestSupport.h"
#include "canvas/CanvasBinding.h"
#include "canvas/ComponentCellItem.h"
#include "canvas/ImageDrawing.h"

#include <QBuffer>
#include <QPainter>
#include <QScrollBar>
#include <gtest/gtest.h>

namespace tovalen {
namespace {

using namespace test;

// One page with a heading and an image of `bytes` below it, in one column.
struct ImageSite
{
    Website site;
    QUuid section, heading, image;

    explicit ImageSite(const QByteArray& bytes, std::optional<QString> frame, double cropX)
    {
        const MediaAsset asset(bytes, QStringLiteral("png"));
        // The component finds its picture through this id, so the asset must be in the site under
        // the same one.
        site.assets.insert(asset.id(), asset);
        Page& page = site.pages[0];
        Section band;
        Component title(ComponentKind::Heading);
        title.content = QStringLiteral("Pictures");
        Component picture(ComponentKind::Image);
        picture.assetID = asset.id();
        picture.imageFrame = frame;
        picture.cropX = cropX;
        // The heading comes first, which makes the picture component 1; probePicture and the
        // lookups by index depend on that.
        band.components = {title, picture};
        page.sections = {band};
        section = band.id;
        heading = title.id;
        image = picture.id;
    }
};

// The colours at a quarter and three quarters across the middle of the image's picture.
struct PictureProbe
{
    QColor left, right;
    QRectF box;
};

// Both points stay clear of the middle, where the uncropped picture turns from red to blue: a box
// 400 wide is read at 100 and 300.
PictureProbe probePicture(CanvasHarness& harness)
{
    const QRectF box = harness.pictureBox(1);
    const QImage shot = harness.shot();
    const double y = box.center().y();
    return {harness.pixelAtPage(shot, {box.left() + box.width() / 4, y}),
            harness.pixelAtPage(shot, {box.left() + box.width() * 3 / 4, y}), box};
}

// White fails although its red is 255, because its blue is too.
bool isRed(const QColor& color)
{
    return color.red() > 200 && color.blue() < 60;
}
bool isBlue(const QColor& color)
{
    return color.blue() > 200 && color.red() < 60;
}

// The source is twice as wide as high, red on the left and blue on the right. A square frame
// therefore shows one half of it: crop 0 the red left half, crop 1 the blue right half. Without a
// frame both halves show at a height of 0.5 of the width.
TEST(CanvasImage, FrameAndCropChooseWhatShows)
{
    QtWarningGuard guard;
    struct Case
    {
        const char* name;
        std::optional<QString> frame;
        double cropX;
        bool leftRed, rightRed;
        double heightOverWidth;
    };
    for (const Case& c : {Case{"square at crop 0", QStringLiteral("square"), 0, true, true, 1},
                          Case{"square at crop 1", QStringLiteral("square"), 1, false, false, 1},
                          Case{"original shows it whole", std::nullopt, 0, true, false, 0.5}}) {
        SCOPED_TRACE(c.name);
        CanvasHarness harness(ImageSite(redBluePng(), c.frame, c.cropX).site);
        const PictureProbe probe = probePicture(harness);
        EXPECT_NEAR(probe.box.height() / probe.box.width(), c.heightOverWidth, 0.01);
        // The editor learns the drawn size of the picture.
        const QSizeF reported =
            harness.state().imageDisplaySizes().value(harness.site().pages[0].sections[0].components[1].id);
        EXPECT_NEAR(reported.width(), probe.box.width(), 0.01);
        EXPECT_NEAR(reported.height(), probe.box.height(), 0.01);
        // Each side is tested for both colours, so a pixel that is neither red nor blue fails too.
        EXPECT_EQ(isRed(probe.left), c.leftRed) << probe.left.name().toStdString();
        EXPECT_EQ(isBlue(probe.left), !c.leftRed) << probe.left.name().toStdString();
        EXPECT_EQ(isRed(probe.right), c.rightRed) << probe.right.name().toStdString();
        EXPECT_EQ(isBlue(probe.right), !c.rightRed) << probe.right.name().toStdString();
    }
}

TEST(CanvasImage, EachPictureIsDecodedOnceWhateverHappensAround)
{
    QtWarningGuard guard;
    // Declared before the harness because the decoder given to it keeps a reference to this list.
    QStringList decoded;
    const CanvasImageCache::Decode counting = [&decoded](const QString& path, int side) {
        decoded.append(path);
        return CanvasImageCache::decodeFile(path, side);
    };
    const ImageSite fixture(redBluePng(), QStringLiteral("square"), 0.5);
    CanvasHarness harness(fixture.site, {1400, 900}, counting);
    harness.shot();
    harness.shot();
    const CanvasBinding heading(*harness.view, fixture.section, fixture.heading);
    for (const QChar character : QStringLiteral("abc")) {
        // Reading again in each round picks up the letter written in the round before, which ends
        // in "Picturesabc".
        Component changed = heading.read();
        changed.content += character;
        heading.write(changed);
        harness.shot();
    }
    harness.state().setSectionID(fixture.section);
    harness.state().setComponentID(fixture.image);
    harness.canvas->verticalScrollBar()->setValue(40);
    harness.shot();
    // Zero would fail as well: the picture has to have been decoded for drawing at least once.
    EXPECT_EQ(decoded.size(), 1);
    EXPECT_EQ(harness.page().bands().at(0)->cells().at(0)->component().content, "Picturesabc");
}

TEST(CanvasImage, UnreadablePictureShowsThePlaceholder)
{
    QtWarningGuard guard;
    CanvasHarness harness(ImageSite(QByteArray("not a picture"), QStringLiteral("square"), 0).site);
    const SectionBandItem& band = *harness.page().bands().at(0);
    const ComponentCellItem& cell = *band.cells().at(1);
    EXPECT_EQ(cell.height(), ImageDrawing::placeholderHeight + 2 * ComponentCellItem::padding);
    const QImage shot = harness.shot();
    const QColor seen = harness.pixelAtPage(shot, band.pos() + cell.pos() + QPointF(12, 12));
    // The grey tint at 10 % over the white section.
    EXPECT_NEAR(seen.red(), 242, 3);
    EXPECT_EQ(seen.red(), seen.blue());
}

TEST(CanvasImageCache, DecodesOnceAndOnlyLargerBucketsAgain)
{
    int decodes = 0;
    CanvasImageCache cache(
        [&decodes](const QString&, int side) {
            ++decodes;
            return std::optional<QImage>(QImage(side, side / 2, QImage::Format_RGB32));
        },
        3 * 256 * 128 * 4);
    // Sides are rounded up to buckets: 100 and 120 share 128, while 200 needs 256 and a second
    // decode. The image is as wide as the side asked for, so its width tells the bucket.
    EXPECT_EQ(cache.picture("a", "a.png", 100)->width(), 128);
    EXPECT_EQ(cache.picture("a", "a.png", 120)->width(), 128);
    EXPECT_EQ(decodes, 1);
    EXPECT_EQ(cache.picture("a", "a.png", 200)->width(), 256);
    EXPECT_EQ(decodes, 2);
    EXPECT_EQ(cache.picture("a", "a.png", 50)->width(), 256);
    // Over the cap the least recently drawn picture goes first.
    cache.picture("b", "b.png", 256);
    cache.picture("c", "c.png", 256);
    // Each picture takes 256 × 128 × 4 = 131072 bytes and the cap holds three. Drawing "a" again
    // leaves "b" as the oldest, so "d" pushes out "b".
    cache.picture("a", "a.png", 256);
    cache.picture("d", "d.png", 256);
    EXPECT_LE(cache.byteCount(), 3 * 256 * 128 * 4);
    const int before = decodes;
    cache.picture("a", "a.png", 256);
    EXPECT_EQ(decodes, before);
    cache.picture("b", "b.png", 256);
    EXPECT_EQ(decodes, before + 1);
}

// The failure is remembered for the key, and even a much larger side does not start another
// attempt.
TEST(CanvasImageCache, AnUndecodableFileIsTriedOnce)
{
    int decodes = 0;
    CanvasImageCache cache([&decodes](const QString&, int) {
        ++decodes;
        return std::optional<QImage>();
    });
    EXPECT_FALSE(cache.picture("x", "x.png", 100));
    EXPECT_FALSE(cache.picture("x", "x.png", 4000));
    EXPECT_EQ(decodes, 1);
}

} // namespace
} // namespace tovalen
