// big-site-application-figures [OPTIONS] NAME=EXECUTABLE...: what a user of a big site
// meets in the real application, measured from outside on one or more builds of it side
// by side (e.g. `before=/tmp/old/build/src/app/tovalen after=build/src/app/tovalen`).
// For each size of the generated big site (bench/BigSite.h; --pages, default
// 100,1000,5000), round after round (--rounds, default 3,3,2: one a size, the last
// for the sizes after it), each build in a fresh process with a fresh home on the X
// server of DISPLAY, the builds taking turns and the first of a round changing from
// round to round, on a fresh copy of the package:
// - open: from the process's start to the "window drawn" its window logs
//   (QT_LOGGING_RULES tovalen.window.info), and to its window on the screen;
// - memory once the window is at rest: resident memory of the process, and the
//   proportional memory (PSS) of it and the processes below it;
// - native windows: the top-level X windows carrying the process's id;
// - keys in a canvas text (clicked through XTest): the first key, and the median of
//   --keys (default 20) keys after it, each from the press to the first read of the
//   screen that already showed the text as it stays (bench/KeyToPixels.h); keys that
//   could not be timed so (a glyph that did not stay, a window that did not come to
//   rest, within 120 s) are reported as not seen, and the round ends there;
// - save: from Ctrl+S to website.json replaced and the "*" gone from the title, with
//   the bytes of website.json and the bytes the process wrote meanwhile; then the
//   saved package opened in a fresh process of the same build: whether it opens again
//   (its window drawn) or is refused (another window shows instead), and how long that took;
//   with the longest time the window took to answer a _NET_WM_PING during the save;
// - keys in the inspector: the page's title field, the Content field and a column-gap
//   slider step (bench/InspectorKeyFigures.h), after the canvas keys and the borders' keys;
// - site check: from the click on "Check Website…" in the Publish menu to its sheet
//   drawn, with the longest time the window took to answer a _NET_WM_PING sent every
//   10 ms meanwhile;
// - processor time per canvas key with the issue borders off and on, right after the
//   canvas keys (bench/BordersKeyFigures.h);
// - the Publish Website sheet: its opening, a key in its Password field, "Force Upload
//   All Files" and a publish of 500 changed files to a loopback FTP server, each with the
//   longest unanswered ping (bench/PublishSheetFigures.h).
// --package PATH (repeatable) also opens an existing package, e.g. the photo site of
// picture-stream-figures, --package-rounds times (default 1): open time and memory,
// beside the floor of sha256sum plus cp of its assets folder into a temporary folder.
// --compact-json writes the generated website.json without indentation, as other tools
// write JSON: a size an older build's reader still accepts at 5,000 pages, while
// its save writes the larger indented form.
// --published-before puts every staged file on the FTP server before the publish, as a
// site published earlier: the backup before the upload then fetches the 500 remote copies.
// --folder DIR (default the temporary folder) holds the generated packages while the
// program runs. --steps chooses some of the steps after the open, in their order:
// keys (the canvas keys), borders, inspector, save (after one of the three before it),
// check, publish; e.g. `--steps inspector,publish` for the title key and the publish.
// Where the text, the Publish button and the menu item are comes from the same window
// shown by a process of this program once a size. The machine's load is printed before
// and after: pin the program and the X server with taskset on a busy machine. Run it
// on an X server larger than the window, e.g.
// `taskset -c 6,7 xvfb-run -a -s "-screen 0 1900x1200x24" big-site-application-figures ...`.
#include "ApplicationProcess.h"
#include "BigSite.h"
#include "CanvasTextPlaces.h"
#include "JsonWithoutIndentation.h"
#include "MachineLoad.h"
#include "PixelRect.h"
#include "ProcessMemory.h"
#include "PublishSheetPlaces.h"
#include "WindowPlaces.h"

#include "document/WebsiteArchive.h"
#include "window/DocumentWindow.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QToolButton>

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <sys/stat.h>

// Last: Xlib's macros break Qt's headers.
#include "InspectorKeyFigures.h"
#include "BordersKeyFigures.h"
#include "KeyToPixels.h"
#include "ProcessWindows.h"
#include "PublishSheetFigures.h"
#include "WindowAtRest.h"
#include "WindowPingWatch.h"
#include "XFakeInput.h"
#include "XScreenReader.h"
#include "XTopLevelWindow.h"

using namespace tovalen;

namespace {

using bench::PixelRect;

constexpr int openedStillMilliseconds = 2000;
constexpr int clickedStillMilliseconds = 1000;
constexpr qint64 longestOpenMilliseconds = 600000;
constexpr qint64 longestStepMilliseconds = 120000;
const QString publishButtonText = QStringLiteral("Publish / Export");
const QString checkItemText = QStringLiteral("Check Website…");
const std::string checkSheetTitle = "Check Website";

// ---- Where the parts are, from a window of this program ----

// "text" and "click": a canvas text and where a click puts the caret in it; "publish":
// the Publish button; "checkItem": the "Check Website…" item within its open menu.
std::optional<bench::WindowPlaces> findParts(DocumentWindow& window)
{
    std::optional<bench::WindowPlaces> places = bench::canvasTextPlaces(window);
    if (!places)
        return std::nullopt;
    for (QToolButton* button : window.findChildren<QToolButton*>()) {
        QAction* action = button->defaultAction();
        if (!action || action->text() != publishButtonText || !button->isVisible())
            continue;
        auto* menu = action->menu<QMenu*>();
        if (!menu)
            continue;
        for (QAction* item : menu->actions()) {
            if (item->text() != checkItemText)
                continue;
            menu->ensurePolished();
            menu->adjustSize();
            const QRect geometry = menu->actionGeometry(item);
            places->insert(QStringLiteral("publish"), bench::placeIn(*button, window));
            places->insert(QStringLiteral("checkItem"),
                           PixelRect{geometry.x(), geometry.y(), geometry.width(), geometry.height()});
            bench::addInspectorPlaces(window, *places);
            bench::noteBordersItem(*menu, *places);
            bench::addPublishSheetPlaces(window, *menu, *places);
            return places;
        }
    }
    return std::nullopt;
}

// ---- The application in a fresh process ----

class MeasuredProcess
{
public:
    MeasuredProcess(const QString& executable, const QString& package)
    {
        QProcessEnvironment environment = bench::freshHomeEnvironment(m_home.path());
        environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("tovalen.window.info=true"));
        // The copies of the site's pictures go with the home when the process is killed.
        const QString temporary = m_home.filePath(QStringLiteral("tmp"));
        QDir().mkpath(temporary);
        environment.insert(QStringLiteral("TMPDIR"), temporary);
        m_log = m_home.filePath(QStringLiteral("errors.log"));
        m_process.setProcessEnvironment(environment);
        m_process.setStandardErrorFile(m_log);
        m_process.setStandardOutputFile(QProcess::nullDevice());
        m_clock.start();
        m_process.start(executable, {package});
        m_started = m_process.waitForStarted();
    }
    ~MeasuredProcess()
    {
        m_process.kill();
        m_process.waitForFinished();
    }
    MeasuredProcess(const MeasuredProcess&) = delete;
    MeasuredProcess& operator=(const MeasuredProcess&) = delete;

    bool started() const { return m_started; }
    long pid() const { return long(m_process.processId()); }
    bool running() const { return m_process.state() == QProcess::Running; }
    // Milliseconds since just before the start.
    double elapsed() const { return double(m_clock.nsecsElapsed()) / 1e6; }
    QByteArray log() const
    {
        QFile file(m_log);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private:
    QTemporaryDir m_home;
    QString m_log;
    QProcess m_process;
    QElapsedTimer m_clock;
    bool m_started = false;
};

struct Figures
{
    double drawnSeconds = -1;  // start to "window drawn"
    double mappedSeconds = -1; // start to the window on the screen
    double residentMiB = -1;
    double treeProportionalMiB = -1;
    double windows = -1;
    double mappedWindows = -1;
    double firstKey = -1;  // ms
    double steadyKey = -1; // ms, median of the keys after the first
    double saveSeconds = -1;
    double savedMB = -1;   // website.json after the save
    double writtenMB = -1; // what the process wrote meanwhile
    double saveStall = -1; // ms, the longest ping unanswered during the save
    double checkSeconds = -1;
    double longestStall = -1; // ms
    double reopened = -1;     // 1 when the saved package opened again, 0 when refused
    double reopenSeconds = -1;
    int windowWidth = 0; // of the document window when it first showed
    bench::InspectorKeyFigures inspector;
    // Processor time per canvas key, ms, with the issue borders off and on.
    double bordersOffKeyProcessor = -1;
    double bordersOnKeyProcessor = -1;
    bench::PublishSheetFigures publish;
};

// Where the generated sites publish to, with the history each process is given.
struct PublishContext
{
    const bench::PublishServer* server = nullptr;
    bench::PublishHistoryToWrite history;
};

// Waits for the document window: the times to its log line and to its window shown.
bool waitForOpen(Display* display, MeasuredProcess& application, Figures& figures)
{
    while (application.elapsed() < longestOpenMilliseconds) {
        if (!application.running())
            return false;
        if (figures.mappedSeconds < 0) {
            if (const bench::XTopLevelWindow shown = bench::findTopLevelWindow(display, application.pid());
                shown.id) {
                figures.mappedSeconds = application.elapsed() / 1000;
                figures.windowWidth = shown.rect.width;
            }
        }
        if (figures.drawnSeconds < 0 && application.log().contains("window drawn:"))
            figures.drawnSeconds = application.elapsed() / 1000;
        if (figures.mappedSeconds >= 0 && figures.drawnSeconds >= 0)
            return true;
        QThread::msleep(2);
    }
    return false;
}

double median(std::vector<double> values)
{
    values.erase(std::remove_if(values.begin(), values.end(), [](double value) { return value < 0; }),
                 values.end());
    std::sort(values.begin(), values.end());
    return values.empty() ? -1 : values[values.size() / 2];
}

// The first key and the median of the keys after it into the text with the caret; both
// not seen (-1) when a key's glyph did not stay or the window did not come to rest after it.
bool typeKeys(Display* display, const bench::XFakeInput& input, bench::XScreenReader& whole,
              const PixelRect& textPlace, const bench::PixelsChanged& counts, int keys, Figures& figures)
{
    const std::optional<bench::KeyTimes> times =
        bench::timeKeysToPixels(display, input, whole, textPlace, counts, keys, longestStepMilliseconds);
    if (!times)
        return false;
    figures.firstKey = times->firstKey;
    figures.steadyKey = median(times->followingKeys);
    return true;
}

struct FileState
{
    qint64 inode = 0;
    qint64 size = 0;
    qint64 modifiedNanoseconds = 0;
    bool operator==(const FileState&) const = default;
};

FileState fileState(const QString& path)
{
    struct stat status
    {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return {};
    return {qint64(status.st_ino), qint64(status.st_size),
            qint64(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec};
}

bool titleShowsUnsaved(Display* display, Window window)
{
    return bench::windowTitle(display, window).find('*') != std::string::npos;
}

bool save(Display* display, const bench::XFakeInput& input, const MeasuredProcess& application, Window window,
          const QString& package, Figures& figures)
{
    const QString json = package + QStringLiteral("/website.json");
    if (!titleShowsUnsaved(display, window)) {
        std::fprintf(stderr, "the title shows no unsaved change before the save: %s\n",
                     bench::windowTitle(display, window).c_str());
        return false;
    }
    const FileState before = fileState(json);
    const qint64 writtenBefore = bench::processIoCount(application.pid(), "wchar");
    bench::WindowPingWatch pings(window);
    QThread::msleep(50);
    QElapsedTimer clock;
    clock.start();
    input.pressKey(display, XK_Control_L);
    input.pressKey(display, XK_s);
    input.releaseKey(display, XK_s);
    input.releaseKey(display, XK_Control_L);
    XSync(display, False);
    while (clock.elapsed() < longestStepMilliseconds) {
        if (!(fileState(json) == before) && !titleShowsUnsaved(display, window)) {
            figures.saveSeconds = double(clock.nsecsElapsed()) / 1e9;
            figures.savedMB = double(fileState(json).size) / 1e6;
            figures.writtenMB =
                double(bench::processIoCount(application.pid(), "wchar") - writtenBefore) / 1e6;
            pings.stop();
            if (pings.usable() && pings.answers() > 0)
                figures.saveStall = pings.longestWaitMilliseconds();
            else
                std::fprintf(stderr, "the window answered none of %d pings during the save\n", pings.pings());
            return true;
        }
        QThread::msleep(1);
    }
    std::fprintf(stderr, "the save did not end: %s\n", bench::windowTitle(display, window).c_str());
    return false;
}

// Opens the saved package in a fresh process: opened again when the window logs that
// it is drawn, refused when some other window of the process (the failure's message)
// has shown for a while without it.
void reopen(Display* display, const QString& executable, const QString& package, Figures& figures)
{
    MeasuredProcess application(executable, package);
    if (!application.started())
        return;
    double shownSince = -1;
    while (application.elapsed() < longestOpenMilliseconds && application.running()) {
        if (application.log().contains("window drawn:")) {
            figures.reopened = 1;
            figures.reopenSeconds = application.elapsed() / 1000;
            return;
        }
        if (shownSince < 0 && !bench::shownWindowsOf(display, application.pid()).empty())
            shownSince = application.elapsed();
        if (shownSince >= 0 && application.elapsed() - shownSince > 3000) {
            figures.reopened = 0;
            figures.reopenSeconds = shownSince / 1000;
            return;
        }
        QThread::msleep(5);
    }
}

// The window of the process that `accept` takes, once it shows; none in time.
template <typename Accept>
std::optional<bench::ShownWindow> waitForWindow(Display* display, long pid, const QElapsedTimer& clock,
                                                Accept accept)
{
    while (clock.elapsed() < longestStepMilliseconds) {
        for (const bench::ShownWindow& shown : bench::shownWindowsOf(display, pid))
            if (accept(shown))
                return shown;
        QThread::msleep(1);
    }
    return std::nullopt;
}

bool drawnSomething(const std::vector<std::uint32_t>& pixels)
{
    return std::any_of(pixels.begin(), pixels.end(), [&](std::uint32_t pixel) { return pixel != pixels[0]; });
}

bool checkSite(Display* display, const bench::XFakeInput& input, long pid, Window window,
               const PixelRect& shown, const bench::WindowPlaces& places, Figures& figures)
{
    const PixelRect publish = places.value(QStringLiteral("publish")).movedBy(shown.x, shown.y);
    const PixelRect item = places.value(QStringLiteral("checkItem"));
    input.clickAt(display, publish.x + publish.width / 2, publish.y + publish.height / 2);
    QElapsedTimer clock;
    clock.start();
    const std::optional<bench::ShownWindow> menu =
        waitForWindow(display, pid, clock, [&](const bench::ShownWindow& candidate) {
            return candidate.id != window && candidate.rect.height >= item.y + item.height;
        });
    if (!menu) {
        std::fprintf(stderr, "the Publish menu did not open\n");
        return false;
    }
    QThread::msleep(300);
    input.moveTo(display, menu->rect.x + item.x + item.width / 2, menu->rect.y + item.y + item.height / 2);
    XSync(display, False);
    QThread::msleep(200);
    bench::WindowPingWatch pings(window);
    QThread::msleep(50);
    clock.restart();
    input.click(display);
    XSync(display, False);
    const std::optional<bench::ShownWindow> sheet =
        waitForWindow(display, pid, clock, [&](const bench::ShownWindow& candidate) {
            return bench::windowTitle(display, candidate.id).rfind(checkSheetTitle, 0) == 0;
        });
    if (!sheet) {
        std::fprintf(
            stderr, "the site check's sheet did not show; menu at %d,%d %dx%d, item at %d,%d %dx%d; shown:\n",
            menu->rect.x, menu->rect.y, menu->rect.width, menu->rect.height, item.x, item.y, item.width,
            item.height);
        for (const bench::ShownWindow& shownWindow : bench::shownWindowsOf(display, pid))
            std::fprintf(stderr, "  %d,%d %dx%d \"%s\"\n", shownWindow.rect.x, shownWindow.rect.y,
                         shownWindow.rect.width, shownWindow.rect.height,
                         bench::windowTitle(display, shownWindow.id).c_str());
        return false;
    }
    bench::XScreenReader reader(display, sheet->rect);
    std::vector<std::uint32_t> pixels;
    for (reader.read(pixels); !drawnSomething(pixels); reader.read(pixels)) {
        if (clock.elapsed() > longestStepMilliseconds) {
            std::fprintf(stderr, "the site check's sheet stayed blank\n");
            return false;
        }
    }
    figures.checkSeconds = double(clock.nsecsElapsed()) / 1e9;
    pings.stop();
    figures.longestStall = pings.longestWaitMilliseconds();
    if (!pings.usable() || pings.answers() == 0) {
        std::fprintf(stderr, "the window answered none of %d pings\n", pings.pings());
        figures.longestStall = -1;
    }
    return true;
}

// The steps of a round after the open, in the order they run; --steps chooses some.
struct Steps
{
    bool canvasKeys = true;
    bool borders = true;
    bool inspector = true;
    bool save = true;
    bool check = true;
    bool publish = true;

    static std::optional<Steps> parse(const QString& list)
    {
        Steps steps{false, false, false, false, false, false};
        for (const QString& name : list.split(u',', Qt::SkipEmptyParts)) {
            bool* step = name == QLatin1String("keys")        ? &steps.canvasKeys
                         : name == QLatin1String("borders")   ? &steps.borders
                         : name == QLatin1String("inspector") ? &steps.inspector
                         : name == QLatin1String("save")      ? &steps.save
                         : name == QLatin1String("check")     ? &steps.check
                         : name == QLatin1String("publish")   ? &steps.publish
                                                              : nullptr;
            if (!step)
                return std::nullopt;
            *step = true;
        }
        return steps;
    }
};

// One round of one build on its own copy of the package, through the steps chosen;
// `places` null for a package that is only opened. True when it saved.
bool measureInOneProcess(Display* display, const bench::XFakeInput& input, const QString& executable,
                         const QString& package, const bench::WindowPlaces* places, int keys,
                         const PublishContext* publish, const Steps& steps, Figures& figures)
{
    MeasuredProcess application(executable, package);
    if (!application.started() || !waitForOpen(display, application, figures)) {
        std::fprintf(stderr, "the application did not open %s\n%s\n", qPrintable(package),
                     application.log().right(2000).constData());
        return false;
    }
    const long pid = application.pid();
    const int windowWidth = places ? places->value(QStringLiteral("window")).width : figures.windowWidth;
    const bench::PixelsChanged counts = bench::changedMoreThanCaretIn(windowWidth);
    std::optional<bench::RestingWindow> resting =
        bench::windowAtRest(display, pid, openedStillMilliseconds, counts, longestOpenMilliseconds);
    if (!resting) {
        std::fprintf(stderr, "the window did not come to rest\n");
        return false;
    }
    figures.residentMiB = double(bench::processMemoryKiB("VmRSS", QString::number(pid))) / 1024;
    figures.treeProportionalMiB = double(bench::processTreeProportionalKiB(pid)) / 1024;
    const bench::ProcessWindowCount windows = bench::windowCountOf(display, pid);
    figures.windows = windows.all;
    figures.mappedWindows = windows.mapped;
    if (!places)
        return false;

    const PixelRect shown = resting->topLevel.rect;
    if (!bench::sizedAsShownBefore(shown, places->value(QStringLiteral("window"))))
        return false;
    bench::XScreenReader& whole = *resting->reader;
    const PixelRect click = places->value(QStringLiteral("click"));
    if (steps.canvasKeys || steps.borders) {
        if (!bench::clickCaretInto(display, input, whole, shown.x + click.x, shown.y + click.y, counts,
                                   clickedStillMilliseconds, longestStepMilliseconds))
            return false;
    }
    if (steps.canvasKeys &&
        !typeKeys(display, input, whole, places->value(QStringLiteral("text")).movedBy(shown.x, shown.y),
                  counts, keys, figures))
        return false;
    // The borders' keys go into the canvas text where the window first showed it, so before
    // the inspector's column-gap step gives its section a second column and moves it.
    if (steps.borders) {
        const bench::BordersKeyFigures borders = bench::measureBordersKeys(
            display, input, pid, resting->topLevel.id, whole, shown, *places, counts, keys);
        figures.bordersOffKeyProcessor = borders.offMilliseconds;
        figures.bordersOnKeyProcessor = borders.onMilliseconds;
    }
    if (steps.inspector)
        bench::measureInspectorKeys(display, input, whole, resting->topLevel.id, shown, *places, keys, counts,
                                    longestStepMilliseconds, figures.inspector);
    // A save needs a change to write.
    const bool saved = steps.save && (steps.canvasKeys || steps.borders || steps.inspector);
    if (saved) {
        if (!save(display, input, application, resting->topLevel.id, package, figures))
            return false;
        QElapsedTimer sinceSave;
        sinceSave.start();
        bench::waitUntilStill(whole, clickedStillMilliseconds, sinceSave, longestStepMilliseconds, counts);
    }
    if (steps.check && !checkSite(display, input, pid, resting->topLevel.id, shown, *places, figures))
        std::fprintf(stderr, "the application %s; its messages:\n%s\n",
                     application.running() ? "runs" : "ended", application.log().right(3000).constData());
    if (publish && steps.publish)
        bench::measurePublishSheet(display, input, pid, resting->topLevel.id, shown, *places, *publish->server,
                                   publish->history, figures.publish);
    input.moveToCorner(display);
    XSync(display, False);
    return saved;
}

Figures measure(Display* display, const bench::XFakeInput& input, const QString& executable,
                const QString& package, const bench::WindowPlaces* places, int keys, const Steps& steps,
                const PublishContext* publish = nullptr)
{
    Figures figures;
    if (measureInOneProcess(display, input, executable, package, places, keys, publish, steps, figures))
        reopen(display, executable, package, figures);
    return figures;
}

// ---- Reports ----

struct Row
{
    const char* name;
    double Figures::*field;
    const char* format;
    const char* goal;
    // "not seen" unless every round saw it, as for a key whose glyph did not stay;
    // otherwise the median of the rounds that saw it.
    bool seenInEveryRound = false;
};

const std::vector<Row>& bigSiteRows()
{
    static const std::vector<Row> rows = {
        {"open: start to \"window drawn\" s", &Figures::drawnSeconds, " %10.2f", ""},
        {"open: start to window shown s", &Figures::mappedSeconds, " %10.2f", ""},
        {"resident memory MiB", &Figures::residentMiB, " %10.0f", ""},
        {"PSS with helpers MiB", &Figures::treeProportionalMiB, " %10.0f", ""},
        {"native top-level windows", &Figures::windows, " %10.0f", "same at every size"},
        {"  of them mapped", &Figures::mappedWindows, " %10.0f", ""},
        {"first key ms", &Figures::firstKey, " %10.1f", "", true},
        {"steady key ms (median)", &Figures::steadyKey, " %10.1f", "5,000 pages <= 1.3x 100 pages", true},
        {"save: Ctrl+S to written, no * s", &Figures::saveSeconds, " %10.2f", ""},
        {"  longest ping unanswered ms", &Figures::saveStall, " %10.0f", "<= 100 ms"},
        {"saved website.json MB", &Figures::savedMB, " %10.1f", ""},
        {"written by the process MB", &Figures::writtenMB, " %10.1f", ""},
        {"saved package opens again (1/0)", &Figures::reopened, " %10.0f", "1"},
        {"  reopen: start to drawn/refused s", &Figures::reopenSeconds, " %10.2f", ""},
        {"site check: item to sheet s", &Figures::checkSeconds, " %10.2f", "<= 0.3 s at 5,000 pages"},
        {"longest ping unanswered ms", &Figures::longestStall, " %10.0f", "<= 100 ms"},
        {"processor per key, borders off ms", &Figures::bordersOffKeyProcessor, " %10.1f", ""},
        {"processor per key, borders on ms", &Figures::bordersOnKeyProcessor, " %10.1f",
         "<= 2x borders off at 5,000 pages"},
    };
    return rows;
}

const std::vector<Row>& packageRows()
{
    static const std::vector<Row> rows = {
        {"open: start to \"window drawn\" s", &Figures::drawnSeconds, " %10.2f", "<= 1.5x the floor"},
        {"open: start to window shown s", &Figures::mappedSeconds, " %10.2f", ""},
        {"resident memory MiB", &Figures::residentMiB, " %10.0f", "<= 300 MB above no pictures"},
        {"PSS with helpers MiB", &Figures::treeProportionalMiB, " %10.0f", ""},
        {"native top-level windows", &Figures::windows, " %10.0f", ""},
    };
    return rows;
}

struct Build
{
    QString name;
    QString executable;
};

using Results = std::map<QString, std::vector<Figures>>; // by build name

// A key's time, or "not seen" (-1).
QByteArray keyTime(double milliseconds)
{
    return milliseconds < 0 ? QByteArray("not seen") : QByteArray::number(milliseconds, 'f', 1) + " ms";
}

void printRound(const QString& what, int round, const Build& build, const Figures& f)
{
    std::printf("%s round %d %-8s open %.2f s (shown %.2f s), %.0f MiB resident, %.0f MiB PSS, %.0f windows "
                "(%.0f mapped); first key %s, steady %s; save %.2f s (stall %.0f ms), %.1f MB (%.1f MB written); "
                "check %.2f s, longest stall %.0f ms; saved package %s in %.2f s\n",
                qPrintable(what), round, qPrintable(build.name), f.drawnSeconds, f.mappedSeconds,
                f.residentMiB, f.treeProportionalMiB, f.windows, f.mappedWindows,
                keyTime(f.firstKey).constData(), keyTime(f.steadyKey).constData(), f.saveSeconds, f.saveStall, f.savedMB,
                f.writtenMB, f.checkSeconds, f.longestStall,
                f.reopened < 0   ? "not reopened"
                : f.reopened > 0 ? "opens again"
                                 : "REFUSED",
                f.reopenSeconds);
    bench::printInspectorKeyRound(f.inspector);
    bench::printPublishSheetRound(f.publish);
}

// `keysTyped` false: the canvas keys were left out, and their rows say so with "-".
void printTable(const QString& title, const std::vector<Build>& builds, const Results& results,
                const std::vector<Row>& rows, const std::vector<std::pair<const char*, double>>& extra = {},
                bool keysTyped = true)
{
    std::printf("\n%-34s", qPrintable(title));
    for (const Build& build : builds)
        std::printf(" %10s", qPrintable(build.name.left(10)));
    std::printf("   goal / floor\n");
    for (const Row& row : rows) {
        std::printf("%-34s", row.name);
        for (const Build& build : builds) {
            std::vector<double> values;
            for (const Figures& figures : results.at(build.name))
                values.push_back(figures.*(row.field));
            const double value = median(values);
            if (row.seenInEveryRound && !keysTyped)
                std::printf(" %10s", "-");
            else if (row.seenInEveryRound &&
                     std::any_of(values.begin(), values.end(), [](double v) { return v < 0; }))
                std::printf(" %10s", "not seen");
            else if (value < 0)
                std::printf(" %10s", "-");
            else
                std::printf(row.format, value);
        }
        std::printf("   %s\n", row.goal);
    }
    for (const auto& [name, value] : extra)
        std::printf("%-34s %10.2f\n", name, value);
    std::fflush(stdout);
}

// -1 unless every round saw it.
double steadyKeyOf(const Results& results, const QString& build)
{
    std::vector<double> values;
    for (const Figures& figures : results.at(build)) {
        if (figures.steadyKey < 0)
            return -1;
        values.push_back(figures.steadyKey);
    }
    return median(values);
}

bool copyFolder(const QString& from, const QString& to)
{
    return QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), from, to}) == 0;
}

// sha256sum of the assets folder, then cp of it into a new temporary folder: the
// floor of an open that gives every picture its own temporary copy.
double floorSeconds(const QString& package)
{
    QTemporaryDir target;
    const QString assets = package + QStringLiteral("/assets");
    const QString script = QStringLiteral("cd '%1' && sha256sum -- * >/dev/null && cp -r '%1' '%2/assets'")
                               .arg(assets, target.path());
    QElapsedTimer clock;
    clock.start();
    if (QProcess::execute(QStringLiteral("sh"), {QStringLiteral("-c"), script}) != 0)
        return -1;
    return double(clock.nsecsElapsed()) / 1e9;
}

struct Options
{
    std::vector<Build> builds;
    std::vector<int> pages{100, 1000, 5000};
    std::vector<int> rounds{3, 3, 2};
    int keys = 20;
    QStringList packages;
    int packageRounds = 1;
    bool compactJson = false;
    bool publishedBefore = false;
    QString folder = QDir::tempPath();
    Steps steps;
};

std::vector<int> numbers(const QString& list)
{
    std::vector<int> result;
    for (const QString& part : list.split(u',', Qt::SkipEmptyParts))
        result.push_back(std::max(1, part.trimmed().toInt()));
    return result;
}

std::optional<Options> parse(const QStringList& arguments)
{
    Options options;
    for (int index = 1; index < arguments.size(); ++index) {
        const QString& argument = arguments[index];
        const bool hasValue = index + 1 < arguments.size();
        if (argument == QStringLiteral("--pages") && hasValue)
            options.pages = numbers(arguments[++index]);
        else if (argument == QStringLiteral("--rounds") && hasValue)
            options.rounds = numbers(arguments[++index]);
        else if (argument == QStringLiteral("--keys") && hasValue)
            options.keys = std::max(1, arguments[++index].toInt());
        else if (argument == QStringLiteral("--package") && hasValue)
            options.packages.append(QFileInfo(arguments[++index]).absoluteFilePath());
        else if (argument == QStringLiteral("--package-rounds") && hasValue)
            options.packageRounds = std::max(1, arguments[++index].toInt());
        else if (argument == QStringLiteral("--compact-json"))
            options.compactJson = true;
        else if (argument == QStringLiteral("--published-before"))
            options.publishedBefore = true;
        else if (argument == QStringLiteral("--folder") && hasValue)
            options.folder = arguments[++index];
        else if (argument == QStringLiteral("--steps") && hasValue) {
            const std::optional<Steps> steps = Steps::parse(arguments[++index]);
            if (!steps)
                return std::nullopt;
            options.steps = *steps;
        } else if (argument.startsWith(u'-'))
            return std::nullopt;
        else if (const qsizetype equals = argument.indexOf(u'='); equals > 0)
            options.builds.push_back(
                {argument.left(equals), QFileInfo(argument.mid(equals + 1)).absoluteFilePath()});
        else
            options.builds.push_back(
                {QString::number(options.builds.size() + 1), QFileInfo(argument).absoluteFilePath()});
    }
    if (options.builds.empty() || options.rounds.empty())
        return std::nullopt;
    return options;
}

void writeBigSite(const Website& site, bool compactJson, const QString& package)
{
    const FileNodePtr generated = WebsiteArchive::write(site, nullptr);
    if (compactJson) {
        const QByteArray indented = *generated->child(WebsiteArchive::jsonName)->contents();
        generated->removeChild(WebsiteArchive::jsonName);
        generated->addChild(
            FileNode::regularFile(bench::withoutIndentation(indented), WebsiteArchive::jsonName));
    }
    generated->write(package);
}

// The builds in the order of round `round`: turn by turn, each first in its turn.
std::vector<Build> orderOfRound(const std::vector<Build>& builds, int round)
{
    std::vector<Build> ordered = builds;
    std::rotate(ordered.begin(), ordered.begin() + round % int(ordered.size()), ordered.end());
    return ordered;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && qstrcmp(argv[1], bench::windowPlacesFlag) == 0)
        return bench::printWindowPlaces(argc, argv, findParts);
    QCoreApplication application(argc, argv);
    const std::optional<Options> options = parse(application.arguments());
    if (!options) {
        std::fprintf(
            stderr,
            "usage: big-site-application-figures [--pages 100,1000,5000] [--rounds 3,3,2] [--keys 20] "
            "[--package PATH]... [--package-rounds 1] [--compact-json] [--published-before] [--folder DIR] "
            "[--steps keys,borders,inspector,save,check,publish] NAME=EXECUTABLE...\n");
        return 2;
    }
    Display* display = bench::openScreenToRead();
    if (!display)
        return 1;
    const bench::XFakeInput input;
    if (!input.usable())
        return 1;
    for (const Build& build : options->builds)
        std::printf("%s: %s\n", qPrintable(build.name), qPrintable(build.executable));
    bench::printLoad("before");
    QTemporaryDir folder(options->folder + QStringLiteral("/big-site-application-figures-XXXXXX"));
    std::map<int, Results> bySize;
    const bench::PublishServer publishServer;

    for (std::size_t size = 0; size < options->pages.size(); ++size) {
        const int pages = options->pages[size];
        const int rounds = options->rounds[std::min(size, options->rounds.size() - 1)];
        const QString package = folder.filePath(QStringLiteral("Big-%1.tovalen").arg(pages));
        Website site = bench::bigSite(pages);
        site.publishingConnection = publishServer.connection();
        writeBigSite(site, options->compactJson, package);
        PublishContext publish{&publishServer, {}};
        if (publishServer.usable())
            publish.history = bench::historyWithChangedFiles(site, 500, options->publishedBefore ? &publishServer : nullptr);
        std::printf("%d pages: website.json of %.1f MB%s\n", pages,
                    double(QFileInfo(package + QStringLiteral("/website.json")).size()) / 1e6,
                    options->compactJson ? ", without indentation" : "");
        const std::optional<bench::WindowPlaces> places = bench::windowPlaces({package});
        if (!places) {
            std::fprintf(stderr, "could not show the window of %d pages to find its parts\n", pages);
            continue;
        }
        const QString what = QStringLiteral("%1 pages").arg(pages);
        Results& results = bySize[pages];
        for (int round = 0; round < rounds; ++round) {
            for (const Build& build : orderOfRound(options->builds, round)) {
                const QString copy = folder.filePath(QStringLiteral("Round.tovalen"));
                QDir(copy).removeRecursively();
                if (!copyFolder(package, copy))
                    return 1;
                const Figures figures = measure(display, input, build.executable, copy, &*places,
                                                options->keys, options->steps, &publish);
                printRound(what, round + 1, build, figures);
                results[build.name].push_back(figures);
                QDir(copy).removeRecursively();
            }
        }
        QDir(package).removeRecursively();
        printTable(QStringLiteral("%1 pages, median of %2").arg(pages).arg(rounds), options->builds, results,
                   bigSiteRows(), {}, options->steps.canvasKeys);
        std::vector<std::pair<QString, std::vector<bench::InspectorKeyFigures>>> inspectorKeys;
        for (const Build& build : options->builds) {
            inspectorKeys.emplace_back(build.name, std::vector<bench::InspectorKeyFigures>());
            for (const Figures& figures : results.at(build.name))
                inspectorKeys.back().second.push_back(figures.inspector);
        }
        bench::printInspectorKeyRows(inspectorKeys);
        std::vector<QString> buildNames;
        std::map<QString, std::vector<bench::PublishSheetFigures>> publishResults;
        for (const Build& build : options->builds) {
            buildNames.push_back(build.name);
            for (const Figures& figures : results[build.name])
                publishResults[build.name].push_back(figures.publish);
        }
        bench::printPublishSheetTable(QStringLiteral("%1 pages, publish sheet").arg(pages), buildNames,
                                      publishResults);
    }

    for (const QString& package : options->packages) {
        Results results;
        std::vector<double> floors;
        for (int round = 0; round < options->packageRounds; ++round) {
            for (const Build& build : orderOfRound(options->builds, round)) {
                const Figures figures =
                    measure(display, input, build.executable, package, nullptr, 0, Steps());
                printRound(QFileInfo(package).fileName(), round + 1, build, figures);
                results[build.name].push_back(figures);
            }
            floors.push_back(floorSeconds(package));
            std::printf("%s round %d floor (sha256sum + cp of the assets) %.2f s\n",
                        qPrintable(QFileInfo(package).fileName()), round + 1, floors.back());
        }
        std::vector<std::pair<const char*, double>> extra{{"floor: sha256sum + cp s", median(floors)}};
        printTable(QFileInfo(package).fileName() +
                       QStringLiteral(", median of %1").arg(options->packageRounds),
                   options->builds, results, packageRows(), extra);
        for (const Build& build : options->builds) {
            std::vector<double> opens;
            for (const Figures& figures : results.at(build.name))
                opens.push_back(figures.drawnSeconds);
            std::printf("%s: open / floor %.2fx (goal <= 1.5x)", qPrintable(build.name),
                        median(opens) / median(floors));
            if (bySize.count(100)) {
                std::vector<double> plain, photos;
                for (const Figures& figures : bySize.at(100).at(build.name))
                    plain.push_back(figures.residentMiB);
                for (const Figures& figures : results.at(build.name))
                    photos.push_back(figures.residentMiB);
                std::printf("; resident memory above the 100-page site without its pictures: %.0f MiB "
                            "(goal <= 300 MB)",
                            median(photos) - median(plain));
            }
            std::printf("\n");
        }
    }

    if (bySize.size() > 1 && options->steps.canvasKeys) {
        const auto& [smallest, smallResults] = *bySize.begin();
        const auto& [largest, largeResults] = *bySize.rbegin();
        for (const Build& build : options->builds) {
            const double large = steadyKeyOf(largeResults, build.name);
            const double small = steadyKeyOf(smallResults, build.name);
            std::printf("%s: steady key at %d pages / at %d pages: ", qPrintable(build.name), largest,
                        smallest);
            if (large < 0 || small < 0)
                std::printf("not seen (goal <= 1.3x)\n");
            else
                std::printf("%.2fx (goal <= 1.3x)\n", large / small);
        }
    }
    bench::printLoad("after");
    XCloseDisplay(display);
    return 0;
}
