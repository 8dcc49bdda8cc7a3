/*
 * Checks that decoding into reused memory changes nothing but where the pixels lie: images and
 * optimised files have to equal those made without a buffer. A buffer hands out images over one
 * block of memory, so the next image overwrites the pixels of the last, and each result has to be
 * compared before the buffer is used again. The last test covers the pool that lends buffers to
 * tasks.
 */
#include "render/HTMLRendererImages.h"
#include "render/ImageDecodeBuffer.h"
#include "render/ImageDecodeBufferPool.h"
#include "render/ImageDecoding.h"

#include "TestImages.h"

#include <QBuffer>
#include <gtest/gtest.h>

#include <set>

namespace tovalen {
namespace {

// The bytes are taken by value because QBuffer works on the array it is given and needs one it may
// modify. With a buffer, the returned image can lie in that buffer's memory, so it is good only
// until the next decode into it.
std::optional<QImage> decodedUpright(QByteArray bytes, int maximumSide, ImageDecodeBuffer* buffer)
{
    QBuffer device(&bytes);
    device.open(QIODevice::ReadOnly);
    if (buffer)
        return ImageDecoding::readUpright(&device, maximumSide, *buffer);
    return ImageDecoding::readUpright(&device, maximumSide);
}

// One buffer through images of every size, form and orientation, each decoded twice
// so that the buffer always holds another image's pixels first: the pixels must be
// those of a decode without a buffer.
TEST(ImageDecodeBuffer, DecodingIntoABufferGivesTheSamePixelsAsWithout)
{
    const QImage grey =
        test::twoColourImage(1200, 900, Qt::white, Qt::black).convertToFormat(QImage::Format_Grayscale8);
    const QByteArray colour = test::photoJPEG(3000, 2000);
    // In the first two cases JPEG's scaling by eighths leaves an image just above the limit for
    // the smooth step: 3000 × 7/8 = 2625 for 2400, where 6/8 would give only 2250, and 3000 × 1/8
    // = 375 for 320.
    const struct
    {
        const char* name;
        QByteArray bytes;
        int maximumSide;
    } cases[] = {
        {"colour, scaled by 7/8 and then smoothly", colour, 2400},
        {"colour, scaled by 1/8 and then smoothly", colour, 320},
        {"colour, odd sizes", test::photoJPEG(1001, 667), 333},
        {"colour, not scaled", test::photoJPEG(800, 600), 2400},
        {"grey", test::encodeImage(grey, "jpeg", 90), 500},
        {"grey, not scaled", test::encodeImage(grey, "jpeg", 90), 1200},
        {"progressive", test::encodeImage(test::twoColourImage(1600, 1200), "jpeg", 85, true), 700},
        {"turned by EXIF", test::withExifOrientation(test::photoJPEG(1200, 800), 6), 500},
        {"PNG", test::encodeImage(test::twoColourImage(600, 400), "png"), 300},
    };
    ImageDecodeBuffer buffer;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.bytes.isEmpty());
        const std::optional<QImage> reference = decodedUpright(c.bytes, c.maximumSide, nullptr);
        ASSERT_TRUE(reference.has_value());
        for (int round = 0; round < 2; ++round) {
            const std::optional<QImage> buffered = decodedUpright(c.bytes, c.maximumSide, &buffer);
            ASSERT_TRUE(buffered.has_value());
            // Compared before the pixels so that a wrong format shows up as such in the output.
            EXPECT_EQ(buffered->format(), reference->format());
            EXPECT_EQ(*buffered, *reference);
        }
    }
}

// What an export writes: photos of several sizes optimised one after another through
// one buffer, as a worker does, give the bytes of optimising each on its own.
TEST(ImageDecodeBuffer, OptimisingThroughABufferGivesTheSameBytesAsWithout)
{
    const ImageExportOptions options(true, 700, 0.8);
    // The sizes shrink, change from landscape to portrait and grow again, so the buffer meets
    // leftovers both larger and smaller than the next photo.
    const QByteArray photos[] = {test::photoJPEG(2000, 1500), test::photoJPEG(900, 1300, 90),
                                 test::photoJPEG(640, 480), test::photoJPEG(2000, 1500, 80)};
    ImageDecodeBuffer buffer;
    for (const QByteArray& photo : photos) {
        const QByteArray alone = HTMLRenderer::optimizedImage(photo, options);
        // Makes sure that the photo was really optimised; if it came back unchanged, the
        // comparison below would prove nothing.
        ASSERT_LT(alone.size(), photo.size());
        EXPECT_EQ(HTMLRenderer::optimizedImage(photo, options, buffer), alone);
    }
}

TEST(ImageDecodeBuffer, AJPEGThatNeedsNoScalingIsDecodedIntoTheBuffer)
{
    ImageDecodeBuffer buffer;
    const std::optional<QImage> image = decodedUpright(test::photoJPEG(800, 600), 2400, &buffer);
    ASSERT_TRUE(image.has_value());
    // A 1 × 1 image fits in the memory already held, so asking for it reveals where that memory
    // starts without making it grow. constBits() matters here: bits() could detach the image and
    // give the address of a copy.
    EXPECT_EQ(image->constBits(), buffer.imageOver(QSize(1, 1), QImage::Format_RGB32).constBits());
}

TEST(ImageDecodeBuffer, MemoryIsKeptForSmallerImagesAndGrowsForLarger)
{
    ImageDecodeBuffer buffer;
    const QImage first = buffer.imageOver(QSize(300, 200), QImage::Format_RGB32);
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(first.size(), QSize(300, 200));
    EXPECT_EQ(first.bytesPerLine(), QImage(300, 200, QImage::Format_RGB32).bytesPerLine());
    const uchar* memory = first.constBits();
    const QImage smaller = buffer.imageOver(QSize(101, 50), QImage::Format_Grayscale8);
    EXPECT_EQ(smaller.constBits(), memory);
    // Lines are padded to 4 bytes as in an ordinary QImage: 101 grey pixels take 104 bytes.
    EXPECT_EQ(smaller.bytesPerLine(), QImage(101, 50, QImage::Format_Grayscale8).bytesPerLine());
    // 300 × 200 × 4 = 240000 bytes, unchanged by the smaller image, which needs only 104 × 50 =
    // 5200.
    EXPECT_EQ(buffer.capacity(), 300u * 200u * 4u);
    // This needs 480000 bytes, more than is held, so the memory may move; the earlier images are
    // not read after this point.
    const QImage larger = buffer.imageOver(QSize(400, 300), QImage::Format_RGB32);
    EXPECT_EQ(larger.size(), QSize(400, 300));
    EXPECT_GE(buffer.capacity(), 400u * 300u * 4u);
    EXPECT_TRUE(buffer.imageOver(QSize(0, 10), QImage::Format_RGB32).isNull());
}

// Buffers given back serve the later tasks: no more are made than tasks ran at once.
TEST(ImageDecodeBufferPool, TasksAtOnceHoldBuffersOfTheirOwnAndLaterTasksReuseThem)
{
    ImageDecodeBufferPool pool;
    std::set<const ImageDecodeBuffer*> made;
    {
        ImageDecodeBufferPool::Loan one = pool.borrow();
        ImageDecodeBufferPool::Loan two = pool.borrow();
        // Only the addresses are kept, to be compared later. Both loans end with this block, which
        // gives their buffers back.
        made = {&one.buffer(), &two.buffer()};
    }
    ASSERT_EQ(made.size(), 2u);
    for (int task = 0; task < 3; ++task) {
        ImageDecodeBufferPool::Loan one = pool.borrow();
        ImageDecodeBufferPool::Loan two = pool.borrow();
        // Compared as sets, since the pool may hand the two buffers out in either order.
        EXPECT_EQ((std::set<const ImageDecodeBuffer*>{&one.buffer(), &two.buffer()}), made);
    }
}

} // namespace
} // namespace tovalen
