// first-keystroke-frames [REPEATS [KEYS [PAGES...]]]: the first key typed after opening a
// document, measured from outside on the real application. Each round starts the
// application (build/src/app/tovalen) in a fresh process with a fresh home on the X
// server of DISPLAY, opening a package given on its command line; waits until its
// window has come to rest, clicks into a text on the canvas through the XTest
// extension, waits until the window is still again, types one key through XTest and
// reads the screen's pixels over the text with XShm as fast as it can until the text
// has changed and then been still for 300 ms; then KEYS further keys (default 20) the
// same way, each once the window is still again. A key's time runs from the press
// sent to the server to the first read that already showed the text as it stays; a
// change no wider than the caret (its blinking) does not count. A round in which the
// window did not come to rest, or a key's glyph was not seen, within 20 s is reported
// as not seen, and so is the site when any of its rounds was.
// Two documents: the page of 50 sections of a heading, a 600-character styled text
// and a button (bench::typingSite), and the generated 1,000-page site
// (bench::bigSite). Page counts given after KEYS measure the generated site of each
// of those sizes instead, e.g. `5 20 100 1000 5000` to see whether a key's time
// grows with the site. Reported per round and as medians of REPEATS rounds (default 5)
// beside the goal. Where the text is comes beforehand from the same window shown by a
// process of this program on the same X server. Run it on an X server larger than
// the window, e.g. `xvfb-run -a -s "-screen 0 1900x1200x24" first-keystroke-frames`.
// TOVALEN_BENCH_APPLICATION=EXECUTABLE measures another build of the application;
// TOVALEN_FIRST_KEYSTROKE_PICTURES=FOLDER keeps the window at rest, after the click
// and after the keys of each round.
#include "ApplicationProcess.h"
#include "BenchSites.h"
#include "BigSite.h"
#include "CanvasTextPlaces.h"
#include "PixelRect.h"
#include "WindowPlaces.h"

#include "document/WebsiteArchive.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <vector>

// Last: Xlib's macros break Qt's headers.
#include "KeyToPixels.h"
#include "WindowAtRest.h"
#include "XFakeInput.h"
#include "XScreenReader.h"
#include "XTopLevelWindow.h"

using namespace tovalen;

namespace {

using bench::PixelRect;

constexpr int openedStillMilliseconds = 2000;
constexpr int clickedStillMilliseconds = 1000;
constexpr qint64 longestWaitMilliseconds = 20000;

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? -1 : values[values.size() / 2];
}

double percentile95(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? -1 : values[std::min(values.size() - 1, values.size() * 95 / 100)];
}

// With TOVALEN_FIRST_KEYSTROKE_PICTURES naming a folder, the window is kept there.
void savePicture(bench::XScreenReader& reader, const QString& name)
{
    const QString folder = qEnvironmentVariable("TOVALEN_FIRST_KEYSTROKE_PICTURES");
    if (folder.isEmpty())
        return;
    const std::vector<std::uint32_t> pixels = reader.read();
    const PixelRect& rect = reader.rect();
    QImage(reinterpret_cast<const uchar*>(pixels.data()), rect.width, rect.height, rect.width * 4,
           QImage::Format_RGB32)
        .save(folder + u'/' + name + QStringLiteral(".png"));
}

std::optional<bench::KeyTimes> measureRound(Display* display, const bench::XFakeInput& input,
                                            const QString& package, int keys, const QString& label)
{
    const std::optional<bench::WindowPlaces> places = bench::windowPlaces({package});
    if (!places) {
        std::fprintf(stderr, "could not show the window to find where its text is\n");
        return std::nullopt;
    }
    const PixelRect window = places->value(QStringLiteral("window"));
    const PixelRect textPlace = places->value(QStringLiteral("text"));
    const PixelRect click = places->value(QStringLiteral("click"));

    const bench::ApplicationProcess application({package});
    if (!application.started())
        return std::nullopt;
    const bench::PixelsChanged counts = bench::changedMoreThanCaretIn(window.width);
    std::optional<bench::RestingWindow> resting =
        bench::windowAtRest(display, application.pid(), openedStillMilliseconds, counts);
    if (!resting) {
        std::fprintf(stderr, "the window did not come to rest\n");
        return std::nullopt;
    }
    const PixelRect shown = resting->topLevel.rect;
    if (!bench::sizedAsShownBefore(shown, window))
        return std::nullopt;
    bench::XScreenReader& whole = *resting->reader;
    savePicture(whole, label + QStringLiteral("-opened"));

    if (!bench::clickCaretInto(display, input, whole, shown.x + click.x, shown.y + click.y, counts,
                               clickedStillMilliseconds, longestWaitMilliseconds))
        return std::nullopt;
    savePicture(whole, label + QStringLiteral("-clicked"));

    const std::optional<bench::KeyTimes> round = bench::timeKeysToPixels(
        display, input, whole, textPlace.movedBy(shown.x, shown.y), counts, keys, longestWaitMilliseconds);
    if (!round)
        return std::nullopt;
    savePicture(whole, label + QStringLiteral("-typed"));
    return round;
}

// `name` names the pictures of the rounds.
void report(const char* label, const char* name, Display* display, const bench::XFakeInput& input,
            const QString& package, int repeats, int keys, const char* goal)
{
    std::vector<double> firstKeys, medians, p95s;
    int notSeen = 0;
    for (int run = 0; run < repeats; ++run) {
        const std::optional<bench::KeyTimes> round = measureRound(
            display, input, package, keys, QStringLiteral("%1-%2").arg(QLatin1String(name)).arg(run + 1));
        if (!round) {
            std::printf("%-22s round %d: not seen\n", label, run + 1);
            ++notSeen;
            continue;
        }
        const double keysMedian = median(round->followingKeys);
        const double keysP95 = percentile95(round->followingKeys);
        std::printf("%-22s round %d: first key %7.2f ms; %d keys after it: median %6.2f ms, p95 %6.2f ms "
                    "(screen read every %.2f ms)\n",
                    label, run + 1, round->firstKey, int(round->followingKeys.size()), keysMedian, keysP95,
                    round->readMilliseconds);
        std::fflush(stdout);
        firstKeys.push_back(round->firstKey);
        medians.push_back(keysMedian);
        p95s.push_back(keysP95);
    }
    if (notSeen > 0) {
        std::printf("%-22s not seen in %d of %d rounds   goal: %s\n", label, notSeen, repeats, goal);
        std::fflush(stdout);
        return;
    }
    std::printf("%-22s first key %.2f ms median of %zu (fastest %.2f, slowest %.2f); keys after it: median "
                "%.2f ms, p95 %.2f ms (medians of the rounds)   goal: %s\n",
                label, median(firstKeys), firstKeys.size(),
                *std::min_element(firstKeys.begin(), firstKeys.end()),
                *std::max_element(firstKeys.begin(), firstKeys.end()), median(medians), median(p95s), goal);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && qstrcmp(argv[1], bench::windowPlacesFlag) == 0)
        return bench::printWindowPlaces(argc, argv, bench::canvasTextPlaces);
    QCoreApplication application(argc, argv);
    const int repeats = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 5;
    const int keys = argc > 2 ? std::max(1, QString::fromLocal8Bit(argv[2]).toInt()) : 20;
    Display* display = bench::openScreenToRead();
    if (!display)
        return 1;
    const bench::XFakeInput input;
    if (!input.usable())
        return 1;
    std::printf("application: %s\n", qPrintable(bench::applicationExecutable()));
    QTemporaryDir folder;
    const QString page = folder.filePath(QStringLiteral("Typing.tovalen"));
    const QString big = folder.filePath(QStringLiteral("Big.tovalen"));
    if (argc > 3) {
        for (int argument = 3; argument < argc; ++argument) {
            const int pages = std::max(1, QString::fromLocal8Bit(argv[argument]).toInt());
            const QString sized = folder.filePath(QStringLiteral("Big-%1.tovalen").arg(pages));
            WebsiteArchive::write(bench::bigSite(pages), nullptr)->write(sized);
            const QByteArray label = QStringLiteral("%1-page package").arg(pages).toUtf8();
            const QByteArray name = QStringLiteral("big-%1").arg(pages).toUtf8();
            report(label.constData(), name.constData(), display, input, sized, repeats, keys,
                   "keys as fast as in the smallest site");
            QFile::remove(sized);
        }
        XCloseDisplay(display);
        return 0;
    }
    WebsiteArchive::write(bench::typingSite(600), nullptr)->write(page);
    WebsiteArchive::write(bench::bigSite(), nullptr)->write(big);
    report("50-section page", "page", display, input, page, repeats, keys,
           "first key <= 16 ms, as the keys after it");
    report("1,000-page package", "big", display, input, big, repeats, keys,
           "first key <= 30 ms, as the keys after it");
    XCloseDisplay(display);
    return 0;
}
