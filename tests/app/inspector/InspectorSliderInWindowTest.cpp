#include "CanvasTestSupport.h"
#include "ShellTestSupport.h"
#include "inspector/InspectorPanel.h"
#include "inspector/InspectorSlider.h"
#include "inspector/SectionGroup.h"
#include "shell/DocumentController.h"
#include "window/DocumentWindow.h"
#include "window/EditorContent.h"

#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <gtest/gtest.h>

namespace tovalen {
namespace {

using namespace test;

// The sample site in a document window, its first section selected and the
// Section group open at its Padding slider.
class InspectorSliderInWindow : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { startWebEngineOnce(); }

    void SetUp() override
    {
        Website site = SampleEditorSite().site;
        site.pages[0].sections[0].padding = 40;
        site.pages[0].sections[0].usesSitePadding = false;
        writePackage(site, path);
        window = controller.openDocument(path);
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        EditorView& view = window->editorView();
        view.inspectorGroups().setValue(InspectorGroupFlags::Flag::SectionInspectorExpanded, true);
        view.state().setPageID(site.pages[0].id);
        view.state().setSectionID(site.pages[0].sections[0].id);
        auto* panel = window->findChild<InspectorPanel*>();
        ASSERT_NE(panel, nullptr);
        slider = panel->sectionGroup()->padding();
        // The group opens in a short animation: the slider has its place once it ends.
        ASSERT_TRUE(QTest::qWaitFor([&] {
            panel->ensureWidgetVisible(slider);
            return window->childAt(slider->mapTo(window, slider->rect().center())) == slider;
        }));
        ASSERT_EQ(slider->shownValue(), 40);
    }
    void TearDown() override
    {
        if (window)
            window->close();
    }

    double storedPadding() const { return window->siteDocument().site().pages[0].sections[0].padding; }
    qsizetype undoSteps() const { return window->siteDocument().history().undoStates().size(); }
    QPoint handleCentre() const
    {
        QStyleOptionSlider option;
        option.initFrom(slider);
        option.orientation = slider->orientation();
        option.minimum = slider->minimum();
        option.maximum = slider->maximum();
        option.sliderPosition = slider->sliderPosition();
        option.sliderValue = slider->value();
        option.subControls = QStyle::SC_All;
        return slider->style()
            ->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider)
            .center();
    }

    QtWarningGuard warnings;
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Site.tovalen"));
    DocumentController controller{std::make_unique<FakeDialogs>(), idleTimers()};
    DocumentWindow* window = nullptr;
    InspectorSlider* slider = nullptr;
};

// An arrow moves the padding by a pixel, a page key by ten; a run of them is one step.
TEST_F(InspectorSliderInWindow, ArrowsStepOnePixelAndARunOfThemIsOneUndoStep)
{
    slider->setFocus();
    ASSERT_TRUE(slider->hasFocus());
    const qsizetype steps = undoSteps();

    for (int press = 0; press < 10; ++press)
        QTest::keyClick(slider, Qt::Key_Right);
    EXPECT_EQ(storedPadding(), 50);
    EXPECT_EQ(undoSteps(), steps + 1);
    QTest::keyClick(slider, Qt::Key_PageUp);
    EXPECT_EQ(storedPadding(), 60);
    QTest::keyClick(slider, Qt::Key_Left);
    EXPECT_EQ(storedPadding(), 59);
    EXPECT_EQ(undoSteps(), steps + 1);
    QTest::keyClick(slider, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(storedPadding(), 40);
    EXPECT_EQ(undoSteps(), steps);
    EXPECT_EQ(slider->shownValue(), 40);

    // A held key repeats, still one step; the keys turning elsewhere close it.
    for (int repeat = 0; repeat < 5; ++repeat) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier, QString(), repeat > 0);
        QApplication::sendEvent(slider, &press);
    }
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Right, Qt::NoModifier);
    QApplication::sendEvent(slider, &release);
    EXPECT_EQ(storedPadding(), 45);
    EXPECT_EQ(undoSteps(), steps + 1);
    QTest::keyClick(slider, Qt::Key_Tab);
    slider->setFocus();
    QTest::keyClick(slider, Qt::Key_Right);
    EXPECT_EQ(storedPadding(), 46);
    EXPECT_EQ(undoSteps(), steps + 2);
}

// A press held on the groove steps by pages until released: one step.
TEST_F(InspectorSliderInWindow, APressHeldOnTheGrooveIsOneUndoStep)
{
    const qsizetype steps = undoSteps();
    QSignalSpy moved(slider, &QSlider::valueChanged);
    const QPoint groove(slider->width() - 4, slider->height() / 2);
    QTest::mousePress(slider, Qt::LeftButton, {}, groove);
    ASSERT_TRUE(QTest::qWaitFor([&moved] { return moved.size() >= 3; }, 10000));
    QTest::mouseRelease(slider, Qt::LeftButton, {}, groove);
    EXPECT_GE(storedPadding(), 70);
    EXPECT_EQ(undoSteps(), steps + 1);
    window->siteDocument().undo();
    EXPECT_EQ(storedPadding(), 40);
}

// Undo while the mouse still holds the slider ends the drag: what it moved so far is
// one step and goes, and the slider no longer follows the pointer until pressed again.
TEST_F(InspectorSliderInWindow, UndoMidDragTakesTheDragBackAndTheSliderStops)
{
    const qsizetype steps = undoSteps();
    const QPoint start = handleCentre();
    QTest::mousePress(slider, Qt::LeftButton, {}, start);
    for (int step = 1; step <= 3; ++step)
        QTest::mouseMove(slider, start + QPoint(15 * step, 0));
    ASSERT_GT(storedPadding(), 40);
    EXPECT_EQ(undoSteps(), steps + 1);

    QTest::keyClick(slider, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(storedPadding(), 40);
    EXPECT_EQ(undoSteps(), steps);
    EXPECT_EQ(slider->shownValue(), 40);
    for (int step = 4; step <= 6; ++step)
        QTest::mouseMove(slider, start + QPoint(15 * step, 0));
    QTest::mouseRelease(slider, Qt::LeftButton, {}, start + QPoint(90, 0));
    EXPECT_EQ(storedPadding(), 40);
    EXPECT_EQ(slider->shownValue(), 40);
    EXPECT_EQ(undoSteps(), steps);

    // The next press drags again.
    QTest::mousePress(slider, Qt::LeftButton, {}, handleCentre());
    QTest::mouseMove(slider, handleCentre() + QPoint(30, 0));
    QTest::mouseRelease(slider, Qt::LeftButton, {}, handleCentre());
    EXPECT_GT(storedPadding(), 40);
    EXPECT_EQ(undoSteps(), steps + 1);
}

} // namespace
} // namespace tovalen
