/*
 * Tests two small inspector widgets without a site or a panel: a slider that maps positions to
 * stepped values, and an alignment picker. Both report through callbacks, which here append to
 * lists. For the slider, a begun gesture must be closed exactly once, whether by release, hiding,
 * disabling, loss of the window or destruction. For the picker, showing a value writes nothing
 * while a user's choice does.
 */
#include "WidgetTestSupport.h"
#include "inspector/AlignmentPicker.h"
#include "inspector/InspectorSlider.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <cmath>
#include <limits>

namespace tovalen::test {
namespace {

TEST(InspectorSliderTest, WholeNumbersCutTowardZeroAndSaturate)
{
    constexpr double inf = std::numeric_limits<double>::infinity();
    // The 64-bit range ends near 9.2e18, so 1e30 and infinity saturate. A plain cast of these or
    // of NaN would be undefined, hence the explicit results.
    const std::pair<double, qint64> cases[] = {
        {12.9, 12},
        {-12.9, -12},
        {0.0, 0},
        {std::nan(""), 0},
        {inf, std::numeric_limits<qint64>::max()},
        {-inf, std::numeric_limits<qint64>::min()},
        {1e30, std::numeric_limits<qint64>::max()},
        {-1e30, std::numeric_limits<qint64>::min()},
    };
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(InspectorSlider::wholeNumber(value), expected) << value;
}

class SliderDrag : public testing::Test
{
protected:
    QtWarningGuard warnings;
    // Both lists are declared before the window: members are destroyed in reverse order, so a
    // slider dying with the window can still append to them.
    QStringList calls;
    QList<double> written;
    QWidget window;
    // The window owns the slider. Positions count steps of 2 from 0, so position 5 stands for 10
    // and the top position 24 for 48.
    InspectorSlider* slider = new InspectorSlider(
        0, 48, 2, [this](double value) { written.append(value); },
        [this](bool begin) { calls.append(begin ? "begin" : "end"); }, &window);

    void SetUp() override
    {
        slider->resize(200, 24);
        window.resize(220, 40);
        window.show();
    }
};

TEST_F(SliderDrag, OneDragIsOneGestureAndAStoredValueOutsideShowsAtTheEnd)
{
    slider->showValue(100);
    EXPECT_EQ(slider->shownValue(), 48);
    EXPECT_TRUE(written.isEmpty()) << "showing writes nothing";
    slider->setSliderDown(true);
    slider->setSliderPosition(5);
    slider->setSliderDown(false);
    EXPECT_EQ(calls, QStringList({"begin", "end"}));
    EXPECT_EQ(written, QList<double>{10});
}

TEST_F(SliderDrag, HidingOrDisablingMidDragClosesTheGesture)
{
    slider->setSliderDown(true);
    slider->hide();
    EXPECT_EQ(calls, QStringList({"begin", "end"}));
    slider->show();
    // Releasing after the hide must add no second end; it also makes the next press a new one.
    slider->setSliderDown(false);
    slider->setSliderDown(true);
    slider->setEnabled(false);
    EXPECT_EQ(calls, QStringList({"begin", "end", "begin", "end"}));
    slider->showValue(20);
    EXPECT_EQ(slider->shownValue(), 20);
}

TEST_F(SliderDrag, LosingTheWindowMidDragClosesTheGesture)
{
    slider->setSliderDown(true);
    // The event below does not say which way activation changed, so the window must already be
    // inactive for it to mean a loss.
    ASSERT_FALSE(slider->isActiveWindow());
    QEvent deactivated(QEvent::ActivationChange);
    QApplication::sendEvent(slider, &deactivated);
    EXPECT_FALSE(slider->isSliderDown());
    EXPECT_EQ(calls, QStringList({"begin", "end"}));
}

TEST_F(SliderDrag, DestroyingItMidDragClosesTheGesture)
{
    slider->setSliderDown(true);
    // Deleting a child also takes it out of its parent, so the window does not delete it again.
    delete slider;
    EXPECT_EQ(calls, QStringList({"begin", "end"}));
}

TEST(AlignmentPickerTest, OffersThreeChoicesAndShowsUnknownAsLeft)
{
    const QtWarningGuard warnings;
    QStringList written;
    AlignmentPicker picker([&written](const QString& value) { written.append(value); });
    ASSERT_EQ(picker.count(), 3);
    EXPECT_EQ(picker.itemText(1), "Center");
    picker.showAlignment(QStringLiteral("right"));
    EXPECT_EQ(picker.alignment(), "right");
    picker.showAlignment(QStringLiteral("justify"));
    EXPECT_EQ(picker.alignment(), "left");
    EXPECT_TRUE(written.isEmpty());
    Q_EMIT picker.activated(1);
    EXPECT_EQ(written, QStringList{"center"});
}

TEST(AlignmentPickerTest, AnUnfocusedPickerLeavesTheWheelToTheColumn)
{
    const QtWarningGuard warnings;
    QStringList written;
    QWidget window;
    auto* field = new QLineEdit(&window);
    auto* picker = new AlignmentPicker([&written](const QString& value) { written.append(value); }, &window);
    window.show();
    QApplication::setActiveWindow(&window);
    field->setFocus();
    ASSERT_FALSE(picker->hasFocus());
    const QPointF at = picker->rect().center();
    const auto turn = [&] {
        // A downward notch, which selects the next entry when the picker takes it: left becomes
        // center.
        QWheelEvent wheel(at, picker->mapToGlobal(at), {}, QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(picker, &wheel);
        return wheel.isAccepted();
    };
    // Ignored, the wheel goes on to the parents: the scrolling column.
    EXPECT_FALSE(turn());
    EXPECT_EQ(picker->alignment(), "left");
    picker->setFocus();
    EXPECT_TRUE(turn());
    EXPECT_EQ(picker->alignment(), "center");
    // One entry for two turns: the unfocused one wrote nothing.
    EXPECT_EQ(written, QStringList{"center"});
}

} // namespace
} // namespace tovalen::test
