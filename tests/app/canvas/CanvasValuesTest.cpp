#include "widgets/ModelColor.h"
#include "canvas/CanvasZoom.h"

#include <gtest/gtest.h>

namespace tovalen {
namespace {

TEST(CanvasColor, ReadsTheModelsColourTexts)
{
    struct Case
    {
        const char* text;
        QRgb expected;
    };
    for (const Case& c : {
             Case{"#2563EB", 0x2563EB}, Case{"#2563eb", 0x2563EB}, Case{"", 0xFFFFFF}, Case{"#", 0xFFFFFF},
             Case{"#12G456", 0xFFFFFF}, Case{"# 12345", 0xFFFFFF}, Case{"#-12345", 0xFFFFFF},
             Case{"#0x1234", 0xFFFFFF}, Case{"#FFF", 0x000FFF}, Case{"x243042", 0x243042},
             Case{"#ABC243042", 0x243042}, Case{"#11112222333344445", 0xFFFFFF}, // more than 64 bits
         }) {
        SCOPED_TRACE(c.text);
        const QColor color = ModelColor::fromHex(QString::fromLatin1(c.text));
        EXPECT_EQ(color.rgb() & 0xFFFFFF, c.expected);
        EXPECT_EQ(color.alpha(), 255);
    }
}

TEST(CanvasZoom, ScaleAndFrameForTheOfferedWidth)
{
    struct Case
    {
        const char* name;
        CanvasZoom zoom;
        double offered;
        double canvasWidth;
        double scale;
        double frame;
    };
    const QList<Case> cases = {
        {"fit shrinks the desktop page", {1180, false, true}, 1000, 1284, 1000.0 / 1284, 1284},
        {"fit never enlarges", {1180, false, true}, 2000, 1284, 1, 1284},
        {"100% keeps full size in a narrow column", {1180, false, false}, 1000, 1284, 1, 1000},
        {"100% in a wide column", {1180, false, false}, 2000, 1284, 1, 1284},
        {"preview surround", {1180, true, true}, 1000, 1228, 1000.0 / 1228, 1228},
        {"offered width below one", {390, false, true}, 0, 494, 1.0 / 494, 494},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(c.zoom.canvasWidth(), c.canvasWidth);
        EXPECT_DOUBLE_EQ(c.zoom.scale(c.offered), c.scale);
        EXPECT_DOUBLE_EQ(c.zoom.frameWidth(c.offered), c.frame);
    }
    const CanvasZoom phonePreview{390, true, true};
    EXPECT_DOUBLE_EQ(phonePreview.previewFactor(100), CanvasZoom::smallestPreviewFactor);
    EXPECT_DOUBLE_EQ(phonePreview.previewFactor(219), 219.0 / 438);
}

} // namespace
} // namespace tovalen
