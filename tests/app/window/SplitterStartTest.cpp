/*
 * Checks how a splitter's parts get their start sizes, first as plain arithmetic and then in a
 * live window. The table feeds splitStartSizes a length, the parts and the index of the flexible
 * one, and compares the whole list. The last test puts the same columns on a real QSplitter,
 * resizes it, then drags a handle and resizes again.
 */
#include "WidgetTestSupport.h"

#include "window/SplitterStart.h"

#include <QLabel>
#include <QSplitter>
#include <QTest>
#include <gtest/gtest.h>

namespace tovalen {
namespace {

// The editor window's columns: page list, canvas, inspector.
const QList<SplitPart> windowColumns = {{190, 220}, {480, 1148}, {250, 280}};
// The canvas area over the code pane.
const QList<SplitPart> codeRows = {{240, 0}, {160, 260}};

struct StartCase
{
    const char* name;
    int available;
    QList<SplitPart> parts;
    qsizetype flexible;
    QList<int> expected;
};

class SplitStartSizes : public ::testing::TestWithParam<StartCase>
{};

TEST_P(SplitStartSizes, GiveEveryPartItsIdealAndTheFlexibleOneTheRest)
{
    const StartCase& c = GetParam();
    EXPECT_EQ(splitStartSizes(c.available, c.parts, c.flexible), c.expected);
}

// In each pair the first number is the least size and the second the ideal. At 950 the canvas
// keeps its 480, so the side columns get 470 of the 500 they want and give up 15 each: 205 and
// 265. At 900 they are down to 190 and 250, and the canvas drops to 460, below its own 480.
INSTANTIATE_TEST_SUITE_P(
    Cases, SplitStartSizes,
    ::testing::Values(StartCase{"wide", 1900, windowColumns, 1, {220, 1400, 280}},
                      StartCase{"ideal", 1648, windowColumns, 1, {220, 1148, 280}},
                      StartCase{"narrower", 1270, windowColumns, 1, {220, 770, 280}},
                      StartCase{"side columns give half their room", 950, windowColumns, 1, {205, 480, 265}},
                      StartCase{"and no more than all of it", 900, windowColumns, 1, {190, 460, 250}},
                      StartCase{"code pane", 800, codeRows, 0, {540, 260}},
                      StartCase{"low window", 420, codeRows, 0, {240, 180}}),
    [](const ::testing::TestParamInfo<StartCase>& info) {
        std::string name = info.param.name;
        // Googletest takes only letters, digits and underscores in a parameter name.
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

TEST(SplitterStart, HoldsTheStartSizesUntilTheUserMovesAHandle)
{
    const test::QtWarningGuard warnings;
    QSplitter splitter(Qt::Horizontal);
    for (const char* name : {"list", "canvas", "inspector"})
        splitter.addWidget(new QLabel(QString::fromLatin1(name)));
    // Stretch factors as in the window: a changing width goes to the canvas.
    splitter.setStretchFactor(1, 1);
    new SplitterStart(splitter, windowColumns, 1);
    splitter.resize(1920, 600);
    splitter.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&splitter));
    const int handles = 2 * splitter.handleWidth();
    EXPECT_EQ(splitter.sizes(), (QList<int>{220, 1920 - handles - 500, 280}));
    splitter.resize(1300, 600);
    EXPECT_EQ(splitter.sizes(), (QList<int>{220, 1300 - handles - 500, 280}));

    // A handle moved by hand stays where the user put it.
    QSplitterHandle* handle = splitter.handle(2);
    // Handle 2 lies between canvas and inspector, so dragging it 40 to the left widens the
    // inspector.
    const QPoint grip = handle->rect().center();
    QTest::mousePress(handle, Qt::LeftButton, {}, grip);
    QTest::mouseMove(handle, grip + QPoint(-40, 0));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, grip + QPoint(-40, 0));
    const int moved = splitter.sizes()[2];
    ASSERT_GT(moved, 280);
    splitter.resize(1400, 600);
    EXPECT_EQ(splitter.sizes()[2], moved);
    EXPECT_EQ(splitter.sizes()[0], 220);
}

} // namespace
} // namespace tovalen
