/*
 * Checks the arithmetic of the canvas layouts without a scene or widgets. Each test builds a
 * layout as a plain value, passes it an available width and callbacks that report child sizes, and
 * compares the resulting frames and sizes. Because the tests fix the child sizes, the expected
 * coordinates follow from gaps, shares and limits alone. A width of std::nullopt means that none
 * was proposed, and the layout then uses a default or its own limit.
 */
#include "canvas/ImageWidthLayout.h"
#include "canvas/NavigationWrapLayout.h"
#include "canvas/SectionBackgroundLayout.h"
#include "canvas/SectionColumnsLayout.h"

#include <gtest/gtest.h>

namespace tovalen {
namespace {

// Children of fixed heights, whatever width they are given; records the widths asked.
struct FixedHeights
{
    QList<double> heights;
    // Mutable so that the const callback can record into children that the tests declare const.
    mutable QList<double> widthsAsked;

    SectionColumnsLayout::Measure measure() const
    {
        // The callback captures this, so the FixedHeights object must outlive every use of it.
        return [this](qsizetype index, double width) {
            widthsAsked.append(width);
            return heights.at(index);
        };
    }
};

Section sectionWith(qint64 columns, QString alignment = QStringLiteral("top"))
{
    Section section;
    section.setColumnCount(columns);
    section.verticalAlignment = alignment;
    // The two gaps differ so that a layout which swaps them gives wrong frames.
    section.columnGap = 20;
    section.rowGap = 30;
    return section;
}

TEST(SectionColumnsLayout, FiveComponentsInTwoColumnsMakeRowsOfTwoTwoAndOne)
{
    const SectionColumnsLayout layout{sectionWith(2), false};
    const FixedHeights children{{10, 20, 30, 40, 50}, {}};
    const QList<QRectF> frames = layout.frames(420, 5, children.measure());
    // Taken from the section itself, so this test checks where children go and not how the width
    // is split.
    const QList<double> widths = layout.section.columnWidths(420, false);
    ASSERT_EQ(widths.size(), 2);
    ASSERT_EQ(frames.size(), 5);
    // A row is as high as its tallest child. The first is 20 high, so the second starts at 20 + 30
    // = 50; that one is 40 high, so the third starts at 50 + 40 + 30 = 120 and ends at 170.
    const QList<QRectF> expected = {
        {0, 0, widths[0], 10},   {widths[0] + 20, 0, widths[1], 20},
        {0, 50, widths[0], 30},  {widths[0] + 20, 50, widths[1], 40},
        {0, 120, widths[0], 50},
    };
    EXPECT_EQ(frames, expected);
    EXPECT_EQ(children.widthsAsked, (QList<double>{widths[0], widths[1], widths[0], widths[1], widths[0]}));
    // The row gap follows the last row too, but the size ends at the lowest child.
    EXPECT_EQ(layout.size(420, 5, children.measure()), QSizeF(420, 170));
}

TEST(SectionColumnsLayout, EmptySectionSizesToTheProposedOrOpenWidth)
{
    const SectionColumnsLayout layout{sectionWith(3), false};
    const FixedHeights none{{}, {}};
    EXPECT_TRUE(layout.frames(500, 0, none.measure()).isEmpty());
    EXPECT_EQ(layout.size(500, 0, none.measure()), QSizeF(500, 0));
    // With no proposal the width falls back to 300.
    EXPECT_EQ(layout.size(std::nullopt, 0, none.measure()), QSizeF(300, 0));
}

TEST(SectionColumnsLayout, ShortChildSitsInItsRowByTheVerticalAlignment)
{
    struct Case
    {
        const char* alignment;
        double offset;
    };
    // The row is 100 high and the short child 40, which leaves 60 to share out: none above it for
    // top, half for center, all for bottom. The unknown word "middle" acts as top.
    for (const Case& c : {Case{"top", 0}, Case{"center", 30}, Case{"bottom", 60}, Case{"middle", 0}}) {
        SCOPED_TRACE(c.alignment);
        const SectionColumnsLayout layout{sectionWith(2, QString::fromLatin1(c.alignment)), false};
        const FixedHeights children{{100, 40}, {}};
        const QList<QRectF> frames = layout.frames(400, 2, children.measure());
        ASSERT_EQ(frames.size(), 2);
        EXPECT_EQ(frames[0].top(), 0);
        EXPECT_EQ(frames[1].top(), c.offset);
        EXPECT_EQ(frames[1].height(), 40); // never stretched to the row
    }
}

// The phone flag overrides the three columns. Each child is 10 high and followed by the gap of 30,
// hence steps of 40.
TEST(SectionColumnsLayout, PhoneStacksEveryChildInOneColumn)
{
    const SectionColumnsLayout layout{sectionWith(3), true};
    const FixedHeights children{{10, 10, 10}, {}};
    const QList<QRectF> frames = layout.frames(300, 3, children.measure());
    ASSERT_EQ(frames.size(), 3);
    for (qsizetype index = 0; index < 3; ++index) {
        EXPECT_EQ(frames[index].left(), 0);
        EXPECT_EQ(frames[index].width(), 300);
        EXPECT_EQ(frames[index].top(), index * 40.0);
    }
}

// Links of the given natural widths, each 20 high.
NavigationWrapLayout::Measure linksOf(QList<double> widths)
{
    // The width callback holds its own copy of the list, so it stays valid after the argument is
    // gone.
    return {[widths](qsizetype index) { return widths.at(index); }, [](qsizetype, double) { return 20.0; }};
}

TEST(NavigationWrapLayout, RowsWrapAndAlign)
{
    struct Case
    {
        const char* name;
        QString alignment;
        QList<double> links;
        double width;
        QList<QRectF> expected;
    };
    // With a gap of 24, two links of 100 take 224 and a third would end at 348, past 300, so it
    // wraps to y = 20 + 24 = 44. Right alignment moves the first row by the spare 76, center by
    // 38. A row ending exactly at 300 does not wrap, and a single link that is too wide is cut to
    // the bar.
    const QList<Case> cases = {
        {"left",
         QStringLiteral("left"),
         {100, 100, 100},
         300,
         {{0, 0, 100, 20}, {124, 0, 100, 20}, {0, 44, 100, 20}}},
        {"right",
         QStringLiteral("right"),
         {100, 100, 100},
         300,
         {{76, 0, 100, 20}, {200, 0, 100, 20}, {200, 44, 100, 20}}},
        {"center",
         QStringLiteral("center"),
         {100, 100, 100},
         300,
         {{38, 0, 100, 20}, {162, 0, 100, 20}, {100, 44, 100, 20}}},
        {"unknown text acts as left",
         QStringLiteral("Right"),
         {100, 100},
         300,
         {{0, 0, 100, 20}, {124, 0, 100, 20}}},
        {"ends exactly at the width",
         QStringLiteral("left"),
         {100, 176},
         300,
         {{0, 0, 100, 20}, {124, 0, 176, 20}}},
        {"one link wider than the bar", QStringLiteral("center"), {500}, 300, {{0, 0, 300, 20}}},
        {"no links", QStringLiteral("left"), {}, 300, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const NavigationWrapLayout layout{c.alignment, 24};
        EXPECT_EQ(layout.frames(c.width, c.links.size(), linksOf(c.links)), c.expected);
    }
}

TEST(NavigationWrapLayout, SizeCoversTheRowsAndIsNeverNarrowerThanOne)
{
    const NavigationWrapLayout layout{QStringLiteral("left"), 24};
    // Two rows of 20 and one gap of 24 make 64.
    EXPECT_EQ(layout.size(300, 3, linksOf({100, 100, 100})), QSizeF(300, 64));
    EXPECT_EQ(layout.size(std::nullopt, 1, linksOf({50})), QSizeF(300, 20));
    const QSizeF zeroWide = layout.size(0, 1, linksOf({50}));
    EXPECT_EQ(zeroWide.width(), 1);
    // layoutWidth raises 0 to 1, so frames and size agree on the width they work with.
    EXPECT_EQ(layout.frames(NavigationWrapLayout::layoutWidth(0), 1, linksOf({50})),
              (QList<QRectF>{{0, 0, 1, 20}}));
    EXPECT_EQ(layout.size(300, 0, linksOf({})), QSizeF(300, 0));
}

TEST(ImageWidthLayout, ShareOfTheWidthAlignedInIt)
{
    struct Case
    {
        QString alignment;
        double x;
    };
    // Half of 600 is 300, leaving 300 spare: center moves the child by 150, right by 300. The
    // offset is added to the rectangle's own left edge at 10.
    for (const Case& c : {Case{QStringLiteral("center"), 150}, Case{QStringLiteral("right"), 300},
                          Case{QStringLiteral("left"), 0}, Case{QStringLiteral("justify"), 0}}) {
        SCOPED_TRACE(c.alignment.toStdString());
        const ImageWidthLayout layout{0.5, c.alignment};
        EXPECT_EQ(layout.childFrame(QRectF(10, 5, 600, 80)), QRectF(10 + c.x, 5, 300, 80));
    }
    const ImageWidthLayout half{0.5, QStringLiteral("right")};
    double askedWidth = 0;
    const ImageWidthLayout::Measure picture = [&askedWidth](double width) {
        askedWidth = width;
        return width / 2;
    };
    // The size keeps the full width, while the height is what the child reports for its share: 300
    // / 2 = 150. Without a proposal the base is 300, so the child is asked for 150 and answers 75.
    EXPECT_EQ(half.size(600, &picture), QSizeF(600, 150));
    EXPECT_EQ(askedWidth, 300);
    EXPECT_EQ(half.size(std::nullopt, &picture), QSizeF(300, 75));
    EXPECT_EQ(half.size(600, nullptr), QSizeF(0, 0));
}

TEST(SectionBackgroundLayout, WidthLimitAndPictureRatio)
{
    const SectionBackgroundLayout::Measure content300 = [](double) { return 300.0; };
    struct Case
    {
        const char* name;
        SectionBackgroundLayout layout;
        std::optional<double> proposed;
        const SectionBackgroundLayout::Measure* child;
        QSizeF expected;
    };
    // The width is the smaller of limit and proposal, or 1100 when neither is known. The height is
    // the larger of the content and width / ratio: 960 / 2 = 480 beats 300, but 960 / 4 = 240 does
    // not.
    const QList<Case> cases = {
        {"nothing known", {}, std::nullopt, nullptr, {1100, 0}},
        {"limit only", {960, std::nullopt}, std::nullopt, nullptr, {960, 0}},
        {"limit below the proposal", {960, std::nullopt}, 1200, &content300, {960, 300}},
        {"proposal below the limit", {960, std::nullopt}, 800, &content300, {800, 300}},
        {"ratio taller than content", {960, 2}, 1200, &content300, {960, 480}},
        {"content taller than ratio", {960, 4}, 1200, &content300, {960, 300}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.layout.size(c.proposed, c.child), c.expected);
    }
    const SectionBackgroundLayout ratio2{960, 2};
    // The content keeps its height of 300 and is centred in the 480: (480 - 300) / 2 = 90.
    EXPECT_EQ(ratio2.childFrame(QRectF(0, 0, 960, 480), content300), QRectF(0, 90, 960, 300));
}

} // namespace
} // namespace tovalen
