/*
 * Checks the controls for the site's font and spacing against the stored SiteDesign. Tests open a
 * bare site, which has no design, so that showing values and writing them can be told apart:
 * display alone must leave the design unset, while the first real change stores a complete one.
 * Values out of range are stored directly, because the sliders could not produce them.
 */
#include "inspector/TypographyGroup.h"
#include "SiteGroupTestSupport.h"
#include "inspector/InspectorPicker.h"
#include "inspector/InspectorSlider.h"

#include <QLabel>
#include <QScrollBar>
#include <QWheelEvent>

namespace tovalen::test {
namespace {

class TypographyGroupTest : public SiteGroupTest
{
protected:
    TypographyGroup& group() const { return *panel().typographyGroup(); }

    void storeDesign(const SiteDesign& design)
    {
        // Changes a copy of the site and writes it through the view, so the open group has to pick
        // up the new values by itself.
        Website stored = site();
        stored.setStyles(design);
        harness->view->write(stored);
    }
};

TEST_F(TypographyGroupTest, ASiteWithoutADesignShowsTheDefaultsAndItsFirstChangeStoresOne)
{
    open(bareSite());
    EXPECT_EQ(group().fontFamily()->currentText(), "System Sans");
    EXPECT_EQ(group().bodySizeText()->text(), "Body: 18 px");
    EXPECT_EQ(group().headingSizeText()->text(), "H1: 40 px");
    EXPECT_EQ(group().sectionPaddingText()->text(), "Section padding: 40 px");
    EXPECT_FALSE(site().design.has_value()) << "showing writes nothing";
    // The note is looked up among all the labels by its exact text, with an en dash between H2 and
    // H6.
    bool noteFound = false;
    for (const QLabel* label : group().findChildren<QLabel*>())
        noteFound |= label->text() == QStringLiteral("H2\u2013H6 scale proportionally.");
    EXPECT_TRUE(noteFound);

    // Raises the signal of a user's choice; index 1 is the serif family.
    group().fontFamily()->activated(1);
    ASSERT_TRUE(site().design.has_value());
    // Everything but the family has to equal a default design, so the first change fills in the
    // rest.
    SiteDesign expected;
    expected.fontFamily = QStringLiteral("serif");
    EXPECT_EQ(*site().design, expected);
}

TEST_F(TypographyGroupTest, ValueTextsShowTheStoredNumberCutAndSaturated)
{
    open(bareSite());
    SiteDesign design;
    // Numbers are cut towards zero, not rounded: 17.9 shows as 17 and -3.5 as -3. 1e300 stops at
    // the largest 64-bit integer.
    design.bodySize = 17.9;
    design.headingSize = 1e300;
    design.sectionPadding = -3.5;
    design.fontFamily = QStringLiteral("fantasy");
    storeDesign(design);
    EXPECT_EQ(group().bodySizeText()->text(), "Body: 17 px");
    EXPECT_EQ(group().headingSizeText()->text(), "H1: 9223372036854775807 px");
    EXPECT_EQ(group().sectionPaddingText()->text(), "Section padding: -3 px");
    EXPECT_EQ(group().headingSize()->shownValue(), 96) << "the slider shows the nearer end";
    EXPECT_EQ(group().fontFamily()->currentIndex(), -1) << "an unknown family shows no choice";
    // The slider had to settle on 96, and that correction must not be written back over the stored
    // 1e300.
    EXPECT_EQ(*site().design, design) << "showing values outside the ranges writes nothing";
}

TEST_F(TypographyGroupTest, ADragIsOneStepAndTheValueTextFollowsIt)
{
    open(bareSite());
    InspectorSlider& slider = *group().bodySize();
    slider.resize(400, slider.height());
    ASSERT_EQ(slider.shownValue(), 18);
    const qsizetype steps = harness->undoSteps();
    QStringList textsDuringDrag;
    // The slider starts at 12, so positions 7 to 12 stand for sizes 19 to 24. The label is read at
    // each position, which shows that it keeps up during the drag.
    dragSliderThrough(slider, {7, 8, 9, 10, 11, 12},
                      [&](int) { textsDuringDrag.append(group().bodySizeText()->text()); });
    EXPECT_EQ(site().styles().bodySize, 24);
    EXPECT_EQ(harness->undoSteps(), steps + 1);
    EXPECT_EQ(textsDuringDrag, QStringList({"Body: 19 px", "Body: 20 px", "Body: 21 px", "Body: 22 px",
                                            "Body: 23 px", "Body: 24 px"}));
}

TEST_F(TypographyGroupTest, AWheelOverAnUnfocusedSliderScrollsTheColumnAndWritesNothing)
{
    open(bareSite());
    InspectorSlider& slider = *group().bodySize();
    ASSERT_FALSE(slider.hasFocus());
    QScrollBar* scrollBar = panel().verticalScrollBar();
    // With nothing to scroll, the value could not rise and the check below would mean nothing.
    ASSERT_GT(scrollBar->maximum(), 0) << "the open groups are taller than the window";
    const int before = scrollBar->value();
    // An angle of -120 is one notch downwards, which raises the scroll bar's value.
    QWheelEvent wheel(QPointF(5, 5), slider.mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    // Qt hands only the window system's wheel events on to the parents; this does the same.
    for (QWidget* receiver = &slider; receiver; receiver = receiver->parentWidget()) {
        // Set again for each receiver, as the one before has ignored the event to pass it on.
        wheel.setAccepted(true);
        QApplication::sendEvent(receiver, &wheel);
        if (wheel.isAccepted())
            break;
    }
    EXPECT_GT(scrollBar->value(), before);
    EXPECT_EQ(slider.shownValue(), 18);
    EXPECT_FALSE(site().design.has_value());
}

} // namespace
} // namespace tovalen::test
