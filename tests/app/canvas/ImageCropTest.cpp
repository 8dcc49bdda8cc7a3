/*
 * Checks how a framed picture is placed, how a drag moves it within its frame, and how the result
 * is stored as a crop position. Two tests feed plain numbers to the arithmetic. The canvas tests
 * build a page around a picture of four coloured quadrants, send mouse events to the viewport and
 * compare the item's draft, the pixels of a screenshot and the stored component. A drag lives in
 * the item's draft until the button is released, and the release then writes it to the site as a
 * single undo step. The last test commits a crop without any mouse, to a site that holds the same
 * image on two pages.
 */
#include "CanvasTestSupport.h"
#include "PictureFixtures.h"
#include "widgets/ModelColor.h"
#include "canvas/ComponentCellItem.h"
#include "canvas/CropDrag.h"
#include "canvas/FramedImageItem.h"
#include "canvas/ImageCropCommit.h"
#include "canvas/PicturePlacement.h"

#include <QAccessible>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QWindow>
#include <cmath>
#include <gtest/gtest.h>

namespace tovalen {
namespace {

using namespace test;

TEST(PicturePlacement, CoverAndContainScaleAndPlaceThePicture)
{
    using Fit = PicturePlacement::Fit;
    struct Case
    {
        // The position is a fraction from 0 to 1 per axis, and `overflow` is how far the scaled
        // picture exceeds the frame, 0 on an axis where it does not. `placed` is in the frame's
        // coordinates, so a negative left edge means that part of the picture is hidden on the
        // left.
        const char* name;
        QSizeF frame, picture;
        Fit fit;
        QPointF position;
        double scale;
        QSizeF overflow;
        QRectF placed;
    };
    // Cover takes the larger of the two ratios: for 400 × 200 in 100 × 100 that is 0.5 over 0.25,
    // so the picture is drawn 200 × 100 and position 1 shifts it left by the whole overflow of
    // 100. Contain takes the smaller ratio and the position shares out the spare room instead: the
    // picture drawn 100 × 50 leaves 50 free, and half of that gives a top of 25. The tall one is
    // drawn 25 wide, and position 1 puts all 75 spare points on its left.
    for (const Case& c : {
             // A 400 × 200 picture in a square frame of 100: half size, 100 too wide.
             Case{"cover at the left edge",
                  {100, 100},
                  {400, 200},
                  Fit::Cover,
                  {0, 0},
                  0.5,
                  {100, 0},
                  {0, 0, 200, 100}},
             Case{"cover at the right edge",
                  {100, 100},
                  {400, 200},
                  Fit::Cover,
                  {1, 0},
                  0.5,
                  {100, 0},
                  {-100, 0, 200, 100}},
             Case{"y has no effect without vertical overflow",
                  {100, 100},
                  {400, 200},
                  Fit::Cover,
                  {1, 1},
                  0.5,
                  {100, 0},
                  {-100, 0, 200, 100}},
             Case{"cover of a tall picture",
                  {100, 100},
                  {100, 300},
                  Fit::Cover,
                  {0, 0.5},
                  1,
                  {0, 200},
                  {0, -100, 100, 300}},
             Case{"contain is centred",
                  {100, 100},
                  {400, 200},
                  Fit::Contain,
                  {0.5, 0.5},
                  0.25,
                  {0, 0},
                  {0, 25, 100, 50}},
             Case{"contain of a tall picture at its crop position",
                  {100, 100},
                  {100, 400},
                  Fit::Contain,
                  {1, 0},
                  0.25,
                  {0, 0},
                  {75, 0, 25, 100}},
         }) {
        SCOPED_TRACE(c.name);
        const PicturePlacement placement{c.frame, c.picture, c.fit};
        EXPECT_DOUBLE_EQ(placement.scale(), c.scale);
        // QSizeF and QRectF compare approximately in Qt, so rounding in the last digits does not
        // fail these two lines.
        EXPECT_EQ(placement.overflow(), c.overflow);
        EXPECT_EQ(placement.pictureRect(c.position), c.placed);
    }
}

// The new position is the origin minus the translation divided by the overflow, held between 0 and
// 1. From 1, a move of 50 over an overflow of 100 gives 1 - 0.5 = 0.5, and a move of 300 gives -2,
// which becomes 0. The sign is reversed because a picture that moves right uncovers more of its
// left side.
TEST(CropDrag, ThePictureFollowsThePointerWithinItsOverflow)
{
    struct Case
    {
        const char* name;
        // `origin` is where the drag starts and `stored` is the value to keep on an axis that has
        // no room to move. The case with an overflow of 0.5 gives them different values, so its
        // result shows that the stored one is returned.
        QPointF origin, stored;
        QSizeF overflow;
        QPointF translation;
        QPointF expected;
    };
    // Dividing or clamping would carry a NaN through to the result, so the last case expects it to
    // be replaced by 0.5 even though the stored value is 0.
    const double nan = std::nan("");
    for (const Case& c : {
             Case{"50 to the right of the right edge", {1, 0.5}, {1, 0.5}, {100, 0}, {50, 0}, {0.5, 0.5}},
             Case{"300 to the right is clamped", {1, 0.5}, {1, 0.5}, {100, 0}, {300, 0}, {0, 0.5}},
             Case{"the whole overflow to the left", {0, 0}, {0, 0}, {100, 0}, {-100, 0}, {1, 0}},
             Case{"vertical drags move y", {0.5, 0.5}, {0.5, 0.5}, {0, 40}, {0, 10}, {0.5, 0.25}},
             Case{"an overflow of 0.5 keeps the stored value",
                  {0.2, 0.2},
                  {0.7, 0.9},
                  {0.5, 0.5},
                  {40, 40},
                  {0.7, 0.9}},
             Case{"an overflow just above 0.5 is dragged",
                  {0.5, 0.5},
                  {0.5, 0.5},
                  {0.6, 0},
                  {0.3, 9},
                  {0, 0.5}},
             Case{"a position that is not a number becomes the middle",
                  {nan, 0},
                  {0, 0},
                  {10, 10},
                  {0, 0},
                  {0.5, 0}},
         }) {
        SCOPED_TRACE(c.name);
        const CropDrag drag{c.origin, c.stored, c.overflow};
        const QPointF moved = drag.position(c.translation);
        EXPECT_DOUBLE_EQ(moved.x(), c.expected.x());
        EXPECT_DOUBLE_EQ(moved.y(), c.expected.y());
    }
    // A drag starts at a straight-line distance of 2. The step (1, 1) is about 1.41 long and does
    // not count, although its parts add up to 2. The step (1.5, 1.5) is about 2.12 long and does,
    // although neither part reaches 2.
    EXPECT_FALSE(CropDrag::started({1.9, 0}));
    EXPECT_FALSE(CropDrag::started({1, 1}));
    EXPECT_TRUE(CropDrag::started({0, -2}));
    EXPECT_TRUE(CropDrag::started({1.5, 1.5}));
}

// One page with one image in a square frame, of a 400 × 200 picture in four
// quadrants: at crop 1 its right half shows, blue above yellow.
struct CropSite
{
    Website site;
    QUuid section, image;

    // Passing `std::nullopt` as the frame leaves the picture unframed, which the drag source test
    // needs for its case of an original picture.
    explicit CropSite(double cropX = 1, std::optional<QString> frame = QStringLiteral("square"))
    {
        const MediaAsset asset(quadrantPng(400, 200), QStringLiteral("png"));
        site.assets.insert(asset.id(), asset);
        Section band;
        Component picture(ComponentKind::Image);
        picture.assetID = asset.id();
        picture.imageFrame = frame;
        picture.imageWidthPercent = 40;
        picture.cropX = cropX;
        // A square frame shows the full height of a 400 × 200 picture, so this value does not
        // affect what is drawn. It differs from the middle, so a drag that wrongly rewrote y would
        // show in the stored component.
        picture.cropY = 0.25;
        band.components = {picture};
        site.pages[0].sections = {band};
        // The identifiers are kept because the tests select the section and the image by them. The
        // copies stored in the site carry the same ones.
        section = band.id;
        image = picture.id;
    }
};

// The drag tests run at both scales. At Fit the canvas is drawn smaller than 100 %, so a distance
// in viewport pixels is not the same number of item points, and code that mixes up the two passes
// at FullSize alone.
enum class Zoom
{
    Fit,
    FullSize
};

// The crop site on a real canvas at Fit in a narrow window or at 100 % in a wide
// one, with the image selected and its crop being adjusted.
class CropHarness
{
public:
    // The parameter hides the member of the same name and has been moved from by the time the
    // canvas is built, so the site has to be read through `this->fixture`. The three identifiers
    // set in the body put the image into crop mode before a test begins.
    CropHarness(Zoom zoom, CropSite fixture = CropSite())
        : fixture(std::move(fixture)),
          harness(this->fixture.site, zoom == Zoom::Fit ? QSize(760, 700) : QSize(1400, 900))
    {
        harness.state().setFitCanvas(zoom == Zoom::Fit);
        harness.state().setSectionID(this->fixture.section);
        harness.state().setComponentID(this->fixture.image);
        harness.state().setAdjustingCropID(this->fixture.image);
    }

    // The crop site has one section with one component, so the first cell of the first band is the
    // image. `item()` relies on that, as it dereferences the cell's framed image without a check.
    ComponentCellItem& cell() const { return *harness.page().bands().at(0)->cells().at(0); }
    FramedImageItem& item() const { return *cell().framedImage(); }
    QSizeF frame() const { return item().boundingRect().size(); }
    // The result is rounded to whole pixels, so converting back with `itemAt` need not return the
    // same point. Tests that need an exact distance therefore measure it between two viewport
    // points that went through `itemAt`.
    QPoint viewportAt(QPointF itemPoint) const
    {
        return harness.canvas->mapFromScene(item().mapToScene(itemPoint));
    }
    QPointF itemAt(QPoint viewportPoint) const
    {
        return item().mapFromScene(harness.canvas->mapToScene(viewportPoint));
    }
    QColor pixelAtItem(const QImage& shot, QPointF itemPoint) const
    {
        // Viewport positions are in logical pixels and the screenshot is in physical ones. At a
        // device pixel ratio of 2, the viewport point (30, 40) is read at (60, 80).
        return shot.pixelColor(viewportAt(itemPoint) * shot.devicePixelRatio());
    }
    // The first viewport column left to right along the frame's upper half, inside
    // the crop border, that shows the picture's right half; the frame's right edge
    // when none does.
    int firstBlueColumn(const QImage& shot) const
    {
        // A quarter of the way down lies in the upper half of the picture, because the square
        // frame shows its full height. The scan starts one point past the border so that the
        // orange line is not part of it.
        const QPoint left = viewportAt({FramedImageItem::borderWidth + 1, frame().height() / 4});
        const QPoint right = viewportAt({frame().width() - 1, frame().height() / 4});
        for (int x = left.x(); x <= right.x(); ++x) {
            if (nearColour(shot.pixelColor(x, left.y()), quadrantTopRight, 60))
                return x;
        }
        return right.x();
    }
    void press(QPoint at) const { QTest::mousePress(harness.canvas->viewport(), Qt::LeftButton, {}, at); }
    void move(QPoint to) const { QTest::mouseMove(harness.canvas->viewport(), to); }
    void release(QPoint at) const { QTest::mouseRelease(harness.canvas->viewport(), Qt::LeftButton, {}, at); }
    // Reads the component in the site, not the item on the canvas. A draft therefore does not
    // appear here until the release has committed it.
    const Component& stored() const { return harness.site().pages[0].sections[0].components[0]; }

    // Has to stay declared before `harness`: members are initialised in declaration order, and the
    // canvas is built from this fixture's site.
    CropSite fixture;
    CanvasHarness harness;
};

class FramedImageDrag : public ::testing::TestWithParam<Zoom>
{
protected:
    QtWarningGuard guard;
};

// The generator names the runs after their zoom instead of a bare index. GoogleTest accepts only
// letters, digits and underscores in such names.
INSTANTIATE_TEST_SUITE_P(Zooms, FramedImageDrag, ::testing::Values(Zoom::Fit, Zoom::FullSize),
                         [](const auto& info) { return info.param == Zoom::Fit ? "Fit" : "FullSize"; });

// Follows one drag through press, move, release and undo. At each stage the draft, the pixels and
// the stored value are compared, because the draft should be visible at once while the site stays
// as it was until the release.
TEST_P(FramedImageDrag, ThePictureFollowsThePointerAndReleaseCommitsOneUndoStep)
{
    CropHarness crop(GetParam());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(crop.harness.canvas.get()));
    const double scale = crop.harness.canvas->zoomScale();
    EXPECT_EQ(scale < 1, GetParam() == Zoom::Fit);
    // The picture is drawn twice as wide as the square frame, so its horizontal overflow equals
    // the frame's width. That is why a translation divided by `width` gives the change in position
    // further down.
    const double width = crop.frame().width();
    ASSERT_NEAR(crop.frame().height(), width, 0.01);
    // At crop 1 the picture's middle lies on the frame's left edge.
    const QImage before = crop.harness.shot();
    const int frameLeft = crop.viewportAt({0, 0}).x();
    EXPECT_EQ(crop.firstBlueColumn(before), crop.viewportAt({FramedImageItem::borderWidth + 1, 0}).x());
    EXPECT_TRUE(nearColour(crop.pixelAtItem(before, {width * 0.3, width * 0.25}), quadrantTopRight));
    EXPECT_TRUE(nearColour(crop.pixelAtItem(before, {width * 0.3, width * 0.75}), quadrantBottomRight));

    const QPoint pressAt = crop.viewportAt({width * 0.3, width * 0.5});
    crop.press(pressAt);
    // Diagonally: the frame has no vertical overflow, so y keeps its stored value.
    const QPoint moveBy(int(std::lround(width * scale * 0.4)), 12);
    // Two moves are sent on purpose: the draft has to follow the distance from the press. Adding
    // up the moves would count the first half twice.
    crop.move(pressAt + moveBy / 2);
    crop.move(pressAt + moveBy);
    // Taken from the rounded pixels that the mouse events carry and not from the intended 40 %,
    // otherwise the tolerance of 1e-9 below could not hold.
    const QPointF translation = crop.itemAt(pressAt + moveBy) - crop.itemAt(pressAt);
    ASSERT_TRUE(crop.item().draft().has_value());
    EXPECT_NEAR(crop.item().draft()->x(), 1 - translation.x() / width, 1e-9);
    EXPECT_DOUBLE_EQ(crop.item().draft()->y(), 0.25);
    // The draft is drawn at once: the picture's middle moved with the pointer on screen.
    const QImage during = crop.harness.shot();
    // Setting this variable to a path prefix keeps the picture taken during the drag, with one
    // file per zoom. When it is unset or empty nothing is saved, and the checks are the same
    // either way.
    if (const QString saveTo = qEnvironmentVariable("TOVALEN_CROP_SHOTS"); !saveTo.isEmpty())
        during.save(saveTo + (GetParam() == Zoom::Fit ? "-fit.png" : "-full.png"));
    EXPECT_NEAR(crop.firstBlueColumn(during), frameLeft + moveBy.x(), 1);
    EXPECT_TRUE(nearColour(crop.pixelAtItem(during, {2, width * 0.25}), quadrantTopLeft));
    // Nothing is written while the drag is under way.
    EXPECT_DOUBLE_EQ(crop.stored().effectiveCropX(), 1);

    const qsizetype steps = crop.harness.undoSteps();
    // Takes away the calls recorded so far, so that the next list holds just what the release
    // causes. The comparison also fixes their order: editing ends before the site is written.
    crop.harness.takeCalls();
    crop.release(pressAt + moveBy);
    EXPECT_EQ(crop.harness.takeCalls(), QStringList({"endEditing", "write"}));
    EXPECT_EQ(crop.harness.undoSteps(), steps + 1);
    EXPECT_NEAR(crop.stored().effectiveCropX(), 1 - translation.x() / width, 1e-9);
    EXPECT_DOUBLE_EQ(crop.stored().effectiveCropY(), 0.25);
    EXPECT_FALSE(crop.item().draft().has_value());
    // Adjusting stays on, and the committed position is what shows now.
    EXPECT_EQ(crop.harness.state().adjustingCropID(), crop.fixture.image);
    EXPECT_TRUE(crop.item().isAdjusting());
    EXPECT_NEAR(crop.firstBlueColumn(crop.harness.shot()), frameLeft + moveBy.x(), 1);

    // One undo has to bring back the crop from before the press, on the canvas as well as in the
    // site.
    crop.harness.document.undo();
    EXPECT_DOUBLE_EQ(crop.stored().effectiveCropX(), 1);
    EXPECT_TRUE(
        nearColour(crop.pixelAtItem(crop.harness.shot(), {width * 0.1, width * 0.25}), quadrantTopRight));
}

TEST_P(FramedImageDrag, DraggingByTheWholeOverflowShowsTheOtherEdge)
{
    CropHarness crop(GetParam());
    const double width = crop.frame().width();
    const QPoint pressAt = crop.viewportAt({2, width / 2});
    crop.press(pressAt);
    // Further than the overflow: the position stops at the left edge.
    crop.move(crop.viewportAt({width + 2, width / 2}) + QPoint(3, 0));
    crop.release(crop.viewportAt({width + 2, width / 2}) + QPoint(3, 0));
    EXPECT_DOUBLE_EQ(crop.stored().effectiveCropX(), 0);
    // At position 0 the frame shows exactly the left half of the picture. Even a point at 90 % of
    // the frame's width must then have a colour from the left quadrants.
    const QImage shot = crop.harness.shot();
    EXPECT_TRUE(nearColour(crop.pixelAtItem(shot, {width * 0.9, width * 0.25}), quadrantTopLeft));
    EXPECT_TRUE(nearColour(crop.pixelAtItem(shot, {width * 0.9, width * 0.75}), quadrantBottomLeft));
}

TEST_P(FramedImageDrag, AMoveUnderTwoItemPointsStartsNothing)
{
    // At Fit one screen pixel is more than one item point: a diagonal step of one
    // pixel each way is under 2 on screen but over 2 in the item.
    struct Case
    {
        // The step is in viewport pixels, while the limit of 2 applies in item points, so the same
        // step can have different outcomes at the two zooms.
        QPoint step;
        bool startsAtFit, startsAtFullSize;
    };
    // The Fit column holds for a scale above 0.5 and up to about 0.707. One pixel is then 1 /
    // scale, less than 2 points, while the diagonal of 1.41 pixels becomes 2 points or more. A
    // different window width or page width in the harness can move the scale out of that range and
    // upset this table.
    for (const Case& c : {Case{{1, 0}, false, false}, Case{{1, 1}, true, false}, Case{{2, 0}, true, true}}) {
        SCOPED_TRACE(testing::Message() << c.step.x() << "," << c.step.y());
        CropHarness crop(GetParam());
        const double width = crop.frame().width();
        const QPoint pressAt = crop.viewportAt({width / 2, width / 2});
        const qsizetype steps = crop.harness.undoSteps();
        crop.press(pressAt);
        crop.move(pressAt + c.step);
        const bool starts = GetParam() == Zoom::Fit ? c.startsAtFit : c.startsAtFullSize;
        EXPECT_EQ(crop.item().draft().has_value(), starts);
        crop.harness.takeCalls();
        crop.release(pressAt + c.step);
        // A press and release that never became a drag must leave no empty undo step behind.
        EXPECT_EQ(crop.harness.undoSteps(), steps + (starts ? 1 : 0));
        EXPECT_EQ(crop.harness.takeCalls().contains("write"), starts);
    }
}

TEST_P(FramedImageDrag, TurningAdjustingOffMidDragDiscardsTheDraft)
{
    CropHarness crop(GetParam());
    const double width = crop.frame().width();
    // At crop 1 this point shows the right half of the picture. Moving the picture 60 pixels to
    // the right brings its left half over the point, so the colour here tells whether a draft is
    // being drawn.
    const QPointF nearLeftEdge(width * 0.05, width * 0.25);
    const QPoint pressAt = crop.viewportAt({width / 4, width / 2});
    crop.press(pressAt);
    crop.move(pressAt + QPoint(60, 0));
    ASSERT_TRUE(crop.item().draft().has_value());
    EXPECT_TRUE(nearColour(crop.pixelAtItem(crop.harness.shot(), nearLeftEdge), quadrantTopLeft));
    crop.harness.state().setAdjustingCropID(std::nullopt);
    EXPECT_FALSE(crop.item().draft().has_value());
    EXPECT_TRUE(nearColour(crop.pixelAtItem(crop.harness.shot(), nearLeftEdge), quadrantTopRight));
    // The mouse button is still down after crop mode has ended. Neither this move nor the release
    // may revive the drag, which is why the calls and undo steps are compared across the release.
    crop.move(pressAt + QPoint(70, 0));
    const qsizetype steps = crop.harness.undoSteps();
    crop.harness.takeCalls();
    crop.release(pressAt + QPoint(70, 0));
    EXPECT_TRUE(crop.harness.takeCalls().isEmpty());
    EXPECT_EQ(crop.harness.undoSteps(), steps);
    EXPECT_DOUBLE_EQ(crop.stored().effectiveCropX(), 1);
}

TEST(FramedImage, TheOrangeBorderLiesInsideTheFrameWhileAdjusting)
{
    QtWarningGuard guard;
    CropHarness crop(Zoom::FullSize);
    const QSizeF frame = crop.frame();
    const QColor orange(0xFF, 0x95, 0x00);
    const QColor sectionColour =
        ModelColor::fromHex(crop.harness.site().sectionBackground(crop.harness.site().pages[0].sections[0]));
    // Four points in order: 1 point inside the left edge, 1 point inside the bottom edge, 4 points
    // in from the left and so past the border, and 2 points outside the frame. The last must keep
    // the section's colour, which shows that the border does not spread outwards.
    const auto probe = [&](const QImage& shot) {
        return std::array<QColor, 4>{crop.pixelAtItem(shot, {1, frame.height() / 3}),
                                     crop.pixelAtItem(shot, {frame.width() / 3, frame.height() - 1}),
                                     crop.pixelAtItem(shot, {4, frame.height() / 3}),
                                     crop.pixelAtItem(shot, {-2, frame.height() / 3})};
    };
    const auto adjusting = probe(crop.harness.shot());
    EXPECT_TRUE(nearColour(adjusting[0], orange, 10)) << adjusting[0].name().toStdString();
    EXPECT_TRUE(nearColour(adjusting[1], orange, 10)) << adjusting[1].name().toStdString();
    EXPECT_TRUE(nearColour(adjusting[2], quadrantTopRight)) << adjusting[2].name().toStdString();
    EXPECT_TRUE(nearColour(adjusting[3], sectionColour)) << adjusting[3].name().toStdString();
    crop.harness.state().setAdjustingCropID(std::nullopt);
    // Without crop mode the picture reaches the frame's edges, so the two points that were orange
    // now show its right quadrants.
    const auto resting = probe(crop.harness.shot());
    EXPECT_TRUE(nearColour(resting[0], quadrantTopRight)) << resting[0].name().toStdString();
    EXPECT_TRUE(nearColour(resting[1], quadrantBottomRight)) << resting[1].name().toStdString();
}

TEST(FramedImage, ThePictureIsNamedByTheComponentsText)
{
    QtWarningGuard guard;
    CropSite fixture;
    // The component's content serves as the accessible name of the picture, so a screen reader has
    // something to announce for it.
    fixture.site.pages[0].sections[0].components[0].content = QStringLiteral("Harbour at dawn");
    CropHarness crop(Zoom::FullSize, fixture);
    QAccessibleInterface* picture = QAccessible::queryAccessibleInterface(&crop.item());
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->role(), QAccessible::Graphic);
    EXPECT_EQ(picture->text(QAccessible::Name), "Harbour at dawn");
    QAccessibleInterface* cell = QAccessible::queryAccessibleInterface(&crop.cell());
    ASSERT_NE(cell, nullptr);
    // The selected component's grip comes first, at its top left, then the picture.
    ASSERT_EQ(cell->childCount(), 2);
    EXPECT_EQ(cell->child(0)->text(QAccessible::Name), "Drag component");
    EXPECT_EQ(cell->indexOfChild(picture), 1);
}

TEST(FramedImage, APressOnAPictureAtRestSelectsTheComponent)
{
    QtWarningGuard guard;
    CropHarness crop(Zoom::FullSize);
    // Clearing the selected component also ends crop mode, which the assertion below confirms.
    // Without that the click would land on a picture being cropped and would not test one at rest.
    crop.harness.state().setComponentID(std::nullopt);
    ASSERT_FALSE(crop.harness.state().adjustingCropID());
    const double width = crop.frame().width();
    QTest::mouseClick(crop.harness.canvas->viewport(), Qt::LeftButton, {},
                      crop.viewportAt({width / 2, width / 2}));
    EXPECT_EQ(crop.harness.state().componentID(), crop.fixture.image);
    EXPECT_EQ(crop.harness.state().sectionID(), crop.fixture.section);
}

TEST(FramedImage, ARightClickOnThePictureOpensItsComponentsMenu)
{
    struct Case
    {
        const char* name;
        bool adjusting;
    };
    for (const Case& c : {Case{"at rest", false}, Case{"while cropping", true}}) {
        SCOPED_TRACE(c.name);
        QtWarningGuard guard;
        CropHarness crop(Zoom::FullSize);
        if (!c.adjusting)
            crop.harness.state().setAdjustingCropID(std::nullopt);
        crop.harness.canvas->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(crop.harness.canvas.get()));
        // The whole site is kept for comparison, so a change made by the right press, by the menu
        // or by the copy action would show up.
        const Website before = crop.harness.site();
        const double width = crop.frame().width();
        const QPoint at = crop.viewportAt({width / 2, width / 2});
        // A QPointer becomes null if the menu is destroyed, so the assertion does not look at a
        // dangling pointer.
        QPointer<QMenu> menu = rightClickMenuAt(*crop.harness.canvas, at);
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menuTitles(*menu), (QStringList{"Copy Component", "Paste", "Duplicate Component"}));
        menu->actions().first()->trigger();
        menu->close();
        ASSERT_TRUE(crop.harness.state().copiedContent().has_value());
        // The copy keeps the identifier of the component, which ties the menu to the picture under
        // the pointer.
        EXPECT_EQ(crop.harness.state().copiedContent()->components.first().id, crop.fixture.image);
        EXPECT_EQ(crop.harness.site(), before) << "the right button moves no crop";
        EXPECT_EQ(crop.harness.state().adjustingCropID().has_value(), c.adjusting);
    }
}

TEST(FramedImage, OnlyAFramedPictureBeingCroppedIsNoDragSource)
{
    QtWarningGuard guard;
    struct Case
    {
        const char* name;
        std::optional<QString> frame;
        bool adjusting;
        bool dragSource;
        bool border;
    };
    // Dragging a picture that is being cropped has to move the crop and not the component, so its
    // cell stops being a drag source. An original picture has no frame to move within: it stays a
    // drag source in crop mode and gets no border.
    for (const Case& c : {Case{"square at rest", QStringLiteral("square"), false, true, false},
                          Case{"square being cropped", QStringLiteral("square"), true, false, true},
                          Case{"original being cropped", std::nullopt, true, true, false}}) {
        SCOPED_TRACE(c.name);
        CropHarness crop(Zoom::FullSize, CropSite(1, c.frame));
        if (!c.adjusting)
            crop.harness.state().setAdjustingCropID(std::nullopt);
        EXPECT_EQ(crop.cell().isDragSource(), c.dragSource);
        const QSizeF frame = crop.frame();
        const QPoint pressAt = crop.viewportAt({frame.width() / 2, frame.height() / 2});
        // A click without movement comes before the screenshot, so the border is checked after the
        // press and release have been handled.
        crop.press(pressAt);
        crop.release(pressAt);
        const QColor edge = crop.pixelAtItem(crop.harness.shot(), {1, frame.height() / 3});
        EXPECT_EQ(nearColour(edge, QColor(0xFF, 0x95, 0x00), 10), c.border) << edge.name().toStdString();
    }
    // Buttons, dividers and spacers are dragged by their drawing; text kinds by the handle only.
    for (const auto& [kind, dragSource] : QList<std::pair<ComponentKind, bool>>{
             {ComponentKind::Button, true}, {ComponentKind::Spacer, true}, {ComponentKind::Text, false}}) {
        CropSite fixture;
        fixture.site.pages[0].sections[0].components = {Component(kind)};
        // Uses the plain canvas harness, because the crop harness would select an image that this
        // site no longer contains.
        CanvasHarness harness(fixture.site);
        EXPECT_EQ(harness.page().bands().at(0)->cells().at(0)->isDragSource(), dragSource);
    }
}

TEST(ImageCropCommit, WritesEveryCopyOnceAndNothingForAGoneComponent)
{
    QtWarningGuard guard;
    CropSite fixture(0.5);
    Page second;
    // The copied section gets a new identifier but its image keeps the old one, so the same
    // component identifier now occurs on two pages.
    Section copy = fixture.site.pages[0].sections[0];
    copy.id = QUuid::createUuid();
    Component other(ComponentKind::Text);
    // Placing a text first moves the image to index 1 on the second page. A commit that went by
    // position instead of identifier would change the wrong component.
    copy.components.prepend(other);
    second.sections = {copy};
    fixture.site.pages.append(second);
    EditorHarness harness(fixture.site);
    harness.state().setPageID(fixture.site.pages[0].id);
    const qsizetype steps = harness.undoSteps();
    harness.takeCalls();
    // The first page is the current one, yet the copy on the second page has to change too. Both
    // copies share one write and one undo step.
    commitImageCrop(*harness.view, fixture.image, 0.1, 0.9);
    EXPECT_EQ(harness.takeCalls(), QStringList({"endEditing", "write"}));
    EXPECT_EQ(harness.undoSteps(), steps + 1);
    for (const Page& page : harness.site().pages) {
        const Component& image = page.sections[0].components.last();
        EXPECT_DOUBLE_EQ(image.effectiveCropX(), 0.1);
        EXPECT_DOUBLE_EQ(image.effectiveCropY(), 0.9);
    }
    EXPECT_EQ(harness.site().pages[1].sections[0].components[0], other);
    // For an identifier found nowhere the commit does nothing at all: it does not even end
    // editing, and the undo count stays where the first commit left it.
    commitImageCrop(*harness.view, QUuid::createUuid(), 0.3, 0.3);
    EXPECT_TRUE(harness.takeCalls().isEmpty());
    EXPECT_EQ(harness.undoSteps(), steps + 1);
}

} // namespace
} // namespace tovalen
