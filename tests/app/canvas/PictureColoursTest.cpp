/*
 * Checks that a picture has the same colours whether it is decoded small or large, both straight
 * from the image cache and as drawn on the canvas. The pictures are built in memory with four flat
 * quadrants, so their centres can be compared at any size without scaling mattering. The expected
 * colours come from decoding the same bytes whole, converting them to sRGB and laying them over
 * white. Each size starts with a new cache or canvas, so no earlier decode can supply the picture.
 */
#include "CanvasTestSupport.h"
#include "PNGBytes.h"

#include <QBuffer>
#include <QColorSpace>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace tovalen {
namespace {

using namespace test;

// Even, so the quadrants are equal, and as large as the largest size asked of the cache.
constexpr int quadrantPictureSide = 600;

// One pixel's samples in each quadrant: top left, top right, bottom left, bottom right.
using QuadrantSamples = std::array<QByteArray, 4>;

// Each entry of `pixels` must hold exactly one pixel in the given depth and colour type, for
// example 8 bytes for 16-bit RGBA. `beforeData` holds finished chunks that have to precede the
// image data.
QByteArray flatQuadrantPNG(int bitDepth, int colourType, const QByteArray& beforeData, const QuadrantSamples& pixels)
{
    const int half = quadrantPictureSide / 2;
    return pngOf(quadrantPictureSide, quadrantPictureSide, bitDepth, colourType, beforeData, [&](int y) -> QByteArray {
        // Index of the row's left quadrant; the right one follows it. Rows 0 to 299 use entries 0
        // and 1, the rest 2 and 3.
        const int top = y < half ? 0 : 2;
        return pixels[top].repeated(half) + pixels[top + 1].repeated(half);
    });
}

// 16-bit samples from 8-bit values, alpha from a fraction.
QByteArray wideSamples(std::initializer_list<int> values, double alpha = -1)
{
    QList<int> samples;
    // Multiplying by 257 repeats the byte, so 255 becomes 65535 and 192 becomes 49344, the same
    // fraction of the full range.
    for (const int value : values)
        samples.append(value * 257);
    // A negative alpha means that the kind has no alpha sample; 0 is a real value and gives a
    // clear pixel. An alpha of 0.8 becomes 52428.
    if (alpha >= 0)
        samples.append(int(std::lround(alpha * 65535)));
    return pngSamples(samples, 2);
}

// One byte for each value, so values run from 0 to 255; also used for palette indices and palette
// entries.
QByteArray narrowSamples(std::initializer_list<int> values)
{
    return pngSamples(QList<int>(values), 1);
}

QByteArray flatQuadrantJPEG()
{
    QImage image(quadrantPictureSide, quadrantPictureSide, QImage::Format_RGB32);
    const int half = quadrantPictureSide / 2;
    QPainter painter(&image);
    painter.fillRect(0, 0, half, half, QColor(192, 57, 43));
    painter.fillRect(half, 0, half, half, QColor(240, 240, 240));
    painter.fillRect(0, half, half, half, QColor(40, 90, 200));
    painter.fillRect(half, half, half, half, QColor(250, 200, 20));
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    // What the compression loses does not matter to the comparison, since the expected colours are
    // read from these same bytes.
    writer.setQuality(95);
    writer.write(image);
    return bytes;
}

struct PictureCase
{
    const char* name;
    QByteArray bytes;
    // Without the dot, which the file path adds.
    QString extension;
};

// Each kind with flat quadrants: partly clear, clear, opaque and nearly clear where
// the kind has alpha.
QList<PictureCase> pictureCases()
{
    const QByteArray gamma = gammaAndChromaticityChunks();
    // Four RGB entries, then one alpha for each: 150, 0, 255 and 60. PNG wants gAMA and cHRM
    // before PLTE, and PLTE before tRNS, so both this order and that of gamma + palette below must
    // be kept.
    const QByteArray palette =
        pngChunkOf("PLTE", narrowSamples({89, 174, 117, 0, 0, 0, 200, 40, 160, 20, 60, 220})) +
        pngChunkOf("tRNS", narrowSamples({150, 0, 255, 60}));
    const QString png = QStringLiteral("png");
    // The 8-bit kinds with alpha repeat the colours and alphas of the 16-bit ones without the
    // colour chunks: 204 of 255 is 0.8, and 77 is about 0.3.
    return {
        {"16-bit RGBA with gAMA and cHRM",
         flatQuadrantPNG(16, 6, gamma,
                     {wideSamples({192, 57, 43}, 0.8), wideSamples({0, 0, 0}, 0), wideSamples({40, 90, 200}, 1),
                      wideSamples({250, 200, 20}, 0.3)}),
         png},
        {"16-bit grey and alpha with gAMA and cHRM",
         flatQuadrantPNG(16, 4, gamma, {wideSamples({100}, 0.6), wideSamples({0}, 0), wideSamples({200}, 1), wideSamples({30}, 0.25)}), png},
        {"palette with partly clear entries, gAMA and cHRM",
         flatQuadrantPNG(8, 3, gamma + palette, {narrowSamples({0}), narrowSamples({1}), narrowSamples({2}), narrowSamples({3})}), png},
        {"8-bit RGBA",
         flatQuadrantPNG(8, 6, {},
                     {narrowSamples({192, 57, 43, 204}), narrowSamples({0, 0, 0, 0}), narrowSamples({40, 90, 200, 255}),
                      narrowSamples({250, 200, 20, 77})}),
         png},
        {"8-bit grey and alpha",
         flatQuadrantPNG(8, 4, {}, {narrowSamples({100, 153}), narrowSamples({0, 0}), narrowSamples({200, 255}), narrowSamples({30, 64})}), png},
        {"16-bit grey with gAMA and cHRM", flatQuadrantPNG(16, 0, gamma, {wideSamples({154}), wideSamples({20}), wideSamples({90}), wideSamples({230})}),
         png},
        {"JPEG", flatQuadrantJPEG(), QStringLiteral("jpeg")},
    };
}

QImage overWhitePage(const QImage& picture)
{
    // An opaque page makes pictures with and without alpha comparable. Where the picture is fully
    // clear the result is white, whatever colour its samples hold.
    QImage page(picture.size(), QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    painter.drawImage(0, 0, picture);
    painter.end();
    return page;
}

// The centres of the quadrants of a `size` picture.
std::array<QPointF, 4> quadrantCentres(QSizeF size)
{
    // The points farthest from the quadrants' edges, where scaling mixes neighbouring colours. For
    // a side of 60 they lie at 15 and 45.
    const double w = size.width(), h = size.height();
    return {QPointF(w / 4, h / 4), QPointF(w * 3 / 4, h / 4), QPointF(w / 4, h * 3 / 4),
            QPointF(w * 3 / 4, h * 3 / 4)};
}

// What a browser shows at the quadrants' centres: the whole picture decoded, its
// colours taken from the colour space the file names to sRGB, over a white page.
std::array<QColor, 4> referenceColours(QByteArray bytes)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImage whole = QImageReader(&buffer).read().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // A picture that names no colour space keeps its values as they are.
    if (whole.colorSpace().isValid())
        whole.convertToColorSpace(QColorSpace::SRgb);
    const QImage page = overWhitePage(whole);
    std::array<QColor, 4> colours;
    const auto centres = quadrantCentres(page.size());
    for (int quadrant = 0; quadrant < 4; ++quadrant)
        colours[quadrant] = page.pixelColor(centres[quadrant].toPoint());
    return colours;
}

void expectColours(const std::array<QColor, 4>& seen, const std::array<QColor, 4>& expected)
{
    for (int quadrant = 0; quadrant < 4; ++quadrant) {
        // Does not stop at a mismatch, so one run reports every quadrant that is off.
        EXPECT_TRUE(colourNear(seen[quadrant], expected[quadrant], 3))
            << "quadrant " << quadrant << ": " << seen[quadrant].name().toStdString() << " for "
            << expected[quadrant].name().toStdString();
    }
}

// Every kind, first decoded small or large by a fresh cache (as after a reopen), has
// the colours of its whole decode.
TEST(PictureColours, EachKindDecodedAtAnySizeFirstHasTheColoursOfItsWholeDecode)
{
    QtWarningGuard guard;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    for (const PictureCase& c : pictureCases()) {
        const std::array<QColor, 4> expected = referenceColours(c.bytes);
        const QString path = folder.filePath(QStringLiteral("picture.") + c.extension);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.bytes);
        // Closed before the cache reads the path, so that all the bytes are in the file.
        file.close();
        for (const int side : {60, 100, 250, 600}) {
            SCOPED_TRACE(std::string(c.name) + " drawn at " + std::to_string(side));
            // New for each size: the asset's name is the same throughout and the PNG kinds share
            // one path, so a cache kept longer could answer with an earlier picture.
            CanvasImageCache cache;
            const std::optional<QImage> picture = cache.picture(QStringLiteral("asset"), path, side);
            ASSERT_TRUE(picture.has_value());
            const QImage page = overWhitePage(*picture);
            std::array<QColor, 4> seen;
            // Taken from the size the cache returned, which need not be the size of the file's
            // picture.
            const auto centres = quadrantCentres(page.size());
            for (int quadrant = 0; quadrant < 4; ++quadrant)
                seen[quadrant] = page.pixelColor(centres[quadrant].toPoint());
            expectColours(seen, expected);
        }
    }
}

// One page with an image component showing `asset` at `widthPercent` of its column.
Website pictureSite(const MediaAsset& asset, double widthPercent)
{
    Website site;
    // The component refers to the asset by its identifier, so the asset has to be in the site
    // under that same identifier.
    site.assets.insert(asset.id(), asset);
    Section band;
    Component picture(ComponentKind::Image);
    picture.assetID = asset.id();
    picture.imageWidthPercent = widthPercent;
    band.components = {picture};
    site.pages[0].sections = {band};
    return site;
}

// The canvas draws each kind small and large, the first drawing of a fresh canvas,
// in the colours of its whole decode on the page's white.
TEST(PictureColours, TheCanvasDrawsEachKindSmallAndLargeInTheColoursOfItsWholeDecode)
{
    QtWarningGuard guard;
    for (const PictureCase& c : pictureCases()) {
        const std::array<QColor, 4> expected = referenceColours(c.bytes);
        for (const double widthPercent : {12.0, 50.0}) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(int(widthPercent)) + " %");
            // A new canvas for each width, so that its first drawing is the one examined.
            CanvasHarness harness(pictureSite(MediaAsset(c.bytes, c.extension), widthPercent));
            const QRectF box = harness.pictureBox(0);
            // Keeps each centre more than 10 units from the quadrant's left and right edges, clear
            // of blended pixels; it also fails early if the picture has no proper box.
            ASSERT_GT(box.width(), 40);
            const QImage shot = harness.shot();
            std::array<QColor, 4> seen;
            const auto centres = quadrantCentres(box.size());
            // The centres are relative to the box, so its top left corner is added to get page
            // positions; all four are read from one shot.
            for (int quadrant = 0; quadrant < 4; ++quadrant)
                seen[quadrant] = harness.pixelAtPage(shot, box.topLeft() + centres[quadrant]);
            expectColours(seen, expected);
        }
    }
}

} // namespace
} // namespace tovalen
