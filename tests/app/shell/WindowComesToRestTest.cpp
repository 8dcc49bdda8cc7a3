// A document window over a page of pictures and a table comes to rest at every
// window size, zoom and device: no scroll bar, picture size or column width may
// feed back into itself and keep the event loop busy for ever.
#include "WidgetTestSupport.h"
#include "LayoutActivity.h"
#include "PicturePageSite.h"
#include "ShellTestSupport.h"

#include "canvas/CanvasView.h"
#include "window/PageCanvasColumn.h"
#include "window/EditorContent.h"
#include "editor/EditorView.h"
#include "window/PageListView.h"
#include "window/SiteNavigator.h"
#include "shell/DocumentController.h"
#include "window/DocumentWindow.h"
#include "window/WindowFrameMemory.h"

#include <QApplication>
#include <QScrollBar>
#include <gtest/gtest.h>

using namespace tovalen;
using namespace tovalen::test;

namespace {

#if defined(__SANITIZE_ADDRESS__)
// The sanitizers make every layout several times dearer: a coarser grid keeps each
// device's sweep well inside its time on a busy machine; the normal build sweeps the
// finer one.
constexpr int sweepStep = 20;
#else
constexpr int sweepStep = 10;
#endif
const QSize largestSwept(1400, 1000);

// The sizes from `first` to `last`, `step` apart along each axis, row by row, each
// row walked the other way from the one before, so that each step changes one
// dimension by one step, as a hand dragging the window's corner does.
QList<QSize> serpentine(QSize first, QSize last, QSize step)
{
    QList<QSize> sizes;
    bool widening = true;
    for (int height = first.height(); height <= last.height(); height += step.height()) {
        QList<QSize> row;
        for (int width = first.width(); width <= last.width(); width += step.width())
            row.append(QSize(width, height));
        if (!widening)
            std::reverse(row.begin(), row.end());
        sizes += row;
        widening = !widening;
    }
    return sizes;
}

// At Fit the scale follows the width and the page's drawn height with it, so width
// and height together decide whether the page fits: a loop there lives on a thin
// diagonal band of sizes, which only every size of the grid is sure to cross. At
// 100 % nothing is scaled: the horizontal scroll bar depends on the width alone and
// the vertical one on the height alone, so every width at the smallest, a middle
// and the largest height, and every height at three widths, cross every threshold.
QList<QSize> sweptSizes(bool fit)
{
    const QSize smallest = WindowFrameMemory::minimumSize;
    if (fit)
        return serpentine(smallest, largestSwept, {sweepStep, sweepStep});
    const QSize middle = (smallest + largestSwept) / 2;
    QList<QSize> sizes;
    for (const int height : {smallest.height(), middle.height(), largestSwept.height()})
        sizes += serpentine({smallest.width(), height}, {largestSwept.width(), height}, {sweepStep, 1});
    for (const int width : {smallest.width(), middle.width(), largestSwept.width()})
        sizes += serpentine({width, smallest.height()}, {width, largestSwept.height()}, {1, sweepStep});
    return sizes;
}

std::string sizeText(const QSize& size)
{
    return std::to_string(size.width()) + "×" + std::to_string(size.height());
}

class WindowComesToRest : public ::testing::Test
{
protected:
    WindowComesToRest() : controller(std::make_unique<FakeDialogs>(), idleTimers()) {}

    DocumentWindow* open(const Website& site)
    {
        const QString path = folder.filePath(QStringLiteral("Harbour.tovalen"));
        writePackage(site, path);
        DocumentWindow* window = controller.openDocument(path);
        if (window && QTest::qWaitForWindowExposed(window))
            return window;
        return nullptr;
    }

    static CanvasView* canvasOf(const DocumentWindow& window)
    {
        return static_cast<PageCanvasColumn*>(window.editorContent()->canvas())->canvas();
    }

    QTemporaryDir folder;
    // Outlives the windows, so that a window caught in a loop can still be closed.
    LayoutActivity activity;
    DocumentController controller;
};

} // namespace

// One device a test, so that each sweep has a test's time of its own and the three
// run side by side.
class WindowComesToRestOnDevice : public WindowComesToRest, public ::testing::WithParamInterface<EditorDevice>
{};

TEST_P(WindowComesToRestOnDevice, AtEverySizeAndZoom)
{
    DocumentWindow* window = open(picturePageSite());
    ASSERT_NE(window, nullptr);
    // From here on: the web engine's own notes on starting without a GPU come before.
    QtWarningGuard warnings;
    // The frame memory writes the settings file at every resize, which costs more
    // than the layout itself and has no part in it.
    delete window->findChild<WindowFrameMemory*>();
    CanvasView* canvas = canvasOf(*window);
    EditorState& state = window->editorView().state();
    ASSERT_EQ(window->editorView().selectedPage()->title, "Home");
    activity.watch(*window, canvas);
    ASSERT_TRUE(activity.turnsUntilQuiet()) << "right after opening";

    int restless = 0;
    const EditorDevice device = GetParam();
    for (const bool fit : {true, false}) {
        const std::string mode = editorDeviceText(device).toStdString() + (fit ? " at Fit" : " at 100%");
        state.setDevice(device);
        state.setFitCanvas(fit);
        for (const QSize& size : sweptSizes(fit)) {
            window->resize(size);
            const std::optional<int> turns = activity.turnsUntilQuiet();
            const LayoutActivity::Tally tally = activity.take();
            if (turns)
                continue;
            ++restless;
            ADD_FAILURE() << mode << ", window " << sizeText(size) << ": "
                          << (tally.runaway ? "a loop within one turn" : "still busy after 200 turns")
                          << ", canvas " << tally.resizes << " resizes, " << tally.paints << " paints";
            // A window whose loop had to be broken is no longer fit to go on with;
            // a size that loops loops at its neighbours too: a few say enough.
            if (tally.runaway || restless >= 8)
                return;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Devices, WindowComesToRestOnDevice, ::testing::ValuesIn(allEditorDevices()),
                         [](const ::testing::TestParamInfo<EditorDevice>& info) {
                             return editorDeviceText(info.param).toStdString();
                         });

TEST_F(WindowComesToRest, AfterDownOnTheLastRowOfThePageList)
{
    DocumentWindow* window = open(picturePageSite(3));
    ASSERT_NE(window, nullptr);
    QtWarningGuard warnings;
    delete window->findChild<WindowFrameMemory*>();
    CanvasView* canvas = canvasOf(*window);
    activity.watch(*window, canvas);
    EditorView& editor = window->editorView();
    PageListView* list = window->editorContent()->navigator()->pageList();
    const QModelIndex last = list->model()->index(2, 0);
    ASSERT_EQ(last.data().toString(), "Café & Bar");

    // Heights around the ones at which this page once drew with a scroll bar that
    // took itself away again (a band some 14 px high at this width).
    for (int height = 690; height <= 740; height += 2) {
        SCOPED_TRACE("window 1100×" + std::to_string(height));
        editor.state().setPageID(editor.site().pages.first().id);
        window->resize(1100, height);
        ASSERT_TRUE(activity.turnsUntilQuiet());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(last).center());
        ASSERT_EQ(editor.selectedPage()->title, "Café & Bar");
        std::optional<int> turns = activity.turnsUntilQuiet();
        LayoutActivity::Tally tally = activity.take();
        ASSERT_TRUE(turns) << "after choosing the page: canvas " << tally.resizes << " resizes";

        QTest::keyClick(list, Qt::Key_Down);
        turns = activity.turnsUntilQuiet();
        tally = activity.take();
        ASSERT_TRUE(turns) << "after Down: canvas " << tally.resizes << " resizes";
        EXPECT_EQ(editor.selectedPage()->title, "Café & Bar");
        EXPECT_EQ(list->currentIndex(), last);
        EXPECT_LE(tally.resizes, 2);
    }
}
