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
#include "PixelRect.h"
#include "WindowPlaces.h"

#include "canvas/CanvasTextItem.h"
#include "canvas/CanvasView.h"
#include "canvas/ComponentCellItem.h"
#include "canvas/PageItem.h"
#include "canvas/SectionBandItem.h"
#include "document/WebsiteArchive.h"
#include "window/DocumentWindow.h"
#include "window/EditorContent.h"
#include "window/PageCanvasColumn.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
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

#include <X11/keysym.h>

using namespace tovalen;

namespace {

using bench::PixelRect;

constexpr int openedStillMilliseconds = 2000;
constexpr int clickedStillMilliseconds = 1000;
constexpr int typedStillMilliseconds = 300;
constexpr qint64 longestWaitMilliseconds = 20000;
// The caret is one pixel wide, two or three where the canvas is scaled.
constexpr int caretWidth = 4;

// The first text on the canvas whose first line shows: the part of it in view and the
// middle of that line, where a click puts the caret.
std::optional<bench::WindowPlaces> findText(DocumentWindow& window)
{
    auto* column = qobject_cast<PageCanvasColumn*>(window.editorContent()->canvas());
    if (!column)
        return std::nullopt;
    CanvasView& canvas = *column->canvas();
    const QRect view = canvas.viewport()->rect();
    const QPoint origin = canvas.viewport()->mapTo(&window, QPoint(0, 0));
    for (SectionBandItem* band : canvas.page()->bands()) {
        for (ComponentCellItem* cell : band->cells()) {
            CanvasTextItem* item = cell->textItem();
            if (cell->component().kind != ComponentKind::Text || !item)
                continue;
            const QTextLayout* layout = item->document()->firstBlock().layout();
            if (!layout || layout->lineCount() == 0)
                continue;
            const QRectF line = layout->lineAt(0).naturalTextRect().translated(layout->position());
            const QPoint click = canvas.mapFromScene(item->mapToScene(line.center()));
            const QRect shown = canvas.mapFromScene(item->sceneBoundingRect()).boundingRect() & view;
            if (!view.contains(click) || shown.isEmpty())
                continue;
            return bench::WindowPlaces{
                {QStringLiteral("text"),
                 PixelRect{shown.x() + origin.x(), shown.y() + origin.y(), shown.width(), shown.height()}},
                {QStringLiteral("click"), PixelRect{click.x() + origin.x(), click.y() + origin.y(), 1, 1}}};
        }
    }
    return std::nullopt;
}

// Whether pixels differ by more than the caret: the bounding box of the pixels that
// differ is wider than a caret.
bool changedMoreThanCaret(const std::vector<std::uint32_t>& before, const std::vector<std::uint32_t>& now,
                          int width)
{
    if (before.size() != now.size())
        return true;
    int left = width, right = -1;
    for (std::size_t i = 0; i < now.size(); ++i) {
        if (before[i] == now[i])
            continue;
        const int x = int(i % std::size_t(width));
        left = std::min(left, x);
        right = std::max(right, x);
        if (right - left + 1 > caretWidth)
            return true;
    }
    return false;
}

bench::PixelsChanged changedMoreThanCaretIn(int width)
{
    return [width](const std::vector<std::uint32_t>& before, const std::vector<std::uint32_t>& now) {
        return changedMoreThanCaret(before, now, width);
    };
}

struct Round
{
    double firstKey = -1;
    std::vector<double> followingKeys;
    double readMilliseconds = 0; // the mean time between two reads while waiting for a glyph
};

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

// Presses the key and reads the text until it shows more than the caret changed and
// has then been still for a while (the glyph as it stays); the milliseconds from the
// press to the first read that already showed the text as it stays, or none when the
// text did not change, or did not come to rest, within the bound.
std::optional<double> timeKey(Display* display, const bench::XFakeInput& input, bench::XScreenReader& text,
                              double& readMilliseconds)
{
    const int width = text.rect().width;
    const std::vector<std::uint32_t> before = text.read();
    struct Read
    {
        double milliseconds;
        std::vector<std::uint32_t> pixels;
    };
    std::vector<Read> changes;
    std::vector<std::uint32_t> now;
    QElapsedTimer sincePress;
    sincePress.start();
    input.pressKey(display, XK_x);
    XFlush(display);
    int reads = 0;
    bool rested = false;
    double lastChange = 0;
    while (sincePress.elapsed() < longestWaitMilliseconds) {
        text.read(now);
        const double at = double(sincePress.nsecsElapsed()) / 1e6;
        if (changes.empty()) {
            ++reads;
            readMilliseconds = at / reads;
        }
        if (changedMoreThanCaret(changes.empty() ? before : changes.back().pixels, now, width)) {
            changes.push_back({at, now});
            lastChange = at;
        } else if (!changes.empty() && at - lastChange >= typedStillMilliseconds) {
            rested = true;
            break;
        }
    }
    input.releaseKey(display, XK_x);
    XSync(display, False);
    if (!rested || !changedMoreThanCaret(before, changes.back().pixels, width))
        return std::nullopt;
    const std::vector<std::uint32_t>& stays = changes.back().pixels;
    for (const Read& read : changes) {
        if (!changedMoreThanCaret(stays, read.pixels, width))
            return read.milliseconds;
    }
    return std::nullopt;
}

std::optional<Round> measureRound(Display* display, const bench::XFakeInput& input, const QString& package,
                                  int keys, const QString& label)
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
    const bench::PixelsChanged counts = changedMoreThanCaretIn(window.width);
    std::optional<bench::RestingWindow> resting =
        bench::windowAtRest(display, application.pid(), openedStillMilliseconds, counts);
    if (!resting) {
        std::fprintf(stderr, "the window did not come to rest\n");
        return std::nullopt;
    }
    const PixelRect shown = resting->topLevel.rect;
    if (shown.width != window.width || shown.height != window.height) {
        std::fprintf(stderr, "the window is %dx%d, not %dx%d as shown before\n", shown.width, shown.height,
                     window.width, window.height);
        return std::nullopt;
    }
    bench::XScreenReader& whole = *resting->reader;
    savePicture(whole, label + QStringLiteral("-opened"));

    // The click, the pointer then moved beside the window so that no hover shows.
    input.moveTo(display, shown.x + click.x, shown.y + click.y);
    XSync(display, False);
    QThread::msleep(100);
    input.click(display);
    XSync(display, False);
    QElapsedTimer sinceClick;
    sinceClick.start();
    input.moveToCorner(display);
    XSync(display, False);
    if (!bench::waitUntilStill(whole, clickedStillMilliseconds, sinceClick, longestWaitMilliseconds, counts)) {
        std::fprintf(stderr, "the window did not come to rest after the click within %lld ms\n",
                     static_cast<long long>(longestWaitMilliseconds));
        return std::nullopt;
    }
    savePicture(whole, label + QStringLiteral("-clicked"));

    bench::XScreenReader text(display, textPlace.movedBy(shown.x, shown.y));
    Round round;
    for (int key = 0; key <= keys; ++key) {
        double readMilliseconds = 0;
        const std::optional<double> time = timeKey(display, input, text, readMilliseconds);
        if (!time) {
            std::fprintf(stderr, "key %d: no glyph seen that stayed in the text within %lld ms\n", key + 1,
                         static_cast<long long>(longestWaitMilliseconds));
            return std::nullopt;
        }
        if (key == 0) {
            round.firstKey = *time;
            round.readMilliseconds = readMilliseconds;
        } else {
            round.followingKeys.push_back(*time);
        }
        QElapsedTimer sinceKey;
        sinceKey.start();
        if (!bench::waitUntilStill(whole, typedStillMilliseconds, sinceKey, longestWaitMilliseconds, counts, 10)) {
            std::fprintf(stderr, "the window did not come to rest after key %d within %lld ms\n", key + 1,
                         static_cast<long long>(longestWaitMilliseconds));
            return std::nullopt;
        }
    }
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
        const std::optional<Round> round = measureRound(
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
        return bench::printWindowPlaces(argc, argv, findText);
    QCoreApplication application(argc, argv);
    const int repeats = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 5;
    const int keys = argc > 2 ? std::max(1, QString::fromLocal8Bit(argv[2]).toInt()) : 20;
    Display* display = bench::openScreenToRead();
    if (!display)
        return 1;
    const bench::XFakeInput input;
    if (!input.usable()) {
        std::fprintf(stderr, "needs libXtst.so.6\n");
        return 1;
    }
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
