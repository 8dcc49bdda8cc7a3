// first-preview-frames [REPEATS]: what the user sees when clicking "Preview" for the
// first time, measured from outside on the real application. Each round starts the
// application (build/src/app/tovalen) in a fresh process with a fresh home on the X
// server of DISPLAY, waits until its window has come to rest, clicks "Preview"
// through the XTest extension and reads the screen's pixels over the window with XShm
// as fast as it can until they have been still for a while. Reported per round and
// as medians of REPEATS rounds (default 5), beside the goal:
// - black frames: a frame where more than 2 % of the window is black that is black
//   neither before the click nor at the end (an unmapped or uncomposed window);
// - frames that lost pixels of the navigator, the toolbar or the inspector (pixels
//   there that are neither what they were before the click nor what they end as);
// - changes of the top-level X window (its id or its visual) and moments with none;
// - the time from the click until the preview's area shows the page as it ends.
// Where the widgets are is read beforehand from the same window shown by a process of
// this program on the same X server. Run it on an X server large enough for the window and a
// corner beside it, e.g. `xvfb-run -a -s "-screen 0 1900x1200x24" first-preview-frames`.
// TOVALEN_FIRST_PREVIEW_BIG_SITE=1 adds rounds with the generated 1,000-page package
// (bench/BigSite.h); TOVALEN_FIRST_PREVIEW_PICTURES=FOLDER keeps every distinct frame;
// TOVALEN_BENCH_APPLICATION=EXECUTABLE measures another build of the application.
#include "ApplicationProcess.h"
#include "BigSite.h"
#include "PixelRect.h"
#include "WindowPlaces.h"

#include "canvas/CanvasView.h"
#include "document/WebsiteArchive.h"
#include "window/DocumentWindow.h"
#include "window/EditorContent.h"
#include "window/EditorToolbar.h"
#include "window/InspectorColumn.h"
#include "window/PageCanvasColumn.h"
#include "window/SiteNavigator.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <vector>

// Last: Xlib's macros break Qt's headers.
#include "WindowAtRest.h"
#include "XFakeInput.h"
#include "XScreenReader.h"
#include "XTopLevelWindow.h"

using namespace tovalen;

namespace {

using bench::PixelRect;
using bench::XTopLevelWindow;

constexpr double blackShare = 0.02;
constexpr double lostShare = 0.005;
constexpr int stillMilliseconds = 2000;
constexpr int longestCaptureMilliseconds = 20000;

// Where the widgets are in a window of the given size, in window coordinates.
struct WindowLayout
{
    PixelRect window; // its size
    PixelRect previewButton;
    PixelRect toolbar;
    PixelRect navigator;
    PixelRect inspector;
    PixelRect page; // where the canvas, and then the preview, is shown
};

// The places the window's process prints.
std::optional<bench::WindowPlaces> findParts(DocumentWindow& window)
{
    auto* toolbar = window.findChild<EditorToolbar*>();
    EditorContent* content = window.editorContent();
    auto* column = qobject_cast<PageCanvasColumn*>(content->canvas());
    return bench::WindowPlaces{
        {QStringLiteral("previewButton"),
         bench::placeIn(*toolbar->widgetForAction(toolbar->previewAction()), window)},
        {QStringLiteral("toolbar"), bench::placeIn(*toolbar, window)},
        {QStringLiteral("navigator"), bench::placeIn(*content->navigator(), window)},
        {QStringLiteral("inspector"), bench::placeIn(*content->inspector(), window)},
        {QStringLiteral("page"),
         bench::placeIn(column ? static_cast<const QWidget&>(*column->canvas()) : *content->canvas(),
                        window)}};
}

std::optional<WindowLayout> layoutFor(const QStringList& arguments)
{
    const std::optional<bench::WindowPlaces> places = bench::windowPlaces(arguments);
    if (!places)
        return std::nullopt;
    WindowLayout layout;
    layout.window = places->value(QStringLiteral("window"));
    layout.previewButton = places->value(QStringLiteral("previewButton"));
    layout.toolbar = places->value(QStringLiteral("toolbar"));
    layout.navigator = places->value(QStringLiteral("navigator"));
    layout.inspector = places->value(QStringLiteral("inspector"));
    layout.page = places->value(QStringLiteral("page"));
    if (layout.previewButton.width == 0 || layout.page.width == 0)
        return std::nullopt;
    return layout;
}

struct Frame
{
    double milliseconds = 0; // after the click
    std::vector<std::uint32_t> pixels;
    XTopLevelWindow topLevel;
};

struct Round
{
    int blackFrames = 0;
    int framesThatLostPixels = 0;
    int windowChanges = 0;
    int momentsWithoutWindow = 0;
    double pageMilliseconds = -1;
    int distinctFrames = 0;
    double firstBlack = -1, lastBlack = -1;
};

// Compares every distinct frame with the one before the click and the last one.
Round judge(const std::vector<Frame>& frames, const Frame& before, const WindowLayout& layout, int width)
{
    Round round;
    round.distinctFrames = int(frames.size());
    const Frame& last = frames.back();
    const std::size_t total = before.pixels.size();
    const int height = int(total / std::size_t(width));
    const auto kept = [&](int x, int y) {
        return !layout.previewButton.contains(x, y) &&
               (layout.toolbar.contains(x, y) || layout.navigator.contains(x, y) ||
                layout.inspector.contains(x, y));
    };
    std::size_t keptTotal = 0, pageTotal = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            keptTotal += kept(x, y);
            pageTotal += layout.page.contains(x, y);
        }
    XTopLevelWindow shown = before.topLevel;
    for (const Frame& frame : frames) {
        std::size_t black = 0, lost = 0, pageDiffers = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const std::size_t i = std::size_t(y) * width + x;
                const std::uint32_t pixel = frame.pixels[i];
                if (pixel == 0 && before.pixels[i] != 0 && last.pixels[i] != 0)
                    ++black;
                if (kept(x, y) && pixel != before.pixels[i] && pixel != last.pixels[i])
                    ++lost;
                if (layout.page.contains(x, y) && pixel != last.pixels[i])
                    ++pageDiffers;
            }
        if (double(black) > blackShare * double(total)) {
            ++round.blackFrames;
            if (round.firstBlack < 0)
                round.firstBlack = frame.milliseconds;
            round.lastBlack = frame.milliseconds;
        }
        if (double(lost) > lostShare * double(keptTotal))
            ++round.framesThatLostPixels;
        if (double(pageDiffers) > lostShare * double(pageTotal))
            round.pageMilliseconds = -1;
        else if (round.pageMilliseconds < 0)
            round.pageMilliseconds = frame.milliseconds;
        if (frame.topLevel.id == 0)
            ++round.momentsWithoutWindow;
        else if (!(frame.topLevel == shown)) {
            ++round.windowChanges;
            shown = frame.topLevel;
        }
    }
    return round;
}

// With TOVALEN_FIRST_PREVIEW_PICTURES naming a folder, every distinct frame is kept
// there as a picture named by its time after the click, to be looked at.
void savePictures(const Frame& before, const std::vector<Frame>& frames, int width,
                  const WindowLayout& layout)
{
    const QString folder = qEnvironmentVariable("TOVALEN_FIRST_PREVIEW_PICTURES");
    if (folder.isEmpty())
        return;
    std::printf("layout: button %d,%d %dx%d; page %d,%d %dx%d\n", layout.previewButton.x,
                layout.previewButton.y, layout.previewButton.width, layout.previewButton.height,
                layout.page.x, layout.page.y, layout.page.width, layout.page.height);
    const auto save = [&](const Frame& frame, const QString& name) {
        const int height = int(frame.pixels.size() / std::size_t(width));
        QImage image(reinterpret_cast<const uchar*>(frame.pixels.data()), width, height, width * 4,
                     QImage::Format_RGB32);
        image.save(folder + u'/' + name + QStringLiteral(".png"));
    };
    save(before, QStringLiteral("before"));
    for (const Frame& frame : frames)
        save(frame, QStringLiteral("%1-ms").arg(int(frame.milliseconds), 5, 10, QLatin1Char('0')));
}

std::optional<Round> measureRound(Display* display, const bench::XFakeInput& input,
                                  const QStringList& arguments)
{
    const std::optional<WindowLayout> layout = layoutFor(arguments);
    if (!layout) {
        std::fprintf(stderr, "could not show the window to find where its parts are\n");
        return std::nullopt;
    }

    Frame before;
    std::vector<Frame> frames;
    {
        const bench::ApplicationProcess application(arguments);
        if (!application.started())
            return std::nullopt;
        const long pid = application.pid();
        const std::optional<bench::RestingWindow> resting =
            bench::windowAtRest(display, pid, stillMilliseconds);
        if (!resting)
            return std::nullopt;
        const XTopLevelWindow& topLevel = resting->topLevel;
        if (topLevel.rect.width != layout->window.width || topLevel.rect.height != layout->window.height) {
            std::fprintf(stderr, "the window is %dx%d, not %dx%d as shown before\n", topLevel.rect.width,
                         topLevel.rect.height, layout->window.width, layout->window.height);
            return std::nullopt;
        }

        // The click, the pointer then moved beside the window so that no tooltip or
        // hover shows; frames read until they are still.
        before = Frame{0, resting->reader->read(), topLevel};
        input.moveTo(display, topLevel.rect.x + layout->previewButton.x + layout->previewButton.width / 2,
                     topLevel.rect.y + layout->previewButton.y + layout->previewButton.height / 2);
        XSync(display, False);
        QThread::msleep(100);
        QElapsedTimer sinceClick;
        input.click(display);
        XSync(display, False);
        sinceClick.start();
        input.moveToCorner(display);
        XSync(display, False);

        const std::vector<std::uint32_t>* previous = &before.pixels;
        XTopLevelWindow previousTopLevel = topLevel;
        bench::readUntilStill(stillMilliseconds, sinceClick, longestCaptureMilliseconds, [&] {
            const double at = double(sinceClick.nsecsElapsed()) / 1e6;
            const XTopLevelWindow now = bench::findTopLevelWindow(display, pid);
            std::vector<std::uint32_t> pixels = resting->reader->read();
            const bool changed = pixels != *previous || !(now == previousTopLevel);
            previousTopLevel = now;
            if (changed) {
                frames.push_back({at, std::move(pixels), now});
                previous = &frames.back().pixels;
            }
            return changed;
        });
    }
    if (frames.empty())
        frames.push_back(before);
    savePictures(before, frames, before.topLevel.rect.width, *layout);
    return judge(frames, before, *layout, before.topLevel.rect.width);
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? -1 : values[values.size() / 2];
}

void report(const char* label, Display* display, const bench::XFakeInput& input, const QStringList& arguments,
            int repeats, const char* goal)
{
    std::vector<double> pageTimes, black, lost, changes, without;
    for (int run = 0; run < repeats; ++run) {
        const std::optional<Round> round = measureRound(display, input, arguments);
        if (!round) {
            std::printf("%-20s round %d failed\n", label, run + 1);
            continue;
        }
        std::printf("%-20s round %d: page after %6.0f ms, %d black frames (%.0f-%.0f ms), %d frames lost "
                    "pixels of navigator/toolbar/inspector, %d window changes, %d moments without a window, "
                    "%d distinct frames\n",
                    label, run + 1, round->pageMilliseconds, round->blackFrames, round->firstBlack,
                    round->lastBlack, round->framesThatLostPixels, round->windowChanges,
                    round->momentsWithoutWindow, round->distinctFrames);
        std::fflush(stdout);
        pageTimes.push_back(round->pageMilliseconds);
        black.push_back(round->blackFrames);
        lost.push_back(round->framesThatLostPixels);
        changes.push_back(round->windowChanges);
        without.push_back(round->momentsWithoutWindow);
    }
    if (pageTimes.empty())
        return;
    std::printf(
        "%-20s page after %.0f ms median of %zu (fastest %.0f, slowest %.0f); black frames: most %.0f; "
        "frames that lost pixels: most %.0f; window changes: most %.0f; moments without a window: most "
        "%.0f   goal: %s\n",
        label, median(pageTimes), pageTimes.size(), *std::min_element(pageTimes.begin(), pageTimes.end()),
        *std::max_element(pageTimes.begin(), pageTimes.end()), *std::max_element(black.begin(), black.end()),
        *std::max_element(lost.begin(), lost.end()), *std::max_element(changes.begin(), changes.end()),
        *std::max_element(without.begin(), without.end()), goal);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && qstrcmp(argv[1], bench::windowPlacesFlag) == 0)
        return bench::printWindowPlaces(argc, argv, findParts);
    QCoreApplication application(argc, argv);
    const int repeats = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 5;
    Display* display = bench::openScreenToRead();
    if (!display)
        return 1;
    const bench::XFakeInput input;
    if (!input.usable()) {
        std::fprintf(stderr, "needs libXtst.so.6\n");
        return 1;
    }
    const char* goal = "no black frame, no lost pixel outside the preview, no window change, page <= 700 ms";
    report("empty site", display, input, {}, repeats, goal);
    if (qEnvironmentVariableIsSet("TOVALEN_FIRST_PREVIEW_BIG_SITE")) {
        QTemporaryDir folder;
        const QString package = folder.filePath(QStringLiteral("Big.tovalen"));
        WebsiteArchive::write(bench::bigSite(), nullptr)->write(package);
        report("1,000-page package", display, input, {package}, repeats, "no black frame, no window change");
    }
    XCloseDisplay(display);
    return 0;
}
