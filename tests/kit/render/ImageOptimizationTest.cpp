/*
 * Checks the step that shrinks images for export, and the detection of files that hold more than
 * one picture. Input bytes and options go into optimizedImage(), and the result is either a
 * smaller upright file in the same format or exactly the input. The input comes back when
 * optimisation is off, when re-encoding saves nothing, and when the file is damaged, too large, of
 * another format or made of several pictures. Many tests therefore start from a deliberately
 * wasteful file, since otherwise an unchanged result would prove nothing.
 */
#include "render/HTMLRendererImages.h"
#include "render/MultiPictureFile.h"

#include "DecodeBombs.h"
#include "TestImages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tovalen {
namespace {

using test::decode;

ImageExportOptions optimising(qint64 maximumDimension, double quality = 0.85)
{
    return ImageExportOptions(true, maximumDimension, quality);
}

TEST(ImageOptimization, DisabledReturnsTheBytesUnchangedEvenWhenDamaged)
{
    const QByteArray photo = test::photoJPEG(800, 600);
    const QByteArray damaged = photo.left(photo.size() / 3);
    for (const QByteArray& input : {photo, damaged, QByteArray("not an image")})
        EXPECT_EQ(HTMLRenderer::optimizedImage(input, ImageExportOptions(false, 320, 0.4)), input);
}

struct ScalingCase
{
    const char* name;
    QSize source;
    qint64 maximumDimension;
    QSize expected;
};

TEST(ImageOptimization, ScalesTheLongerSideToTheClampedMaximum)
{
    // The maximum is first brought into the range 320 to 8192, then the longer side is scaled down
    // to it: 5000 × 3000 at 2400 gives 3000 × 2400 / 5000 = 1440, and 300 × 8192 / 9000 = 273.07
    // gives 273. A 200 × 100 image is already below the raised maximum of 320 and keeps its size.
    const ScalingCase cases[] = {
        {"landscape to the maximum", {5000, 3000}, 2400, {2400, 1440}},
        {"a small maximum is raised to 320", {5000, 3000}, 100, {320, 192}},
        {"portrait", {3000, 5000}, 2400, {1440, 2400}},
        {"never enlarged, only re-encoded", {200, 100}, 100, {200, 100}},
        {"maximum above the image", {1000, 500}, 5000, {1000, 500}},
        {"capped at 8192", {9000, 300}, 100000, {8192, 273}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Quality 100 makes the source large enough for re-encoding at 0.85 to save bytes even
        // when the size stays the same.
        const QByteArray input = test::photoJPEG(c.source.width(), c.source.height(), 100);
        const QByteArray output = HTMLRenderer::optimizedImage(input, optimising(c.maximumDimension));
        ASSERT_NE(output, input);
        const QImage result = decode(output);
        EXPECT_EQ(result.size(), c.expected);
    }
}

TEST(ImageOptimization, QualityIsClampedAndDefaultedBeforeEncoding)
{
    const QByteArray input = test::photoJPEG(900, 600, 100);
    // 2400 exceeds both sides of the 900 × 600 photo, so only the quality can change the output.
    // Values below 0.4 and above 1.0 are clamped, while NaN and infinity fall back to 0.85;
    // infinity is not treated as 1.0.
    auto at = [&](double quality) { return HTMLRenderer::optimizedImage(input, optimising(2400, quality)); };
    EXPECT_EQ(at(0.1), at(0.4));
    EXPECT_EQ(at(-3), at(0.4));
    EXPECT_EQ(at(1.5), at(1.0));
    EXPECT_EQ(at(std::numeric_limits<double>::quiet_NaN()), at(0.85));
    EXPECT_EQ(at(std::numeric_limits<double>::infinity()), at(0.85));
    // The quality does reach the encoder.
    EXPECT_LT(at(0.4).size(), at(0.85).size());
    EXPECT_NE(at(0.85), at(0.9));
}

TEST(ImageOptimization, AnExifRotatedPhotoComesOutUprightWithoutTheFlag)
{
    // Stored landscape, red left and blue right; orientation 6 turns it a quarter
    // clockwise, so upright the photo is portrait with red on top.
    const QByteArray input = test::withExifOrientation(test::photoJPEG(1200, 800, 100), 6);
    ASSERT_EQ(decode(input).size(), QSize(800, 1200));

    const QByteArray output = HTMLRenderer::optimizedImage(input, optimising(600));
    ASSERT_NE(output, input);
    // Decoding without applying orientation shows the stored pixels. Upright the photo is 800 ×
    // 1200, so a maximum of 600 gives 400 × 600; a flag left in the output would turn it again and
    // swap the sides in the next check. The colours now meet at y = 300, between the two samples.
    const QImage raw = decode(output, false);
    EXPECT_EQ(raw.size(), QSize(400, 600));
    EXPECT_EQ(decode(output, true).size(), raw.size()); // no orientation left to apply
    const QColor top = raw.pixelColor(200, 100);
    const QColor bottom = raw.pixelColor(200, 500);
    EXPECT_GT(top.red(), 200);
    EXPECT_LT(top.blue(), 60);
    EXPECT_GT(bottom.blue(), 200);
    EXPECT_LT(bottom.red(), 60);
}

TEST(ImageOptimization, KeepsTheInputWhenReEncodingSavesNothing)
{
    // Flat colour compresses as well as it can already; low-quality JPEG cannot shrink.
    QImage flat(64, 64, QImage::Format_ARGB32);
    flat.fill(QColor(10, 200, 30, 128));
    const QByteArray png = test::encodeImage(flat, "png");
    EXPECT_EQ(HTMLRenderer::optimizedImage(png, optimising(2400)), png);

    // The source was written at quality 40, so encoding it again at 1.0 only makes it larger.
    const QByteArray small = test::photoJPEG(300, 200, 40);
    EXPECT_EQ(HTMLRenderer::optimizedImage(small, optimising(2400, 1.0)), small);

    // An orientation-flagged photo that cannot shrink keeps its flag.
    const QByteArray flagged = test::withExifOrientation(small, 6);
    // The flag has to survive here because the pixels are still stored sideways.
    EXPECT_EQ(HTMLRenderer::optimizedImage(flagged, optimising(2400, 1.0)), flagged);
}

TEST(ImageOptimization, PngIsReEncodedLosslessly)
{
    const QImage image = test::twoColourImage(2000, 1000);
    const QByteArray input = test::encodeImage(image, "png", 100); // stored without compression
    const QByteArray output = HTMLRenderer::optimizedImage(input, optimising(1000));
    ASSERT_LT(output.size(), input.size());
    EXPECT_TRUE(output.startsWith("\x89PNG"));
    EXPECT_EQ(decode(output).size(), QSize(1000, 500));

    const QByteArray sameSize = HTMLRenderer::optimizedImage(input, optimising(4000));
    ASSERT_LT(sameSize.size(), input.size());
    // Decoding may give another pixel format, so the result is converted before the pixels are
    // compared.
    EXPECT_EQ(decode(sameSize).convertToFormat(QImage::Format_RGB32), image); // lossless
}

TEST(ImageOptimization, OtherFormatsAndBrokenOrHugeFilesComeBackUnchanged)
{
    const QByteArray gif =
        QByteArray::fromHex("47494638396101000100800000000000ffffff21f90401000000002c00000000"
                            "010001000002024401003b");
    const QByteArray bmp = test::encodeImage(test::twoColourImage(400, 300), "bmp");
    const QByteArray photo = test::photoJPEG(600, 400);
    const struct
    {
        const char* name;
        QByteArray input;
    } cases[] = {
        {"GIF", gif},
        {"BMP", bmp},
        {"JPEG cut off inside its header", photo.left(100)},
        {"garbage", QByteArray(5000, 'x')},
        {"JPEG claiming 60000 × 60000 pixels", test::withClaimedJPEGSize(photo, 60000, 60000)},
        {"PNG claiming 20000 × 20000 pixels", test::claimedPNG(20000, 20000)},
        // Under the pixel budget but above the allocation limit once decoded.
        {"PNG claiming 12000 × 12000 pixels", test::claimedPNG(12000, 12000)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(HTMLRenderer::optimizedImage(c.input, optimising(320)), c.input);
    }
}

// Qt's readers report one image for these files, and re-encoding their first
// picture alone would be smaller: only the file's own structure tells them apart.
TEST(ImageOptimization, AnimationsAndPictureSetsComeBackByteForByte)
{
    // The two pictures differ in colour but not in size, so both can be frames of one animation.
    const QImage first = test::twoColourImage(300, 200);
    const QImage second = test::twoColourImage(300, 200, Qt::green, Qt::yellow);
    const QByteArray photo = test::photoJPEG(1200, 800, 100);
    const QByteArray other = test::photoJPEG(1200, 800, 100);
    const QByteArray still = test::storedPNG(first);
    const QByteArray animation = test::animatedPNG(first, second);
    // The control chunk after the image data does not make an animation.
    const qsizetype iend = still.size() - 12;
    const QByteArray lateControl = still.left(iend) +
                                   test::pngChunk("acTL", test::bigEndian32(2) + test::bigEndian32(0)) +
                                   still.mid(iend);
    // Single pictures must still shrink, which shows that the unchanged results come from the
    // detection and not from a failed optimisation. An index that lists just one image counts as a
    // single picture.
    const struct
    {
        const char* name;
        QByteArray input;
        bool severalPictures;
    } cases[] = {
        {"two-frame animated PNG", animation, true},
        {"multi-picture JPEG", test::multiPictureJPEG(photo, other), true},
        {"multi-picture JPEG listing three", test::multiPictureJPEG(photo, other, 3), true},
        {"still PNG", still, false},
        {"acTL after the image data", lateControl, false},
        {"picture index listing one image", test::multiPictureJPEG(photo, QByteArray(), 1), false},
        {"plain JPEG", photo, false},
    };
    ASSERT_EQ(test::decode(animation).size(), first.size()) << "the animation must read as its first frame";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MultiPictureFile::holdsSeveralPictures(c.input), c.severalPictures);
        const QByteArray output = HTMLRenderer::optimizedImage(c.input, optimising(2400));
        if (c.severalPictures)
            EXPECT_EQ(output, c.input);
        else
            EXPECT_LT(output.size(), c.input.size()) << "a single picture is still made smaller";
    }
}

TEST(ImageOptimization, DamagedPictureIndexesAreReadSafely)
{
    const QByteArray mpo = test::multiPictureJPEG(test::photoJPEG(64, 64), test::photoJPEG(64, 64));
    const QByteArray apng = test::animatedPNG(test::twoColourImage(8, 8), test::twoColourImage(8, 8));
    // Cut anywhere: the structure is read only as far as it is there.
    const qsizetype indexEnd = 4 + qFromBigEndian<quint16>(mpo.constData() + 4);
    // The animation is recognised as soon as the chunk type has been read, before any of the
    // chunk's data.
    const qsizetype controlType = apng.indexOf("acTL") + 4;
    for (qsizetype length = 0; length < std::max(indexEnd, controlType) + 8; ++length) {
        EXPECT_EQ(MultiPictureFile::isMultiPictureJPEG(QByteArrayView(mpo).first(length)), length >= indexEnd)
            << length;
        EXPECT_EQ(MultiPictureFile::isAnimatedPNG(QByteArrayView(apng).first(length)), length >= controlType)
            << length;
    }
    // Stepping over this chunk from byte 8 means adding 0xFFFFFFF0 + 12, which comes to 4 in
    // 32-bit arithmetic and would lead back into the signature.
    QByteArray hugeChunk = test::pngSignature + test::bigEndian32(0xFFFFFFF0) + "tEXt";
    EXPECT_FALSE(MultiPictureFile::isAnimatedPNG(hugeChunk));
    QByteArray badDirectory = mpo;
    // The four bytes after the little-endian header give the position of the first directory, here
    // moved far beyond the end of the file. The view has an explicit length because its last byte
    // is zero.
    const qsizetype offset = badDirectory.indexOf(QByteArrayView("II*\0", 4)) + 4;
    qToLittleEndian<quint32>(0xFFFFFF00, badDirectory.data() + offset);
    EXPECT_FALSE(MultiPictureFile::isMultiPictureJPEG(badDirectory));
}

} // namespace
} // namespace tovalen
