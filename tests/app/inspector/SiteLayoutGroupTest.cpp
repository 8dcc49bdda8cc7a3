/*
 * Exercises the content width controls and the site background controls in a live panel. The
 * stepper and the slider are two views of one stored width, so a change made through one is
 * checked to reach the other. Stepper clicks, a typed number and a slider drag differ in when they
 * write and how many undo steps they make, and the cases count both. Widths outside the range are
 * shown at a bound while the stored value stays as it was.
 */
#include "inspector/SiteLayoutGroup.h"
#include "SiteGroupTestSupport.h"
#include "inspector/ColorWell.h"
#include "inspector/InspectorSlider.h"
#include "inspector/InspectorStepper.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QStyleOptionSpinBox>
#include <QWheelEvent>

namespace tovalen::test {
namespace {

class SiteLayoutGroupTest : public SiteGroupTest
{
protected:
    SiteLayoutGroup& group() const { return *panel().siteLayoutGroup(); }

    // A mouse click on the stepper's up arrow.
    void clickIncrement()
    {
        InspectorStepper& stepper = *group().widthStepper();
        // The arrow has no widget of its own, so the style is asked for its rectangle. The option
        // describes the spin box to the style as framed and with both arrows enabled.
        QStyleOptionSpinBox option;
        option.initFrom(&stepper);
        option.subControls = QStyle::SC_All;
        option.frame = true;
        option.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
        const QRect up =
            stepper.style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxUp, &stepper);
        QTest::mouseClick(&stepper, Qt::LeftButton, Qt::NoModifier, up.center());
    }
};

TEST_F(SiteLayoutGroupTest, ASiteWithoutADesignShowsTheDefaultsAndTheCheckboxStoresOne)
{
    open(bareSite());
    EXPECT_TRUE(group().inheritBackground()->isChecked());
    EXPECT_EQ(group().background()->color(), "#FFFFFF");
    EXPECT_FALSE(site().design.has_value());
    group().inheritBackground()->click();
    ASSERT_TRUE(site().design.has_value());
    SiteDesign expected;
    // The click starts from a site with no design, so the stored one must equal the defaults apart
    // from this flag.
    expected.newSectionsUseSiteBackground = false;
    EXPECT_EQ(*site().design, expected);
    group().background()->click();
    EXPECT_EQ(harness->state().colorTarget(), EditorColorTarget::SiteBackground);
}

TEST_F(SiteLayoutGroupTest, EachStepperClickIsOneWriteAndOneStep)
{
    open(Website());
    InspectorStepper& stepper = *group().widthStepper();
    EXPECT_EQ(stepper.text(), "Content width: 1100 px");
    const qsizetype steps = harness->undoSteps();
    clickIncrement();
    EXPECT_EQ(site().contentWidth, 1120);
    EXPECT_EQ(stepper.text(), "Content width: 1120 px");
    clickIncrement();
    clickIncrement();
    EXPECT_EQ(site().contentWidth, 1160);
    EXPECT_EQ(harness->undoSteps(), steps + 3);
    EXPECT_EQ(group().widthSlider()->shownValue(), 1160);
}

TEST_F(SiteLayoutGroupTest, ATypedWidthCountsOnceOnReturn)
{
    open(Website());
    InspectorStepper& stepper = *group().widthStepper();
    stepper.setFocus();
    // Typed digits then replace the old text instead of being inserted into it.
    stepper.selectAll();
    const qsizetype steps = harness->undoSteps();
    QTest::keyClicks(&stepper, QStringLiteral("1300"));
    EXPECT_EQ(site().contentWidth, 1100) << "nothing is written while typing";
    QTest::keyClick(&stepper, Qt::Key_Return);
    EXPECT_EQ(site().contentWidth, 1300);
    EXPECT_EQ(harness->undoSteps(), steps + 1);
}

TEST_F(SiteLayoutGroupTest, ASliderDragIsOneStep)
{
    open(Website());
    InspectorSlider& slider = *group().widthSlider();
    // Widened so that neighbouring positions fall on different pixels: 640 to 1920 in steps of 20
    // is 64 steps, which leaves roughly 6 pixels for each.
    slider.resize(400, slider.height());
    ASSERT_EQ(slider.value(), 23) << "1100 is 23 steps of 20 above 640";
    const qsizetype steps = harness->undoSteps();
    QList<int> positions;
    // Position 24 stands for 640 + 24 * 20 = 1120 and 38 for 1400, the first and last widths
    // expected below.
    for (int position = 24; position <= 38; ++position)
        positions.append(position);
    QList<double> widths;
    // The callback reads the site while the button is still down, so the list holds live writes,
    // not just the final one.
    dragSliderThrough(slider, positions, [&](int) { widths.append(site().contentWidth); });
    EXPECT_EQ(site().contentWidth, 1400);
    EXPECT_EQ(widths.first(), 1120) << "the width follows the drag";
    EXPECT_EQ(harness->undoSteps(), steps + 1);
    EXPECT_EQ(group().widthStepper()->text(), "Content width: 1400 px");
}

TEST_F(SiteLayoutGroupTest, AWidthOutsideTheRangeShowsTheNearerBoundAndWritesNothing)
{
    // 1e300 does not fit any whole number type, so the bound has to hold for it too.
    const std::pair<double, QString> cases[] = {
        {2000, "Content width: 1920 px"}, {100, "Content width: 640 px"}, {1e300, "Content width: 1920 px"}};
    for (const auto& [stored, text] : cases) {
        SCOPED_TRACE(stored);
        Website wide;
        wide.contentWidth = stored;
        open(wide);
        EXPECT_EQ(group().widthStepper()->text(), text);
        EXPECT_EQ(site().contentWidth, stored);
        EXPECT_EQ(harness->undoSteps(), 0);
    }
}

TEST_F(SiteLayoutGroupTest, AnUnfocusedStepperLeavesTheWheelToTheColumn)
{
    open(Website());
    InspectorStepper& stepper = *group().widthStepper();
    ASSERT_FALSE(stepper.hasFocus());
    const QPointF at = stepper.rect().center();
    QWheelEvent wheel(at, stepper.mapToGlobal(at), {}, QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    // One upward notch; a stepper that took it would move the width off 1100.
    QApplication::sendEvent(&stepper, &wheel);
    EXPECT_FALSE(wheel.isAccepted());
    EXPECT_EQ(site().contentWidth, 1100);
}

} // namespace
} // namespace tovalen::test
