/*
 * Checks the two size lines of the image view: the picture's own pixel size, read from the encoded
 * bytes, and its size on the canvas, passed in by the caller. Each call to showImage() replaces
 * what the view shows, so one view serves all rows of the table. The second test counts the header
 * reads to prove that a picture is not read again when only its canvas size changes.
 */
#include "inspector/ImageDimensions.h"
#include "WidgetTestSupport.h"
#include "model/MediaAsset.h"

#include "../../kit/render/TestImages.h"

#include <QLabel>
#include <gtest/gtest.h>

namespace tovalen::test {
namespace {

class ImageDimensionsTest : public testing::Test
{
protected:
    QtWarningGuard warnings;
    ImageDimensions view;
};

TEST_F(ImageDimensionsTest, ShowsTheUprightPixelSizeFromTheHeaderAndTheRoundedCanvasSize)
{
    // The picture really has 40 × 30 pixels but claims 4000 × 3000, so the expected text can only
    // come from the header and not from decoded pixels.
    const QByteArray stored = withClaimedJPEGSize(photoJPEG(40, 30), 4000, 3000);
    // Orientation 6 swaps the sides to 3000 × 4000, while 3 is a half turn and keeps them. Canvas
    // sizes are rounded, 612.5 to 613 and 0.49 to 0, and 1e300 is cut to a value that fits a
    // 64-bit integer. An empty text means that the line is hidden.
    const struct
    {
        const char* name;
        QByteArray bytes;
        QString extension;
        std::optional<QSizeF> displayed;
        QString original, canvas;
    } cases[] = {
        {"turned by a quarter", withExifOrientation(stored, 6), "jpg", QSizeF(612.5, 408.4),
         "Original: 3000 × 4000 pixels", "Canvas (Tablet): 613 × 408 px"},
        {"upright", withExifOrientation(stored, 3), "jpg", std::nullopt, "Original: 4000 × 3000 pixels", ""},
        {"a PNG", encodeImage(twoColourImage(7, 5), "png"), "png", QSizeF(0.49, 1e300),
         "Original: 7 × 5 pixels", "Canvas (Tablet): 0 × 9000000000000000000 px"},
        {"no picture", "not an image", "png", QSizeF(10, 10), "", "Canvas (Tablet): 10 × 10 px"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        view.showImage(MediaAsset(row.bytes, row.extension), row.displayed, QStringLiteral("Tablet"));
        EXPECT_EQ(view.originalLine()->isVisibleTo(&view), !row.original.isEmpty());
        if (!row.original.isEmpty()) {
            EXPECT_EQ(view.originalLine()->text(), row.original);
        }
        EXPECT_EQ(view.canvasLine()->isVisibleTo(&view), !row.canvas.isEmpty());
        if (!row.canvas.isEmpty()) {
            EXPECT_EQ(view.canvasLine()->text(), row.canvas);
        }
        EXPECT_EQ(view.note()->text(),
                  "Canvas dimensions are before Fit zoom. The original image is unchanged.");
        EXPECT_TRUE(view.originalLine()->textInteractionFlags().testFlag(Qt::TextSelectableByMouse));
    }
}

TEST_F(ImageDimensionsTest, ReadsEachPicturesHeaderOnce)
{
    const MediaAsset first(encodeImage(twoColourImage(8, 4), "png"), "png");
    const MediaAsset second(encodeImage(twoColourImage(9, 4), "png"), "png");
    view.showImage(first, QSizeF(1, 1), "Desktop");
    // Same picture with another size and device name: the canvas line must change while the read
    // count stays at 1.
    view.showImage(first, QSizeF(2, 2), "Phone");
    EXPECT_EQ(view.headerReads(), 1);
    EXPECT_EQ(view.canvasLine()->text(), "Canvas (Phone): 2 × 2 px");
    view.showImage(second, std::nullopt, "Desktop");
    EXPECT_EQ(view.headerReads(), 2);
    EXPECT_EQ(view.originalLine()->text(), "Original: 9 × 4 pixels");
}

} // namespace
} // namespace tovalen::test
