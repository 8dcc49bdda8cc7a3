/*
 * Pins down three value calculations of the canvas with tables of inputs and expected results:
 * colours read from text, the zoom's scale and frame for an offered width, and the scroll bars
 * chosen for an area. No widget is created. The scroll layout cases build on the zoom, whose
 * canvas width and scale decide what fits.
 */
#include "canvas/CanvasScrollLayout.h"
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
    // The first character is dropped whatever it is, and the rest is read as one hexadecimal
    // number whose low 24 bits count. So "#FFF" is 0x000FFF, not white, and "#ABC243042" keeps
    // 243042. Text that is no such number, including a sign, a space or a 0x prefix, gives white.
    for (const Case& c : {
             Case{"#2563EB", 0x2563EB}, Case{"#2563eb", 0x2563EB}, Case{"", 0xFFFFFF}, Case{"#", 0xFFFFFF},
             Case{"#12G456", 0xFFFFFF}, Case{"# 12345", 0xFFFFFF}, Case{"#-12345", 0xFFFFFF},
             Case{"#0x1234", 0xFFFFFF}, Case{"#FFF", 0x000FFF}, Case{"x243042", 0x243042},
             Case{"#ABC243042", 0x243042}, Case{"#11112222333344445", 0xFFFFFF}, // more than 64 bits
         }) {
        SCOPED_TRACE(c.text);
        const QColor color = ModelColor::fromHex(QString::fromLatin1(c.text));
        // rgb() carries alpha in its top byte, so it is masked off here and checked separately.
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
    // The canvas is 104 wider than the page, or 48 in preview: 1180 gives 1284 or 1228. An offered
    // width of 0 counts as 1, which keeps the scale above zero.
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
    // 100 / 438 is about 0.23 and is raised to the smallest factor; 219 / 438 = 0.5 is kept.
    EXPECT_DOUBLE_EQ(phonePreview.previewFactor(100), CanvasZoom::smallestPreviewFactor);
    EXPECT_DOUBLE_EQ(phonePreview.previewFactor(219), 219.0 / 438);
}

TEST(CanvasScrollLayout, ChosenFromTheWholeAreaSoThatNoScrollBarDecidesItself)
{
    // A desktop canvas 1204 wide; scroll bars 16 thick; an area 602 × 500.
    const CanvasZoom fit{1100, false, true};
    const CanvasZoom fullSize{1100, false, false};
    const QSize area(602, 500);
    const double wholeWidth = 0.5;          // 602 / 1204
    const double besideBar = 586.0 / 1204;  // about 0.487
    const struct
    {
        const char* name;
        CanvasZoom zoom;
        double canvasHeight;
        CanvasScrollLayout expected;
    } cases[] = {
        {"fits at the whole width", fit, 1000, {wholeWidth, false, false, area}},
        // Taller at the whole width (1010 × 0.5 > 500), not beside a bar (≈ 492): drawn
        // for the narrower width without the bar, which would otherwise come and go.
        {"fits only beside a bar", fit, 1010, {besideBar, false, false, area}},
        {"taller either way", fit, 1100, {besideBar, true, false, {586, 500}}},
        {"100 %: fits", fullSize, 400, {1, false, true, {602, 484}}},
        {"100 %: the horizontal bar calls for the vertical one", fullSize, 490, {1, true, true, {586, 484}}},
        {"100 %: both", fullSize, 2000, {1, true, true, {586, 484}}},
    };
    // A canvas exactly as tall as the area fits: 1000 × 0.5 = 500. At 100 % the horizontal bar
    // leaves 484 of the height, so 490 needs the vertical bar too.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CanvasScrollLayout chosen = CanvasScrollLayout::choose(c.zoom, area, 16, c.canvasHeight);
        EXPECT_DOUBLE_EQ(chosen.scale, c.expected.scale);
        EXPECT_EQ(chosen.verticalBar, c.expected.verticalBar);
        EXPECT_EQ(chosen.horizontalBar, c.expected.horizontalBar);
        EXPECT_EQ(chosen.viewport, c.expected.viewport);
    }
    // A wide area at 100 %: no horizontal bar, and a vertical one only when taller.
    const CanvasScrollLayout wide = CanvasScrollLayout::choose(fullSize, {1300, 500}, 16, 600);
    // The vertical bar leaves 1284 of 1300, still enough for the canvas's 1204.
    EXPECT_TRUE(wide.verticalBar);
    EXPECT_FALSE(wide.horizontalBar);
    EXPECT_EQ(wide.viewport, QSize(1284, 500));
}

} // namespace
} // namespace tovalen
