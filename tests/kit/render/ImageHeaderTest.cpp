/*
 * Checks the parser that reads size, sample layout and coefficient memory from the start of a PNG
 * or JPEG without decoding it. Most tests are tables of hand-built files, many made by changing,
 * cutting or inserting bytes in a valid one, and compare the parsed header with an expected one or
 * with a refusal. Others compare the parser with files Qt itself writes, check that the device
 * position is restored, and check the memory estimate derived from the header. An empty optional
 * stands for a refusal throughout.
 */
#include "render/ImageHeader.h"
#include "render/ImageDecoding.h"

#include "DecodeBombs.h"
#include "TestImages.h"

#include <QBuffer>
#include <gtest/gtest.h>

#include <limits>

#include <optional>

namespace tovalen {
namespace {

std::optional<ImageHeader> headerOf(QByteArray bytes)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return ImageHeader::read(&buffer);
}

// The fields follow the order of the initialisers in the tables. coefficientBytes is 0 for files
// that need no coefficient storage, and indexed defaults to false so that only the palette row has
// to spell it out.
struct Expected
{
    ImageHeader::Format format;
    QSize size;
    int components;
    int bits;
    qint64 coefficientBytes;
    bool indexed = false;
};

void expectHeader(const QByteArray& bytes, const std::optional<Expected>& expected)
{
    const std::optional<ImageHeader> header = headerOf(bytes);
    // After this check both optionals are set or both are empty, so the dereferences below are
    // valid. A failure here leaves only this helper, and the calling loop goes on to its next row.
    ASSERT_EQ(header.has_value(), expected.has_value());
    if (!header)
        return;
    EXPECT_EQ(header->format, expected->format);
    EXPECT_EQ(header->size, expected->size);
    EXPECT_EQ(header->components, expected->components);
    EXPECT_EQ(header->bitsPerComponent, expected->bits);
    EXPECT_EQ(header->coefficientBytes, expected->coefficientBytes);
    EXPECT_EQ(header->indexed, expected->indexed);
}

// The same bytes with one byte changed.
QByteArray withByte(QByteArray bytes, qsizetype index, quint8 value)
{
    // The by-value parameter is the copy being changed, so a file shared by several rows stays
    // intact. The index must lie inside the array.
    bytes[index] = char(value);
    return bytes;
}

constexpr auto PNG = ImageHeader::Format::PNG;
constexpr auto JPEG = ImageHeader::Format::JPEG;

TEST(ImageHeader, PngHeaders)
{
    // The offsets below count from the start of the file: the signature fills bytes 0 to 7, the
    // IHDR length 8 to 11, its type 12 to 15, width and height 16 to 23, then depth, colour type,
    // compression, filter and interlace at 24 to 28. Setting byte 11 to 14 therefore changes the
    // length from 13, and left(28) drops just the interlace byte.
    const QByteArray rgba = test::claimedPNG(300, 200);
    const struct
    {
        const char* name;
        QByteArray bytes;
        std::optional<Expected> expected;
    } cases[] = {
        {"RGBA", rgba, Expected{PNG, {300, 200}, 4, 8, 0}},
        {"grey 1-bit", test::claimedPNG(7, 9, 1, 0), Expected{PNG, {7, 9}, 1, 1, 0}},
        {"grey 16-bit", test::claimedPNG(7, 9, 16, 0), Expected{PNG, {7, 9}, 1, 16, 0}},
        {"RGB 16-bit", test::claimedPNG(7, 9, 16, 2), Expected{PNG, {7, 9}, 3, 16, 0}},
        {"palette 4-bit", test::claimedPNG(7, 9, 4, 3), Expected{PNG, {7, 9}, 1, 4, 0, true}},
        {"grey and alpha", test::claimedPNG(7, 9, 8, 4), Expected{PNG, {7, 9}, 2, 8, 0}},
        {"interlaced", withByte(rgba, 28, 1), Expected{PNG, {300, 200}, 4, 8, 0}},
        {"largest side", test::claimedPNG(0x7FFFFFFF, 1), Expected{PNG, {0x7FFFFFFF, 1}, 4, 8, 0}},
        {"side beyond 2^31 - 1", test::claimedPNG(0x80000000u, 1), std::nullopt},
        {"zero width", test::claimedPNG(0, 5), std::nullopt},
        {"zero height", test::claimedPNG(5, 0), std::nullopt},
        {"RGB at 4 bits", test::claimedPNG(5, 5, 4, 2), std::nullopt},
        {"palette at 16 bits", test::claimedPNG(5, 5, 16, 3), std::nullopt},
        {"colour type 5", test::claimedPNG(5, 5, 8, 5), std::nullopt},
        {"unknown compression", withByte(rgba, 26, 1), std::nullopt},
        {"unknown filter method", withByte(rgba, 27, 1), std::nullopt},
        {"unknown interlace", withByte(rgba, 28, 2), std::nullopt},
        {"IHDR of 14 bytes", withByte(rgba, 11, 14), std::nullopt},
        {"another chunk first", withByte(rgba, 12, 'i'), std::nullopt},
        {"bad signature", withByte(rgba, 1, 'p'), std::nullopt},
        {"cut inside IHDR", rgba.left(28), std::nullopt},
        {"signature only", rgba.left(8), std::nullopt},
    };
    // The interlaced row differs from the plain RGBA row in byte 28 alone, with no new checksum,
    // so accepting both means the parser does not compare the IHDR checksum.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expectHeader(c.bytes, c.expected);
    }
}

// A baseline JPEG whose first segment is replaced by `segment`.
QByteArray withSegmentFirst(const QByteArray& jpeg, const QByteArray& segment)
{
    // The segment goes in straight after the two-byte start-of-image marker, and everything that
    // followed the marker is kept behind it.
    return jpeg.left(2) + segment + jpeg.mid(2);
}

TEST(ImageHeader, JpegHeaders)
{
    using test::jpegFile;
    // Each hex byte is one component's sampling, horizontal factor in the high digit and vertical
    // in the low one; the last argument is the number of components in the scan. The frame header
    // starts at 2 + 69, so its low length byte is at + 3 and the sample precision at + 4. Keeping
    // 2 + 69 + 8 bytes cuts the width in half.
    const QByteArray baseline = jpegFile(0xC0, 640, 480, QByteArray::fromHex("221111"), 3);
    // 6000 × 4000 in 8 × 8 blocks is 750 × 500; chroma halved both ways is 375 × 250.
    constexpr qint64 block = 128;
    // A block holds 64 coefficients of two bytes, hence 128. With halved chroma that makes 375,000
    // + 187,500 blocks, or 72,000,000 bytes; without subsampling it is 1,125,000 blocks, or
    // 144,000,000 bytes.
    constexpr qint64 lumaBlocks = 750 * 500;
    // Coefficients must be kept when the picture arrives in more than one scan, which is why a
    // baseline file whose scan covers one of three components has a cost too. A segment length
    // counts its own two bytes, so 1 is impossible and 2 means an empty segment; the stray 00
    // after such a segment stands where a marker must begin. Fill bytes and restart markers carry
    // no length and are stepped over.
    const struct
    {
        const char* name;
        QByteArray bytes;
        std::optional<Expected> expected;
    } cases[] = {
        {"baseline 4:2:0", baseline, Expected{JPEG, {640, 480}, 3, 8, 0}},
        {"extended grey", jpegFile(0xC1, 9, 7, QByteArray::fromHex("11"), 1),
         Expected{JPEG, {9, 7}, 1, 8, 0}},
        {"arithmetic baseline", jpegFile(0xC9, 9, 7, QByteArray::fromHex("11"), 1),
         Expected{JPEG, {9, 7}, 1, 8, 0}},
        {"progressive 4:2:0", jpegFile(0xC2, 6000, 4000, QByteArray::fromHex("221111"), 3),
         Expected{JPEG, {6000, 4000}, 3, 8, (lumaBlocks + 2 * lumaBlocks / 4) * block}},
        {"progressive 4:4:4", jpegFile(0xC2, 6000, 4000, QByteArray::fromHex("111111"), 3),
         Expected{JPEG, {6000, 4000}, 3, 8, 3 * lumaBlocks * block}},
        {"arithmetic progressive CMYK", jpegFile(0xCA, 16, 16, QByteArray::fromHex("11111111"), 4),
         Expected{JPEG, {16, 16}, 4, 8, 4 * 4 * block}},
        // Blocks padded to whole MCUs: 17 pixels are 3 blocks of luma, 2 of chroma.
        {"progressive with partial MCUs", jpegFile(0xC2, 17, 17, QByteArray::fromHex("221111"), 3),
         Expected{JPEG, {17, 17}, 3, 8, (4 * 4 + 2 * 2 * 2) * block}},
        {"baseline with a scan per component", jpegFile(0xC0, 64, 64, QByteArray::fromHex("111111"), 1),
         Expected{JPEG, {64, 64}, 3, 8, 3 * 64 * block}},
        {"fill bytes and a restart marker before a segment",
         withSegmentFirst(baseline, QByteArray::fromHex("ffffffd0")), Expected{JPEG, {640, 480}, 3, 8, 0}},
        {"a comment first", withSegmentFirst(baseline, test::jpegSegment(0xFE, "made here")),
         Expected{JPEG, {640, 480}, 3, 8, 0}},
        {"lossless", jpegFile(0xC3, 9, 7, QByteArray::fromHex("11"), 1), std::nullopt},
        {"hierarchical", jpegFile(0xC5, 9, 7, QByteArray::fromHex("11"), 1), std::nullopt},
        {"two components", jpegFile(0xC0, 9, 7, QByteArray::fromHex("1111"), 2), std::nullopt},
        {"five components", jpegFile(0xC0, 9, 7, QByteArray::fromHex("1111111111"), 5), std::nullopt},
        {"zero height (DNL)", jpegFile(0xC0, 9, 0, QByteArray::fromHex("11"), 1), std::nullopt},
        {"zero width", jpegFile(0xC0, 0, 7, QByteArray::fromHex("11"), 1), std::nullopt},
        {"sampling factor 0", jpegFile(0xC0, 9, 7, QByteArray::fromHex("01"), 1), std::nullopt},
        {"sampling factor 5", jpegFile(0xC0, 9, 7, QByteArray::fromHex("51"), 1), std::nullopt},
        {"12-bit samples", withByte(baseline, 2 + 69 + 4, 12), std::nullopt},
        {"frame length one short", withByte(baseline, 2 + 69 + 3, 16), std::nullopt},
        {"scan over more components than the frame", jpegFile(0xC0, 9, 7, QByteArray::fromHex("11"), 2),
         std::nullopt},
        {"scan over no component", jpegFile(0xC0, 9, 7, QByteArray::fromHex("11"), 0), std::nullopt},
        {"two frame headers",
         withSegmentFirst(baseline, test::jpegSegment(0xC0, QByteArray::fromHex("080007000901011100"))),
         std::nullopt},
        {"scan before the frame",
         withSegmentFirst(baseline, test::jpegSegment(0xDA, QByteArray::fromHex("010100000000"))),
         std::nullopt},
        {"end of image before the scan", withSegmentFirst(baseline, QByteArray::fromHex("ffd9")),
         std::nullopt},
        {"segment length 1", withSegmentFirst(baseline, QByteArray::fromHex("fffe0001")), std::nullopt},
        {"segment longer than the file", withSegmentFirst(baseline, QByteArray::fromHex("fffeffff")),
         std::nullopt},
        {"no marker after a segment", withSegmentFirst(baseline, QByteArray::fromHex("fffe000200")),
         std::nullopt},
        {"cut inside the frame header", baseline.left(2 + 69 + 8), std::nullopt},
        {"cut before the scan", baseline.left(2 + 69 + 19 + 22), std::nullopt},
        {"start of image only", baseline.left(2), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expectHeader(c.bytes, c.expected);
    }
}

TEST(ImageHeader, OtherFilesHaveNoHeader)
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    // QByteArrayLiteral takes its length from the literal, so the zero bytes inside the GIF row
    // are kept.
    const struct
    {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"empty", QByteArray()},
        {"text", QByteArrayLiteral("not an image")},
        {"svg", QByteArrayLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8\" height=\"8\"/>")},
        {"tiff", test::encodeImage(image, "tiff")},
        {"bmp", test::encodeImage(image, "bmp")},
        {"gif", QByteArrayLiteral("GIF89a\x08\0\x08\0")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(headerOf(c.bytes), std::nullopt);
    }
}

TEST(ImageHeader, ManySegmentsBeforeTheFrameAreRefused)
{
    const QByteArray baseline = test::jpegFile(0xC0, 9, 7, QByteArray::fromHex("11"), 1);
    QByteArray comments;
    // The second loop adds to the same array, so the parser sees 1000 comments first and 1100
    // afterwards. The test places the limit between those two counts without fixing it exactly,
    // which leaves room for the file's own segments.
    for (int i = 0; i < 1000; ++i)
        comments += test::jpegSegment(0xFE, QByteArray());
    EXPECT_TRUE(headerOf(withSegmentFirst(baseline, comments)).has_value());
    for (int i = 0; i < 100; ++i)
        comments += test::jpegSegment(0xFE, QByteArray());
    EXPECT_EQ(headerOf(withSegmentFirst(baseline, comments)), std::nullopt);
}

TEST(ImageHeader, AgreesWithQtOnFilesQtWrites)
{
    // 37 × 23 is no multiple of 8, so a size rounded up to whole blocks, 40 × 24, would not match
    // what Qt decodes.
    QImage colour = test::twoColourImage(37, 23);
    QImage alpha = colour.convertToFormat(QImage::Format_ARGB32);
    const struct
    {
        const char* name;
        QImage image;
        const char* format;
        bool progressive;
        ImageHeader::Format expectedFormat;
        int components;
        int bits;
    } cases[] = {
        {"RGB PNG", colour.convertToFormat(QImage::Format_RGB888), "png", false, PNG, 3, 8},
        {"RGBA PNG", alpha, "png", false, PNG, 4, 8},
        {"grey PNG", colour.convertToFormat(QImage::Format_Grayscale8), "png", false, PNG, 1, 8},
        {"16-bit PNG", colour.convertToFormat(QImage::Format_RGBA64), "png", false, PNG, 4, 16},
        {"palette PNG", colour.convertToFormat(QImage::Format_Indexed8), "png", false, PNG, 1, 8},
        {"baseline JPEG", colour, "jpeg", false, JPEG, 3, 8},
        {"progressive JPEG", colour, "jpeg", true, JPEG, 3, 8},
        {"grey JPEG", colour.convertToFormat(QImage::Format_Grayscale8), "jpeg", false, JPEG, 1, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray bytes = test::encodeImage(c.image, c.format, -1, c.progressive);
        ASSERT_FALSE(bytes.isEmpty());
        const std::optional<ImageHeader> header = headerOf(bytes);
        ASSERT_TRUE(header.has_value());
        EXPECT_EQ(header->format, c.expectedFormat);
        EXPECT_EQ(header->size, test::decode(bytes).size());
        EXPECT_EQ(header->components, c.components);
        EXPECT_EQ(header->bitsPerComponent, c.bits);
        // Of these files only the progressive JPEG needs its coefficients kept; the PNG and
        // single-scan JPEG rows must report 0.
        EXPECT_EQ(header->coefficientBytes > 0, c.progressive);
    }
}

TEST(ImageHeader, ReadsFromTheDevicePositionAndReturnsThere)
{
    // The six prefix bytes are no image, so reading from the start of the device would fail.
    // Returning to position 6 lets a caller pass the same device on to a decoder.
    QByteArray bytes = QByteArrayLiteral("prefix") + test::claimedPNG(3, 4);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    buffer.seek(6);
    const std::optional<ImageHeader> header = ImageHeader::read(&buffer);
    ASSERT_TRUE(header.has_value());
    EXPECT_EQ(header->size, QSize(3, 4));
    EXPECT_EQ(buffer.pos(), 6);
}

TEST(ImageHeader, DecodingCostCountsSamplesAndCoefficients)
{
    // The cost is pixels × samples × bytes per sample, plus the coefficients: the progressive JPEG
    // needs 72,000,000 + 144,000,000 bytes. 14142 pixels round up to 1768 blocks a side. In the
    // last two rows the pixel count still fits in 64 bits and the factor for samples overflows it:
    // about 2.62e18 pixels × 4 exceeds the maximum of about 9.22e18. A wrapped result could look
    // small and pass a budget check.
    const struct
    {
        const char* name;
        QByteArray bytes;
        qint64 bytesNeeded;
    } cases[] = {
        // Qt widens every PNG to four samples a pixel to scale it.
        {"8-bit grey PNG", test::claimedPNG(1000, 1000, 8, 0), 4'000'000},
        {"16-bit grey PNG", test::claimedPNG(1000, 1000, 16, 0), 8'000'000},
        {"palette PNG", test::claimedPNG(1000, 1000, 2, 3), 4'000'000},
        {"baseline JPEG", test::jpegFile(0xC0, 6000, 4000, QByteArray::fromHex("221111"), 3), 72'000'000},
        {"progressive JPEG", test::jpegFile(0xC2, 6000, 4000, QByteArray::fromHex("111111"), 3), 216'000'000},
        {"progressive CMYK bomb", test::progressiveJPEG(14142, 4),
         14142LL * 14142 * 4 + 1768LL * 1768 * 4 * 128},
        // Sides near 2^31 multiply past 64 bits: the cost saturates.
        {"16-bit PNG of the largest sides", test::claimedPNG(0x7FFFFFFF, 0x7FFFFFFF, 16, 0),
         std::numeric_limits<qint64>::max()},
        {"8-bit PNG found by fuzzing", test::claimedPNG(0x49484452, 0x7F000008, 8, 6),
         std::numeric_limits<qint64>::max()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<ImageHeader> header = headerOf(c.bytes);
        ASSERT_TRUE(header.has_value());
        EXPECT_EQ(header->decodingBytes(), c.bytesNeeded);
    }
}

} // namespace
} // namespace tovalen
