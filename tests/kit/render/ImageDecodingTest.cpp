/*
 * Checks image decoding from in-memory files: full decodes of a large photograph, refusals based
 * on the size a header claims, and recognition of the format. The tests wrap bytes in a QBuffer
 * through two small helpers and look at the optional that comes back, where an empty one means the
 * file was refused. The large photograph is painted in code, so its size and colours are known
 * before it is encoded.
 */
#include "render/ImageDecoding.h"

#include "DecodeBombs.h"
#include "TestImages.h"

#include <QBuffer>
#include <gtest/gtest.h>

namespace tovalen {
namespace {

// QBuffer works on an array it does not own, so the by-value parameter must stay alive until the
// call returns. The buffer has no file name, which leaves the contents as the only clue to the
// format.
std::optional<ImageDecoding::SourceInfo> inspected(QByteArray bytes)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return ImageDecoding::inspect(&buffer);
}

std::optional<QImage> decodedUpright(QByteArray bytes, int maximumSide)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return ImageDecoding::readUpright(&buffer, maximumSide);
}

// A 6000 × 4000 photograph: red on the left half, blue on the right.
QImage twentyFourMegapixels()
{
    QImage image(6000, 4000, QImage::Format_RGB888);
    image.fill(Qt::red);
    for (int y = 0; y < image.height(); ++y)
        std::fill_n(reinterpret_cast<quint8*>(image.scanLine(y)) + 3 * 3000, 3 * 3000, quint8(0));
    // The loop above turned the right half black; setting the third byte of each pixel makes it
    // blue. For x = 3000 that is byte 9002 of the line.
    for (int y = 0; y < image.height(); ++y) {
        quint8* line = image.scanLine(y);
        for (int x = 3000; x < 6000; ++x)
            line[3 * x + 2] = 255;
    }
    return image;
}

TEST(ImageDecoding, ATwentyFourMegapixelPhotographDecodesInEveryForm)
{
    const QImage photo = twentyFourMegapixels();
    const struct
    {
        const char* name;
        const char* format;
        bool progressive;
    } cases[] = {{"baseline JPEG", "jpeg", false}, {"progressive JPEG", "jpeg", true}, {"PNG", "png", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray bytes = test::encodeImage(photo, c.format, -1, c.progressive);
        ASSERT_FALSE(bytes.isEmpty());
        const std::optional<QImage> icon = decodedUpright(bytes, 180);
        ASSERT_TRUE(icon.has_value());
        // The shorter side follows the longer one: 4000 × 180 / 6000 = 120. The colours meet at x
        // = 90, so samples at 20 and 160 stay clear of the blended edge.
        EXPECT_EQ(icon->size(), QSize(180, 120));
        EXPECT_EQ(QColor(icon->pixel(20, 60)).red() > 200 && QColor(icon->pixel(20, 60)).blue() < 60, true);
        EXPECT_EQ(QColor(icon->pixel(160, 60)).blue() > 200 && QColor(icon->pixel(160, 60)).red() < 60, true);
    }
}

TEST(ImageDecoding, TheMemoryBudgetIsCheckedFromTheHeader)
{
    // At 8 bytes a pixel for 16-bit PNG and 4 for 8-bit, both 10000 × 10000 and 20000 × 10000 need
    // 800,000,000 bytes, and one more row is refused. The 14142-sided progressive files hold fewer
    // than 200 million pixels but also need memory for their coefficients.
    const struct
    {
        const char* name;
        QByteArray bytes;
        bool accepted;
    } cases[] = {
        {"16-bit PNG at the budget", test::claimedPNG(10000, 10000, 16, 0), true},
        {"16-bit PNG one row above", test::claimedPNG(10000, 10001, 16, 0), false},
        {"8-bit PNG at the pixel limit", test::claimedPNG(20000, 10000, 8, 6), true},
        {"8-bit PNG one row above the pixel limit", test::claimedPNG(20000, 10001, 8, 0), false},
        {"CMYK JPEG at the pixel limit", test::jpegFile(0xC0, 20000, 10000, QByteArray(4, 0x11), 4), true},
        {"progressive 24-megapixel JPEG without subsampling",
         test::jpegFile(0xC2, 6000, 4000, QByteArray(3, 0x11), 3), true},
        {"progressive JPEG of 14142 × 14142", test::progressiveJPEG(14142, 3), false},
        {"progressive CMYK JPEG of 14142 × 14142", test::progressiveJPEG(14142, 4), false},
        {"16-bit grey PNG of 11000 × 11000", test::claimedPNG(11000, 11000, 16, 0), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(inspected(c.bytes).has_value(), c.accepted);
        // A file that inspect() refuses must not be decoded either, however small the requested
        // side is.
        if (!c.accepted) {
            EXPECT_EQ(decodedUpright(c.bytes, 64), std::nullopt);
        }
    }
}

TEST(ImageDecoding, InspectNamesTheFormatFromTheBytes)
{
    const QImage image = test::twoColourImage(40, 30);
    const std::optional<ImageDecoding::SourceInfo> png = inspected(test::encodeImage(image, "png"));
    ASSERT_TRUE(png.has_value());
    EXPECT_EQ(png->format, "png");
    EXPECT_EQ(png->imageCount, 1);
    EXPECT_EQ(png->storedSize, QSize(40, 30));
    const std::optional<ImageDecoding::SourceInfo> jpeg = inspected(test::encodeImage(image, "jpeg"));
    ASSERT_TRUE(jpeg.has_value());
    EXPECT_EQ(jpeg->format, "jpeg");
    EXPECT_EQ(inspected(test::encodeImage(image, "tiff")), std::nullopt);
}

} // namespace
} // namespace tovalen
