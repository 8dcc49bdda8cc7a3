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
#include <QWindow>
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

    // As the window system delivers a key: through the window, past the application's
    // filters, to the control with the focus.
    void pressKey(QKeyCombination key) const
    {
        QTest::keyClick(window->windowHandle(), key.key(), key.keyboardModifiers());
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
        pressKey(Qt::Key_Right);
    EXPECT_EQ(storedPadding(), 50);
    EXPECT_EQ(undoSteps(), steps + 1);
    pressKey(Qt::Key_PageUp);
    EXPECT_EQ(storedPadding(), 60);
    pressKey(Qt::Key_Left);
    EXPECT_EQ(storedPadding(), 59);
    EXPECT_EQ(undoSteps(), steps + 1);
    pressKey(Qt::ControlModifier | Qt::Key_Z);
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
    pressKey(Qt::Key_Tab);
    slider->setFocus();
    pressKey(Qt::Key_Right);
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

// Undo or Redo pressed while the mouse holds the slider ends the drag, whatever the key
// does to it: the slider no longer follows the pointer until pressed again. Keys and
// pointer arrive as the window system delivers them, through the window and past the
// application's own filters.
struct KeyMidDrag
{
    const char* name;
    QKeyCombination key;
    // Whether the key takes the drag back, or leaves it as the last undo step.
    bool undoesTheDrag;
    // The key that then turns the key's effect around.
    QKeyCombination reverse;
};

void PrintTo(const KeyMidDrag& key, std::ostream* out)
{
    *out << key.name;
}

class SliderKeyMidDrag : public InspectorSliderInWindow, public ::testing::WithParamInterface<KeyMidDrag>
{
protected:
    QPoint inWindow(QPoint onSlider) const { return slider->mapTo(window, onSlider); }
};

TEST_P(SliderKeyMidDrag, EndsTheDragAndNothingFollowsUntilTheNextPress)
{
    const KeyMidDrag& key = GetParam();
    const qsizetype steps = undoSteps();
    const QPoint start = handleCentre();
    QWindow* screen = window->windowHandle();
    QTest::mousePress(screen, Qt::LeftButton, {}, inWindow(start));
    ASSERT_TRUE(slider->hasFocus());
    for (int step = 1; step <= 3; ++step)
        QTest::mouseMove(screen, inWindow(start + QPoint(15 * step, 0)));
    const double dragged = storedPadding();
    ASSERT_GT(dragged, 40);
    ASSERT_EQ(undoSteps(), steps + 1);

    pressKey(key.key);
    const double afterKey = key.undoesTheDrag ? 40 : dragged;
    EXPECT_EQ(storedPadding(), afterKey);
    EXPECT_EQ(undoSteps(), key.undoesTheDrag ? steps : steps + 1);
    EXPECT_EQ(slider->shownValue(), afterKey);
    EXPECT_FALSE(slider->isSliderDown());
    for (int step = 4; step <= 6; ++step)
        QTest::mouseMove(screen, inWindow(start + QPoint(15 * step, 0)));
    QTest::mouseRelease(screen, Qt::LeftButton, {}, inWindow(start + QPoint(90, 0)));
    EXPECT_EQ(storedPadding(), afterKey);
    EXPECT_EQ(slider->shownValue(), afterKey);
    EXPECT_EQ(undoSteps(), key.undoesTheDrag ? steps : steps + 1);

    // The drag is still one whole step, either way.
    pressKey(key.reverse);
    EXPECT_EQ(storedPadding(), key.undoesTheDrag ? dragged : 40);
    EXPECT_EQ(slider->shownValue(), key.undoesTheDrag ? dragged : 40);

    // The next press drags again.
    const double before = storedPadding();
    const qsizetype stepsBefore = undoSteps();
    QTest::mousePress(screen, Qt::LeftButton, {}, inWindow(handleCentre()));
    QTest::mouseMove(screen, inWindow(handleCentre() + QPoint(30, 0)));
    QTest::mouseRelease(screen, Qt::LeftButton, {}, inWindow(handleCentre()));
    EXPECT_GT(storedPadding(), before);
    EXPECT_EQ(undoSteps(), stepsBefore + 1);
}

INSTANTIATE_TEST_SUITE_P(
    InspectorSliderInWindow, SliderKeyMidDrag,
    ::testing::Values(KeyMidDrag{"Undo", Qt::ControlModifier | Qt::Key_Z, true,
                                 Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_Z},
                      KeyMidDrag{"Redo", Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_Z, false,
                                 Qt::ControlModifier | Qt::Key_Z}),
    [](const ::testing::TestParamInfo<KeyMidDrag>& info) { return std::string(info.param.name); });

} // namespace
} // namespace tovalen
