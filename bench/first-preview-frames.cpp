// first-preview-frames [REPEATS]: what the user sees when clicking "Preview" for the
// first time, measured from outside on the real application. Each round starts the
// application (build/src/app/tovalen) in a fresh process with a fresh home on the X
// server of DISPLAY, waits until its window has come to rest, clicks "Preview"
// through the XTest extension and reads the screen's pixels over the window with XShm
// every 5 ms until the page has shown and the screen has then been still for 1.5 s,
// or for at most 30 s: a window that freezes is watched through its freeze. The page
// counts as shown only when the preview's place is exactly as a process of this
// program showed it once its own preview had loaded and come to rest; what was not
// seen is printed as "not seen", never as a figure. Reported per round and as medians
// of REPEATS rounds (default 5), beside the goal:
// - the time from the click to the placeholder: the preview's place painted (90 % of
//   it) in the column's window colour before the page comes;
// - the longest time from the click until the page in which no pixel changed;
// - the time from the click until the preview's place shows the page as it ends;
// - black frames: a frame where more than 2 % of the window is black that is black
//   neither before the click nor at the end (an unmapped or uncomposed window);
// - frames that lost pixels of the navigator, the toolbar or the inspector (pixels
//   there that are neither what they were before the click nor what they end as);
// - changes of the top-level X window (its id or its visual) and moments with none.
// Where the widgets are is read beforehand from the same window shown by a process of
// this program on the same X server. Run it on an X server large enough for the window and a
// corner beside it, e.g. `xvfb-run -a -s "-screen 0 1900x1200x24" first-preview-frames`.
// TOVALEN_FIRST_PREVIEW_BIG_SITE=1 adds rounds with the generated 1,000-page package
// (bench/BigSite.h); TOVALEN_FIRST_PREVIEW_PICTURES=FOLDER keeps every distinct frame,
// named by its time after the click and the round; TOVALEN_BENCH_APPLICATION=EXECUTABLE
// measures another build of the application. preview-side-by-side-frames measures the
// same click beside the web engine used the plain way.
#include "ApplicationProcess.h"
#include "BigSite.h"
#include "FirstPreviewPlaces.h"
#include "PixelRect.h"
#include "WindowPlaces.h"

#include "document/WebsiteArchive.h"
#include "window/DocumentWindow.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <vector>

// Last: Xlib's macros break Qt's headers.
#include "AfterClickWatch.h"
#include "WindowAtRest.h"
#include "XFakeInput.h"
#include "XScreenReader.h"
#include "XTopLevelWindow.h"

using namespace tovalen;

namespace {

using bench::FirstPreviewLayout;
using bench::PixelRect;
using bench::Pixels;
using bench::XTopLevelWindow;

constexpr double blackShare = 0.02;
constexpr double lostShare = 0.005;
constexpr double placeholderShare = 0.9;
constexpr int restingMilliseconds = 2000;

struct Round
{
    int blackFrames = 0;
    int framesThatLostPixels = 0;
    int windowChanges = 0;
    int momentsWithoutWindow = 0;
    std::optional<double> placeholder;
    std::optional<double> page;
    double longestWithoutRepaint = 0; // until the page, or the end of the watch
    int distinctFrames = 0;
    double firstBlack = -1, lastBlack = -1;
    double watchedMilliseconds = 0;
};

// Whether the window's pixels show the page exactly as it shows at rest.
bench::PageShown pageAtRestIn(const FirstPreviewLayout& layout)
{
    return [&layout](const Pixels& pixels) {
        return bench::pixelsIn(pixels, layout.window.width, layout.page) == layout.pageAtRest;
    };
}

// Compares every distinct frame with the one before the click and the last one.
Round judge(const bench::Watch& watch, const bench::WatchedFrame& before, const FirstPreviewLayout& layout)
{
    const int width = layout.window.width;
    Round round;
    round.distinctFrames = int(watch.frames.size());
    round.watchedMilliseconds = watch.endMilliseconds;
    round.page = bench::timeToPage(watch, width, layout.page, pageAtRestIn(layout));
    round.longestWithoutRepaint = bench::longestWithoutRepaint(watch, round.page.value_or(watch.endMilliseconds));
    const bench::WatchedFrame& last = watch.frames.empty() ? before : watch.frames.back();
    const std::size_t total = before.pixels.size();
    const int height = int(total / std::size_t(width));
    const auto kept = [&](int x, int y) {
        return !layout.previewButton.contains(x, y) &&
               (layout.toolbar.contains(x, y) || layout.navigator.contains(x, y) ||
                layout.inspector.contains(x, y));
    };
    std::size_t keptTotal = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            keptTotal += kept(x, y);
    XTopLevelWindow shown = before.topLevel;
    for (const bench::WatchedFrame& frame : watch.frames) {
        std::size_t black = 0, lost = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const std::size_t i = std::size_t(y) * width + x;
                const std::uint32_t pixel = frame.pixels[i];
                if (pixel == 0 && before.pixels[i] != 0 && last.pixels[i] != 0)
                    ++black;
                if (kept(x, y) && pixel != before.pixels[i] && pixel != last.pixels[i])
                    ++lost;
            }
        if (double(black) > blackShare * double(total)) {
            ++round.blackFrames;
            if (round.firstBlack < 0)
                round.firstBlack = frame.milliseconds;
            round.lastBlack = frame.milliseconds;
        }
        if (double(lost) > lostShare * double(keptTotal))
            ++round.framesThatLostPixels;
        if (!round.placeholder &&
            bench::shareOfColour(frame.pixels, width, layout.page, layout.placeholderColour) >= placeholderShare)
            round.placeholder = frame.milliseconds;
        if (frame.topLevel.id == 0)
            ++round.momentsWithoutWindow;
        else if (!(frame.topLevel == shown)) {
            ++round.windowChanges;
            shown = frame.topLevel;
        }
    }
    return round;
}

// With TOVALEN_FIRST_PREVIEW_PICTURES naming a folder, every distinct frame of the
// round is kept there, named by the round and its time after the click.
void savePictures(const bench::WatchedFrame& before, const bench::Watch& watch, const FirstPreviewLayout& layout,
                  const QString& name)
{
    const QString folder = qEnvironmentVariable("TOVALEN_FIRST_PREVIEW_PICTURES");
    if (!folder.isEmpty())
        bench::saveFrames(folder, name, before.pixels, watch, layout.window.width);
}

std::optional<Round> measureRound(Display* display, const bench::XFakeInput& input, const QStringList& arguments,
                                  const QString& name)
{
    const std::optional<FirstPreviewLayout> layout = bench::firstPreviewLayout(arguments);
    if (!layout) {
        std::fprintf(stderr, "could not show the window and its preview to find where its parts are\n");
        return std::nullopt;
    }

    const bench::ApplicationProcess application(arguments);
    if (!application.started())
        return std::nullopt;
    const long pid = application.pid();
    const std::optional<bench::RestingWindow> resting = bench::windowAtRest(display, pid, restingMilliseconds);
    if (!resting)
        return std::nullopt;
    const XTopLevelWindow& topLevel = resting->topLevel;
    if (!bench::sizedAsShownBefore(topLevel.rect, layout->window))
        return std::nullopt;

    // The click, the pointer then moved beside the window so that no tooltip or
    // hover shows; frames read until the page has shown and the screen is still.
    const bench::WatchedFrame before{0, resting->reader->read(), topLevel};
    input.clickAt(display, topLevel.rect.x + layout->previewButton.x + layout->previewButton.width / 2,
                  topLevel.rect.y + layout->previewButton.y + layout->previewButton.height / 2);
    QElapsedTimer sinceClick;
    sinceClick.start();
    input.moveToCorner(display);
    XSync(display, False);
    bench::WatchSettings settings;
    settings.pid = pid;
    settings.pageShown = pageAtRestIn(*layout);
    const bench::Watch watch =
        bench::watchAfterClick(display, *resting->reader, nullptr, sinceClick, before.pixels, topLevel, settings);
    savePictures(before, watch, *layout, name);
    return judge(watch, before, *layout);
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

QByteArray milliseconds(const std::optional<double>& time)
{
    return time ? QByteArray::number(*time, 'f', 0) + " ms" : QByteArray("not seen");
}

// "median M of N (fastest F, slowest S)", or "not seen in K of N rounds".
QByteArray summary(const std::vector<std::optional<double>>& times)
{
    std::vector<double> seen;
    for (const std::optional<double>& time : times)
        if (time)
            seen.push_back(*time);
    if (seen.size() != times.size())
        return "not seen in " + QByteArray::number(qsizetype(times.size() - seen.size())) + " of " +
               QByteArray::number(qsizetype(times.size())) + " rounds";
    return QByteArray::number(median(seen), 'f', 0) + " ms median of " + QByteArray::number(qsizetype(seen.size())) +
           " (fastest " + QByteArray::number(*std::min_element(seen.begin(), seen.end()), 'f', 0) + ", slowest " +
           QByteArray::number(*std::max_element(seen.begin(), seen.end()), 'f', 0) + ")";
}

void report(const char* label, const char* name, Display* display, const bench::XFakeInput& input,
            const QStringList& arguments, int repeats, const char* goal)
{
    std::vector<std::optional<double>> placeholders, pages, stills;
    int black = 0, lost = 0, changes = 0, without = 0;
    for (int run = 0; run < repeats; ++run) {
        const std::optional<Round> round =
            measureRound(display, input, arguments, QStringLiteral("%1-%2").arg(QLatin1String(name)).arg(run + 1));
        if (!round) {
            std::printf("%-20s round %d failed\n", label, run + 1);
            placeholders.emplace_back();
            pages.emplace_back();
            stills.emplace_back();
            continue;
        }
        std::printf("%-20s round %d: placeholder %s, page %s, longest without a repaint %.0f ms%s, %d black "
                    "frames (%.0f-%.0f ms), %d frames lost pixels of navigator/toolbar/inspector, %d window "
                    "changes, %d moments without a window, %d distinct frames in %.0f ms watched\n",
                    label, run + 1, milliseconds(round->placeholder).constData(), milliseconds(round->page).constData(),
                    round->longestWithoutRepaint, round->page ? "" : " (no page)", round->blackFrames,
                    round->firstBlack, round->lastBlack, round->framesThatLostPixels, round->windowChanges,
                    round->momentsWithoutWindow, round->distinctFrames, round->watchedMilliseconds);
        std::fflush(stdout);
        placeholders.push_back(round->placeholder);
        pages.push_back(round->page);
        stills.push_back(round->page ? std::optional<double>(round->longestWithoutRepaint) : std::nullopt);
        black = std::max(black, round->blackFrames);
        lost = std::max(lost, round->framesThatLostPixels);
        changes = std::max(changes, round->windowChanges);
        without = std::max(without, round->momentsWithoutWindow);
    }
    std::printf("%-20s placeholder: %s; longest without a repaint until the page: %s; page: %s; black frames: "
                "most %d; frames that lost pixels: most %d; window changes: most %d; moments without a window: "
                "most %d   goal: %s\n",
                label, summary(placeholders).constData(), summary(stills).constData(), summary(pages).constData(),
                black, lost, changes, without, goal);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && qstrcmp(argv[1], bench::windowPlacesFlag) == 0)
        return bench::printWindowPlaces(argc, argv, bench::findFirstPreviewParts);
    QCoreApplication application(argc, argv);
    const int repeats = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 5;
    Display* display = bench::openScreenToRead();
    if (!display)
        return 1;
    const bench::XFakeInput input;
    if (!input.usable())
        return 1;
    const char* goal = "no black frame, no lost pixel outside the preview, no window change, page <= 700 ms";
    report("empty site", "empty", display, input, {}, repeats, goal);
    if (qEnvironmentVariableIsSet("TOVALEN_FIRST_PREVIEW_BIG_SITE")) {
        QTemporaryDir folder;
        const QString package = folder.filePath(QStringLiteral("Big.tovalen"));
        WebsiteArchive::write(bench::bigSite(), nullptr)->write(package);
        report("1,000-page package", "big", display, input, {package}, repeats, "no black frame, no window change");
    }
    XCloseDisplay(display);
    return 0;
}
