// bench_editor_window_typing [KEYS [ROUND]]: a keystroke in the whole document window, from
// the key arriving at the window to the painted window (canvas, inspector, page
// navigator and toolbar), with the canvas-only figure of the same page beside it.
// The page has 50 sections of a heading, a 600-character styled text and a button;
// the keys go into the text of the first section, a letter and its Backspace in
// turn so that the text keeps its length. The same page in a site of 40 pages shows
// 40 links in the navigation band above that text, under a shared header: its round
// also counts what the keys repaint (the band's buttons, and the canvas area).
// Further rounds type into one text of 100 KB and of 1 MB, one paragraph or short
// lines, and of 100 KB under 8,000 overlapping styled runs. Each figure is printed
// with its goal; ROUND (window, canvas, 40pages, 100KB, 1MB, 8000runs, 100KBlines,
// 1MBlines or 1000pages, the first text of the 1,000-page site) measures one of them
// alone, e.g. under perf. The rounds "window" and "1000pages" also time the first key
// typed after the package was opened, which the undo history's first stored value
// makes dearer than the keys after it. ROUND "pauses", not part of the default run,
// sweeps the gap between keys from 100 to 600 ms in the 100 KB texts, each key timed
// from when it was due. Offscreen by default; under
// `xvfb-run -a env QT_QPA_PLATFORM=xcb` on a real X server. With
// TOVALEN_TYPING_SCREENSHOT set to a file name, the window is saved there after its
// keys.
#include "canvas/CanvasTextItem.h"
#include "canvas/CanvasView.h"
#include "canvas/ComponentCellItem.h"
#include "canvas/NavigationBandItem.h"
#include "canvas/PageItem.h"
#include "canvas/SectionBandItem.h"
#include "document/SiteDocument.h"
#include "document/WebsiteArchive.h"
#include "editor/EditorView.h"
#include "editor/InspectorGroupFlags.h"
#include "shell/ApplicationStart.h"
#include "shell/DocumentController.h"
#include "shell/StandardDocumentDialogs.h"
#include "window/DocumentWindow.h"
#include "window/EditorContent.h"
#include "window/PageCanvasColumn.h"

#include "BenchSites.h"
#include "BenchWidgets.h"
#include "BigSite.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPaintEvent>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

using namespace tovalen;

namespace {

// The typing page first of 40 pages, all of them in the navigation, under a shared header.
Website manyPagesSite()
{
    Website site = bench::typingSite(600);
    SharedSiteContent shared = site.shared();
    shared.headerEnabled = true;
    shared.headerText = QStringLiteral("Fresh bread every morning");
    site.setShared(shared);
    for (int index = 2; index <= 40; ++index)
        site.pages.append(Page(QStringLiteral("Page %1").arg(index)));
    return site;
}

Website nestedRunsSite()
{
    Website site = bench::typingSite(600);
    // 100 KB under 8,000 runs that overlap, as years of edits could leave them stored.
    Component text = bench::styledText(100 * 1000);
    text.textRuns = bench::overlappingRuns(text.content.size(), 8000);
    site.pages.first().sections.first().components[1] = text;
    return site;
}

CanvasTextItem* firstText(const CanvasView& canvas)
{
    for (SectionBandItem* band : canvas.page()->bands()) {
        for (ComponentCellItem* cell : band->cells()) {
            if (cell->component().kind == ComponentKind::Text)
                return cell->textItem();
        }
    }
    return nullptr;
}

// Puts the caret in the middle of the text and gives it the keyboard.
void focusMiddle(CanvasView& canvas, CanvasTextItem& item)
{
    canvas.setFocus();
    item.setFocus();
    QTextCursor cursor(item.document());
    cursor.setPosition(item.document()->characterCount() / 2);
    item.setTextCursor(cursor);
    QApplication::processEvents();
}

struct Figures
{
    double median = 0;
    double p95 = 0;
    // The first key after the package was opened and the window painted, where timed.
    double firstKey = -1;
};

CanvasView& canvasOf(QWidget& window)
{
    auto& document = static_cast<DocumentWindow&>(window);
    return *qobject_cast<PageCanvasColumn*>(document.editorContent()->canvas())->canvas();
}

// What keys repaint on the canvas: the paints of the navigation band's buttons, and
// the canvas area painted, beside the area of the text the keys go into.
class RepaintWatch : public QObject
{
public:
    void watch(CanvasView& canvas)
    {
        m_canvas = &canvas;
        NavigationBandItem& band = *canvas.page()->navigation();
        m_band = viewportRect(canvas, band);
        m_typed = viewportRect(canvas, *firstText(canvas));
        for (QPushButton* button : band.links())
            button->installEventFilter(this);
        band.menuButton()->installEventFilter(this);
        canvas.viewport()->installEventFilter(this);
    }
    void print(int keys) const
    {
        const double viewport = double(m_canvas->viewport()->width()) * m_canvas->viewport()->height();
        std::printf("  navigation band: %d buttons, %.2f button paints per key, %d of %d canvas paints "
                    "reach it   goal 0\n",
                    int(m_canvas->page()->navigation()->links().size()), double(buttonPaints) / keys,
                    paintsOverBand, canvasPaints);
        std::printf("  canvas area painted: %.1f %% of the view per key, the typed text covers %.1f %%   "
                    "goal: about the text's share\n",
                    100 * paintedPixels / viewport / keys, 100 * area(QRegion(m_typed)) / viewport);
        std::fflush(stdout);
    }

    int buttonPaints = 0;
    int canvasPaints = 0;
    int paintsOverBand = 0;
    double paintedPixels = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint)
            return false;
        if (watched != m_canvas->viewport()) {
            ++buttonPaints;
            return false;
        }
        const QRegion region = static_cast<QPaintEvent*>(event)->region();
        ++canvasPaints;
        paintedPixels += area(region);
        if (region.intersects(m_band))
            ++paintsOverBand;
        return false;
    }

private:
    static QRect viewportRect(const CanvasView& canvas, const QGraphicsItem& item)
    {
        return canvas.mapFromScene(item.sceneBoundingRect()).boundingRect();
    }
    static double area(const QRegion& region)
    {
        double sum = 0;
        for (const QRect& rect : region)
            sum += double(rect.width()) * rect.height();
        return sum;
    }

    CanvasView* m_canvas = nullptr;
    QRect m_band;
    QRect m_typed;
};

// Times `keys` keystrokes sent to `window`, each until its paint is done.
Figures typeInto(QWidget& window, int keys)
{
    QWindow* handle = window.windowHandle();
    std::vector<double> times;
    for (int key = 0; key < keys; ++key) {
        QElapsedTimer timer;
        timer.start();
        if (key % 2 == 0)
            QTest::keyClick(handle, Qt::Key_X);
        else
            QTest::keyClick(handle, Qt::Key_Backspace);
        QApplication::processEvents();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times[std::min(times.size() - 1, times.size() * 95 / 100)]};
}

// Keys due `gapMs` apart on the wall clock, each timed from the moment it was due to
// the end of its work: whatever the window does in a gap and outlasts it counts
// against the key that waited for it.
Figures typeWithGaps(QWidget& window, int keys, int gapMs)
{
    QWindow* handle = window.windowHandle();
    std::vector<double> times;
    QElapsedTimer clock;
    clock.start();
    qint64 due = 0;
    for (int key = 0; key < keys; ++key) {
        due = std::max(due, clock.nsecsElapsed()) + qint64(gapMs) * 1000 * 1000;
        while (clock.nsecsElapsed() < due)
            QApplication::processEvents();
        QTest::keyClick(handle, key % 2 == 0 ? Qt::Key_X : Qt::Key_Backspace);
        QApplication::processEvents();
        times.push_back(double(clock.nsecsElapsed() - due) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times[std::min(times.size() - 1, times.size() * 95 / 100)]};
}

void print(const char* label, const Figures& figures, const char* goal)
{
    std::printf("%-42s median %7.2f ms  p95 %7.2f ms   goal %s\n", label, figures.median, figures.p95, goal);
    std::fflush(stdout);
}

void printFirstKey(const Figures& figures, const char* goal)
{
    std::printf("  %-40s        %7.2f ms                 goal %s\n", "first key after opening",
                figures.firstKey, goal);
    std::fflush(stdout);
}

using Typing = std::function<Figures(QWidget& window)>;

// The document window of the application over a package holding `site`, typed into by `typing`.
Figures windowKeystrokes(DocumentController& documents, const Website& site, const Typing& typing)
{
    QTemporaryDir folder;
    const QString package = folder.filePath(QStringLiteral("Typing.tovalen"));
    WebsiteArchive::write(site, nullptr)->write(package);
    DocumentWindow* window = documents.openDocument(package);
    if (!window) {
        std::fprintf(stderr, "the package did not open\n");
        std::exit(1);
    }
    window->resize(1440, 900);
    window->show();
    QApplication::setActiveWindow(window);
    if (!QTest::qWaitForWindowExposed(window))
        std::fprintf(stderr, "the window was not exposed\n");
    EditorView& view = window->editorView();
    view.state().setPageID(view.site().pages.first().id);
    QApplication::processEvents();
    auto* column = qobject_cast<PageCanvasColumn*>(window->editorContent()->canvas());
    CanvasTextItem* item = firstText(*column->canvas());
    focusMiddle(*column->canvas(), *item);
    const double firstKey = typeInto(*window, 1).median;
    typeInto(*window, 3);
    Figures figures = typing(*window);
    figures.firstKey = firstKey;
    // For looking at: the window as the last key left it.
    const QString picture = qEnvironmentVariable("TOVALEN_TYPING_SCREENSHOT");
    if (!picture.isEmpty() && !window->grab().save(picture))
        std::fprintf(stderr, "could not save %s\n", qPrintable(picture));
    window->hide();
    return figures;
}

Figures windowKeystrokes(DocumentController& documents, const Website& site, int keys)
{
    return windowKeystrokes(documents, site, [keys](QWidget& window) { return typeInto(window, keys); });
}

// Keys at a steady rhythm, then keys with gaps from 100 to 600 ms: a gap lets the
// window's work at a typing pause run, and a key that comes while it runs waits.
void pauseSweep(DocumentController& documents, const char* label, const Website& site, int keys)
{
    const Figures steady = windowKeystrokes(documents, site, keys);
    std::printf("%s, steady rhythm: median %.2f ms  p95 %.2f ms\n", label, steady.median, steady.p95);
    for (int gap = 100; gap <= 600; gap += 50) {
        const Figures paused = windowKeystrokes(
            documents, site, [keys, gap](QWidget& window) { return typeWithGaps(window, keys, gap); });
        std::printf(
            "  gap %3d ms                              median %7.2f ms  p95 %7.2f ms   goal p95 <= %.2f ms\n",
            gap, paused.median, paused.p95, steady.median + 16);
        std::fflush(stdout);
    }
}

// The canvas alone over the same page, as bench_editor_canvas_text measures it.
Figures canvasKeystrokes(const Website& site, int keys)
{
    SiteDocument document(site, WebsiteHistory());
    InspectorGroupFlags groups;
    bench::NoEditorDialogs dialogs;
    std::unique_ptr<EditorView> view = EditorView::forDocument(document, groups, dialogs);
    view->state().setPageID(document.site().pages.first().id);
    CanvasView canvas(*view);
    canvas.resize(1280, 900);
    canvas.show();
    QApplication::setActiveWindow(&canvas);
    if (!QTest::qWaitForWindowExposed(&canvas))
        std::fprintf(stderr, "the canvas was not exposed\n");
    focusMiddle(canvas, *firstText(canvas));
    typeInto(canvas, 4);
    return typeInto(canvas, keys);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QStandardPaths::setTestModeEnabled(true);
    qInstallMessageHandler(bench::quietPlatformNotes);
    prepareBeforeApplicationObject();
    QApplication application(argc, argv);
    const int keys = argc > 1 ? std::max(2, QString::fromLocal8Bit(argv[1]).toInt()) : 200;
    std::printf("platform: %s, %d keys per figure\n", qPrintable(QGuiApplication::platformName()), keys);

    const QString round = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    const auto runs = [&round](const char* name) { return round.isEmpty() || round == QLatin1String(name); };

    DocumentController documents(std::make_unique<StandardDocumentDialogs>());
    const Website page = bench::typingSite(600);
    if (runs("window")) {
        const Figures figures = windowKeystrokes(documents, page, keys);
        print("whole window, 50 sections", figures, "<= 5 ms median, <= 10 ms p95");
        printFirstKey(figures, "<= 16 ms, as the keys after it");
    }
    if (runs("canvas"))
        print("canvas only, 50 sections", canvasKeystrokes(page, keys), "(beside the window's figure)");
    if (runs("40pages")) {
        RepaintWatch watch;
        const Figures figures = windowKeystrokes(documents, manyPagesSite(), [&watch, keys](QWidget& window) {
            watch.watch(canvasOf(window));
            return typeInto(window, keys);
        });
        print("whole window, 50 sections, 40 pages", figures, "<= 5 ms median, <= 10 ms p95");
        watch.print(keys);
    }
    if (runs("100KB"))
        print("whole window, 100 KB text",
              windowKeystrokes(documents, bench::typingSite(100 * 1000), std::min(keys, 40)), "<= 16 ms");
    if (runs("1MB"))
        print("whole window, 1 MB text",
              windowKeystrokes(documents, bench::typingSite(1000 * 1000), std::min(keys, 10)), "<= 100 ms");
    if (runs("8000runs"))
        print("whole window, 100 KB under 8,000 runs",
              windowKeystrokes(documents, nestedRunsSite(), std::min(keys, 40)), "<= 16 ms");
    if (runs("100KBlines"))
        print("whole window, 100 KB of short lines",
              windowKeystrokes(documents, bench::typingSite(100 * 1000, true), std::min(keys, 40)),
              "<= 16 ms");
    if (runs("1MBlines"))
        print("whole window, 1 MB of short lines",
              windowKeystrokes(documents, bench::typingSite(1000 * 1000, true), std::min(keys, 10)),
              "<= 100 ms");
    if (runs("1000pages")) {
        const Figures figures = windowKeystrokes(documents, bench::bigSite(), std::min(keys, 40));
        print("whole window, 1,000-page site", figures, "(beside the first key)");
        printFirstKey(figures, "<= 30 ms");
    }
    if (round == QLatin1String("pauses")) {
        pauseSweep(documents, "100 KB text", bench::typingSite(100 * 1000), std::min(keys, 20));
        pauseSweep(documents, "100 KB of short lines", bench::typingSite(100 * 1000, true),
                   std::min(keys, 20));
    }
    // The windows hold edited documents: leave without their questions.
    std::_Exit(0);
}
