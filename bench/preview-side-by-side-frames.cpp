// preview-side-by-side-frames [--rounds N] [--busy N] [--pages N]: the first click on
// "Preview" in the real application (build/src/app/tovalen) beside the same click in
// preview-anchor, the web engine used the plain way (same Qt, same machine, a view of
// the size of our preview), measured from outside on the X server of DISPLAY. Rounds
// alternate between the two (whichever went first goes second next time), a fresh
// process with a fresh home each, N rounds (default 5); first with an empty site, then
// with the generated site of --pages pages (default 50; 0 leaves it out). --busy N
// keeps N processes spinning beside it for the whole run; the load average is printed
// before and after each site's rounds.
//
// Each round waits until the window has come to rest, clicks the "Preview" button
// through the XTest extension, reads the window's pixels with XShm every 5 ms and sends
// the window a _NET_WM_PING every 10 ms on a connection of its own (the window must
// say in WM_PROTOCOLS that it answers them), until the page has shown and the screen
// has then been still for 1.5 s, or 30 s. Reported per round, as medians, and as the
// ratios ours / plain of the medians beside their goals:
// - placeholder: the time until our preview's place is painted (90 % of it) in the
//   column's window colour, the grey shown while the page is not there (the plain
//   program has none);
// - unanswered: the longest time from the click until the page in which a ping waited
//   for its answer; the window's process answers from its main thread;
// - no repaint: the longest time from the click until the page without a changed pixel;
// - loop gap: the longest gap between two ticks of a 2 ms timer on the main thread
//   inside the process, from the click until the page, clipped to that time: a probe
//   preloaded into both programs (bench/event-loop-gaps) notes the gaps;
// - page: the time until the preview's place shows the page as it ends: for ours the
//   page exactly as a process of this program showed it once its own preview had
//   loaded and come to rest, for the plain program its line of text drawn and then
//   unchanged;
// - memory: the proportional set size (PSS: shared pages counted once in all) and the
//   resident size (RSS) of the process and all its children (the web engine's
//   helpers), before the click and once the page has been still for 1.5 s.
// What was not seen is printed as "not seen", never as a figure.
//
// Run it on an X server larger than the window, pinned to some cores so that other
// work on the machine disturbs it less, e.g.
//   taskset -c 4-7 xvfb-run -a -s "-screen 0 1900x1200x24" build/bench/preview-side-by-side-frames
//   taskset -c 4-7 xvfb-run -a -s "-screen 0 1900x1200x24" build/bench/preview-side-by-side-frames --busy 6
// TOVALEN_FIRST_PREVIEW_PICTURES=FOLDER keeps every distinct frame of every round;
// TOVALEN_BENCH_APPLICATION=EXECUTABLE measures another build of the application.
#include "ApplicationProcess.h"
#include "BigSite.h"
#include "FirstPreviewPlaces.h"
#include "PixelRect.h"
#include "ProcessMemory.h"
#include "WindowPlaces.h"

#include "document/WebsiteArchive.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <map>
#include <optional>
#include <vector>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

// Last: Xlib's macros break Qt's headers.
#include "AfterClickWatch.h"
#include "WindowAtRest.h"
#include "XFakeInput.h"
#include "XScreenReader.h"
#include "XTopLevelWindow.h"

using namespace tovalen;

namespace {

using bench::PixelRect;
using bench::Pixels;
using bench::XTopLevelWindow;

using Time = std::optional<double>;

constexpr double placeholderShare = 0.9;
constexpr int restingMilliseconds = 2000;
// The plain program's line of text: far more pixels than an edge or a cursor.
constexpr std::size_t textPixels = 100;

long long monotonicNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1'000'000'000LL + now.tv_nsec;
}

QByteArray loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return "unknown";
    const QList<QByteArray> fields = file.readAll().split(' ');
    return fields.size() >= 3 ? fields[0] + ' ' + fields[1] + ' ' + fields[2] : QByteArray("unknown");
}

// What one program is clicked in and how its page is known.
struct Subject
{
    const char* name;
    QString executable;
    QStringList arguments;
    bool ours = false;
    const bench::FirstPreviewLayout* layout = nullptr; // ours only
};

struct Round
{
    Time placeholder;
    Time unanswered;
    Time withoutRepaint;
    Time loopGap;
    Time page;
    double memoryBeforeMB = -1, memoryAfterMB = -1;
    double residentBeforeMB = -1, residentAfterMB = -1;
    int distinctFrames = 0;
    double watchedMilliseconds = 0;
};

// The longest event-loop gap the probe noted for process `pid` within [from, until]
// (CLOCK_MONOTONIC nanoseconds), clipped to it; none without the probe's file.
Time longestLoopGap(const QString& prefix, long pid, long long from, long long until)
{
    QFile file(prefix + u'.' + QString::number(pid));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    long long longest = 0;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() != 2)
            continue;
        const long long start = std::max(fields[0].toLongLong(), from);
        const long long end = std::min(fields[1].toLongLong(), until);
        longest = std::max(longest, end - start);
    }
    return double(longest) / 1e6;
}

// Where the plain program's button and view are, as it prints them once shown.
std::optional<std::map<QByteArray, PixelRect>> readPrintedPlaces(QProcess& process)
{
    std::map<QByteArray, PixelRect> places;
    QByteArray said;
    QElapsedTimer clock;
    clock.start();
    while (!said.contains("ready\n")) {
        if (clock.elapsed() > 60000 || process.state() != QProcess::Running)
            return std::nullopt;
        process.waitForReadyRead(1000);
        said += process.readAllStandardOutput();
    }
    for (const QByteArray& line : said.split('\n')) {
        const QList<QByteArray> parts = line.split(' ');
        if (parts.size() == 5)
            places[parts[0]] = {parts[1].toInt(), parts[2].toInt(), parts[3].toInt(), parts[4].toInt()};
    }
    if (!places.count("button") || !places.count("page"))
        return std::nullopt;
    return places;
}

// The plain program's page: its line of text drawn in the view's place.
bench::PageShown textIn(const PixelRect& view, int width)
{
    return [view, width](const Pixels& pixels) {
        const Pixels part = bench::pixelsIn(pixels, width, view);
        const std::uint32_t ground = part.empty() ? 0 : part.front();
        return std::size_t(std::count_if(part.begin(), part.end(), [ground](std::uint32_t p) { return p != ground; })) >=
               textPixels;
    };
}

double megabytes(qint64 kib)
{
    return kib < 0 ? -1 : double(kib) / 1024;
}

std::optional<Round> measureRound(Display* display, Display* pingDisplay, const bench::XFakeInput& input,
                                  const Subject& subject, const QString& pictureName)
{
    QTemporaryDir gaps;
    const QString gapPrefix = gaps.filePath(QStringLiteral("gaps"));
    QProcessEnvironment added;
    added.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(TOVALEN_EVENT_LOOP_GAP_PROBE));
    added.insert(QStringLiteral("TOVALEN_EVENT_LOOP_GAPS"), gapPrefix);
    bench::ApplicationProcess application(subject.arguments, added, subject.executable);
    if (!application.started())
        return std::nullopt;
    const long pid = application.pid();

    PixelRect button, page;
    bench::PageShown pageShown;
    std::optional<bench::RestingWindow> resting;
    if (subject.ours) {
        button = subject.layout->previewButton;
        page = subject.layout->page;
        const bench::FirstPreviewLayout* layout = subject.layout;
        pageShown = [layout](const Pixels& pixels) {
            return bench::pixelsIn(pixels, layout->window.width, layout->page) == layout->pageAtRest;
        };
    } else {
        const auto places = readPrintedPlaces(application.process());
        if (!places) {
            std::fprintf(stderr, "%s did not say where its parts are\n", subject.name);
            return std::nullopt;
        }
        button = places->at("button");
        page = places->at("page");
    }
    resting = bench::windowAtRest(display, pid, restingMilliseconds);
    if (!resting) {
        std::fprintf(stderr, "%s: the window did not come to rest\n", subject.name);
        return std::nullopt;
    }
    const XTopLevelWindow topLevel = resting->topLevel;
    const int width = topLevel.rect.width;
    if (subject.ours && !bench::sizedAsShownBefore(topLevel.rect, subject.layout->window))
        return std::nullopt;
    if (!subject.ours)
        pageShown = textIn(page, width);

    bench::WindowPinger pinger(pingDisplay);
    const bool answersPings = pinger.advertised(topLevel.id);
    if (!answersPings)
        std::fprintf(stderr, "%s: the window does not say it answers _NET_WM_PING\n", subject.name);
    Round round;
    round.memoryBeforeMB = megabytes(bench::processTreeProportionalKiB(pid));
    round.residentBeforeMB = megabytes(bench::processTreeResidentKiB(pid));

    const Pixels before = resting->reader->read();
    input.clickAt(display, topLevel.rect.x + button.x + button.width / 2,
                  topLevel.rect.y + button.y + button.height / 2);
    QElapsedTimer sinceClick;
    sinceClick.start();
    const long long clickNanoseconds = monotonicNanoseconds();
    input.moveToCorner(display);
    XSync(display, False);
    bench::WatchSettings settings;
    settings.pid = pid;
    settings.pageShown = pageShown;
    const bench::Watch watch = bench::watchAfterClick(display, *resting->reader, answersPings ? &pinger : nullptr,
                                                      sinceClick, before, topLevel, settings);
    round.memoryAfterMB = megabytes(bench::processTreeProportionalKiB(pid));
    round.residentAfterMB = megabytes(bench::processTreeResidentKiB(pid));

    round.distinctFrames = int(watch.frames.size());
    round.watchedMilliseconds = watch.endMilliseconds;
    round.page = bench::timeToPage(watch, width, page, pageShown);
    if (subject.ours) {
        for (const bench::WatchedFrame& frame : watch.frames) {
            if (bench::shareOfColour(frame.pixels, width, page, subject.layout->placeholderColour) >=
                placeholderShare) {
                round.placeholder = frame.milliseconds;
                break;
            }
        }
    }
    if (round.page) {
        round.withoutRepaint = bench::longestWithoutRepaint(watch, *round.page);
        if (answersPings) {
            bool unanswered = false;
            round.unanswered = pinger.longestWait(0, *round.page, watch.endMilliseconds, unanswered);
            if (unanswered)
                std::fprintf(stderr, "%s: a ping was still unanswered at the end\n", subject.name);
        }
        round.loopGap = longestLoopGap(gapPrefix, pid, clickNanoseconds,
                                       clickNanoseconds + qint64(*round.page * 1e6));
    }
    const QString folder = qEnvironmentVariable("TOVALEN_FIRST_PREVIEW_PICTURES");
    if (!folder.isEmpty())
        bench::saveFrames(folder, pictureName, before, watch, width);
    return round;
}

QByteArray figure(const Time& time)
{
    return time ? QByteArray::number(*time, 'f', 0) + " ms" : QByteArray("not seen");
}

Time median(const std::vector<Time>& times)
{
    std::vector<double> seen;
    for (const Time& time : times) {
        if (!time)
            return std::nullopt;
        seen.push_back(*time);
    }
    if (seen.empty())
        return std::nullopt;
    std::sort(seen.begin(), seen.end());
    return seen[seen.size() / 2];
}

// "median M (F-S)", or "not seen in K of N rounds".
QByteArray summary(const std::vector<Time>& times)
{
    const auto missing = std::count_if(times.begin(), times.end(), [](const Time& t) { return !t; });
    if (missing > 0 || times.empty())
        return "not seen in " + QByteArray::number(qsizetype(missing)) + " of " +
               QByteArray::number(qsizetype(times.size())) + " rounds";
    const auto [least, most] = std::minmax_element(times.begin(), times.end());
    return "median " + QByteArray::number(*median(times), 'f', 0) + " ms (" + QByteArray::number(**least, 'f', 0) +
           "-" + QByteArray::number(**most, 'f', 0) + ")";
}

struct Figures
{
    std::vector<Time> placeholder, unanswered, withoutRepaint, loopGap, page, memoryBefore, memoryAfter,
        residentBefore, residentAfter;

    void add(const std::optional<Round>& round)
    {
        const Round seen = round.value_or(Round{});
        placeholder.push_back(seen.placeholder);
        unanswered.push_back(seen.unanswered);
        withoutRepaint.push_back(seen.withoutRepaint);
        loopGap.push_back(seen.loopGap);
        page.push_back(seen.page);
        memoryBefore.push_back(seen.memoryBeforeMB < 0 ? Time() : Time(seen.memoryBeforeMB));
        memoryAfter.push_back(seen.memoryAfterMB < 0 ? Time() : Time(seen.memoryAfterMB));
        residentBefore.push_back(seen.residentBeforeMB < 0 ? Time() : Time(seen.residentBeforeMB));
        residentAfter.push_back(seen.residentAfterMB < 0 ? Time() : Time(seen.residentAfterMB));
    }
};

QByteArray megabytesOf(const std::vector<Time>& sizes)
{
    const Time size = median(sizes);
    return size ? QByteArray::number(*size, 'f', 0) : QByteArray("not seen");
}

// One size, -1 when it could not be read.
QByteArray megabytesOf(double size)
{
    return size < 0 ? QByteArray("not seen") : QByteArray::number(size, 'f', 0);
}

void printRound(const char* site, const Subject& subject, int number, const std::optional<Round>& round)
{
    if (!round) {
        std::printf("%-14s %-6s round %d failed\n", site, subject.name, number);
    } else {
        std::printf("%-14s %-6s round %d: placeholder %s, unanswered %s, no repaint %s, loop gap %s, page %s; "
                    "PSS %s -> %s MB, RSS %s -> %s MB; %d distinct frames in %.0f ms watched\n",
                    site, subject.name, number, subject.ours ? figure(round->placeholder).constData() : "none",
                    figure(round->unanswered).constData(), figure(round->withoutRepaint).constData(),
                    figure(round->loopGap).constData(), figure(round->page).constData(),
                    megabytesOf(round->memoryBeforeMB).constData(), megabytesOf(round->memoryAfterMB).constData(),
                    megabytesOf(round->residentBeforeMB).constData(),
                    megabytesOf(round->residentAfterMB).constData(), round->distinctFrames, round->watchedMilliseconds);
    }
    std::fflush(stdout);
}

void printSummary(const char* site, const Subject& subject, const Figures& figures)
{
    std::printf("%-14s %-6s placeholder %s; unanswered %s; no repaint %s; loop gap %s; page %s; PSS %s -> %s MB, "
                "RSS %s -> %s MB (medians)\n",
                site, subject.name, subject.ours ? summary(figures.placeholder).constData() : "none",
                summary(figures.unanswered).constData(), summary(figures.withoutRepaint).constData(),
                summary(figures.loopGap).constData(), summary(figures.page).constData(),
                megabytesOf(figures.memoryBefore).constData(), megabytesOf(figures.memoryAfter).constData(),
                megabytesOf(figures.residentBefore).constData(), megabytesOf(figures.residentAfter).constData());
}

void printRatio(const char* site, const char* what, const std::vector<Time>& ours, const std::vector<Time>& plain,
                double goal)
{
    const Time a = median(ours), b = median(plain);
    if (!a || !b || *b <= 0) {
        std::printf("%-14s ours/plain %s: not seen   goal <= %.1fx\n", site, what, goal);
        return;
    }
    const double ratio = *a / *b;
    std::printf("%-14s ours/plain %s: %.2fx (%.0f / %.0f ms)   goal <= %.1fx: %s\n", site, what, ratio, *a, *b, goal,
                ratio <= goal ? "met" : "not met");
}

void compare(const char* site, const char* pictureName, Display* display, Display* pingDisplay,
             const bench::XFakeInput& input, const QStringList& arguments, int rounds)
{
    const std::optional<bench::FirstPreviewLayout> layout = bench::firstPreviewLayout(arguments);
    if (!layout) {
        std::printf("%-14s could not show the window and its preview to find where its parts are\n", site);
        return;
    }
    const Subject ours{"ours", bench::applicationExecutable(), arguments, true, &*layout};
    const Subject plain{"plain",
                        QStringLiteral(TOVALEN_PREVIEW_ANCHOR),
                        {QString::number(layout->window.width), QString::number(layout->window.height),
                         QString::number(layout->preview.width), QString::number(layout->preview.height)}};
    std::printf("%-14s window %dx%d, preview %dx%d, placeholder colour #%06x; load before: %s\n", site,
                layout->window.width, layout->window.height, layout->preview.width, layout->preview.height,
                layout->placeholderColour, loadAverage().constData());
    std::fflush(stdout);
    Figures oursFigures, plainFigures;
    for (int round = 1; round <= rounds; ++round) {
        const bool oursFirst = round % 2 == 1;
        for (int turn = 0; turn < 2; ++turn) {
            const bool isOurs = (turn == 0) == oursFirst;
            const Subject& subject = isOurs ? ours : plain;
            const std::optional<Round> measured = measureRound(
                display, pingDisplay, input, subject,
                QStringLiteral("%1-%2-%3").arg(QLatin1String(pictureName), QLatin1String(subject.name)).arg(round));
            printRound(site, subject, round, measured);
            (isOurs ? oursFigures : plainFigures).add(measured);
        }
    }
    printSummary(site, ours, oursFigures);
    printSummary(site, plain, plainFigures);
    printRatio(site, "longest unanswered", oursFigures.unanswered, plainFigures.unanswered, 0.4);
    printRatio(site, "time to the page", oursFigures.page, plainFigures.page, 0.7);
    std::printf("%-14s load after: %s\n", site, loadAverage().constData());
    std::fflush(stdout);
}

// Processes that only spin, beside the benchmark on the cores it may use.
class BusyLoops
{
public:
    explicit BusyLoops(int count)
    {
        for (int i = 0; i < count; ++i) {
            const pid_t child = fork();
            if (child == 0) {
                volatile unsigned long spin = 0;
                for (;;)
                    spin = spin + 1;
            }
            if (child > 0)
                m_children.push_back(child);
        }
    }
    ~BusyLoops()
    {
        for (const pid_t child : m_children) {
            kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
        }
    }
    BusyLoops(const BusyLoops&) = delete;
    BusyLoops& operator=(const BusyLoops&) = delete;

private:
    std::vector<pid_t> m_children;
};

int option(const QStringList& arguments, const QString& name, int fallback)
{
    const qsizetype at = arguments.indexOf(name);
    return at >= 0 && at + 1 < arguments.size() ? std::max(0, arguments[at + 1].toInt()) : fallback;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && qstrcmp(argv[1], bench::windowPlacesFlag) == 0)
        return bench::printWindowPlaces(argc, argv, bench::findFirstPreviewParts);
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    const int rounds = std::max(1, option(arguments, QStringLiteral("--rounds"), 5));
    const int busy = option(arguments, QStringLiteral("--busy"), 0);
    const int pages = option(arguments, QStringLiteral("--pages"), 50);
    Display* display = bench::openScreenToRead();
    Display* pingDisplay = XOpenDisplay(nullptr);
    if (!display || !pingDisplay)
        return 1;
    const bench::XFakeInput input;
    if (!input.usable())
        return 1;
    std::printf("application: %s; plain program: %s; %d rounds each; %d busy loops beside it\n",
                qPrintable(bench::applicationExecutable()), TOVALEN_PREVIEW_ANCHOR, rounds, busy);
    std::fflush(stdout);
    const BusyLoops loops(busy);
    compare("empty site", "empty", display, pingDisplay, input, {}, rounds);
    if (pages > 0) {
        QTemporaryDir folder;
        const QString package = folder.filePath(QStringLiteral("Site.tovalen"));
        WebsiteArchive::write(bench::bigSite(pages), nullptr)->write(package);
        const QByteArray site = QByteArray::number(pages) + "-page site";
        compare(site.constData(), "site", display, pingDisplay, input, {package}, rounds);
    }
    XCloseDisplay(pingDisplay);
    XCloseDisplay(display);
    return 0;
}
