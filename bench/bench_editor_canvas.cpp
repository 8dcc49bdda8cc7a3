// The canvas's share of the editor's work: switching pages, zoom and device on a
// real canvas over a real document, pictures included. Offscreen; each step ends
// with the visible part of the canvas painted.
#include "canvas/CanvasTableItem.h"
#include "canvas/CanvasView.h"
#include "canvas/ComponentCellItem.h"
#include "canvas/FramedImageItem.h"
#include "canvas/TableCellTextItem.h"
#include "document/SiteDocument.h"
#include "editor/EditorView.h"
#include "editor/InspectorGroupFlags.h"

#include "BenchSites.h"
#include "BenchWidgets.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRandomGenerator>
#include <QTextCursor>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <functional>

using namespace tovalen;

namespace {

// A 1600 × 1200 photograph-like JPEG: bands of colour with grain, a few hundred kilobytes.
QByteArray grainyJpeg(int seed)
{
    QImage image(1600, 1200, QImage::Format_RGB32);
    QRandomGenerator random(quint32(seed + 1));
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int grain = int(random.bounded(40));
            line[x] = qRgb((x / 7 + seed * 40 + grain) % 256, (y / 5 + grain) % 256, (x + y) / 13 % 256);
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 70);
    return bytes;
}

// Two pages of 50 sections made by `makeSection` from one of seven pictures (about 3 MB in all).
Website
picturedBenchSite(const std::function<Section(const QString& pictureID, int sectionIndex)>& makeSection)
{
    Website site;
    site.pages.clear();
    QList<MediaAsset> pictures;
    for (int index = 0; index < 7; ++index)
        pictures.append(MediaAsset(grainyJpeg(index), QStringLiteral("jpg")));
    for (const MediaAsset& picture : std::as_const(pictures))
        site.assets.insert(picture.id(), picture);
    for (int pageIndex = 0; pageIndex < 2; ++pageIndex) {
        Page page(QStringLiteral("Page %1").arg(pageIndex + 1));
        for (int sectionIndex = 0; sectionIndex < 50; ++sectionIndex) {
            const QString pictureID = pictures[(sectionIndex + pageIndex * 5) % pictures.size()].id();
            page.sections.append(makeSection(pictureID, sectionIndex));
        }
        site.pages.append(page);
    }
    return site;
}

// Each section with a button, a divider and a picture in a landscape frame.
Website canvasBenchSite()
{
    return picturedBenchSite([](const QString& pictureID, int) {
        Section section;
        section.setColumnCount(2);
        Component image(ComponentKind::Image);
        image.assetID = pictureID;
        image.imageFrame = QStringLiteral("landscape");
        section.components = {Component(ComponentKind::Button), image, Component(ComponentKind::Divider)};
        return section;
    });
}

// Each section with a heading on its picture as the background: every third shown
// whole, the others covering the band at a crop position.
Website backgroundBenchSite()
{
    return picturedBenchSite([](const QString& pictureID, int sectionIndex) {
        Section section;
        section.backgroundAssetID = pictureID;
        if (sectionIndex % 3 == 0)
            section.backgroundSizing = QStringLiteral("full");
        section.backgroundY = sectionIndex % 5 / 4.0;
        Component heading(ComponentKind::Heading);
        heading.content = QStringLiteral("Section %1").arg(sectionIndex + 1);
        section.components = {heading};
        return section;
    });
}

struct CanvasBench
{
    SiteDocument document;
    InspectorGroupFlags groups;
    bench::NoEditorDialogs dialogs;
    std::unique_ptr<EditorView> view;
    std::unique_ptr<CanvasView> canvas;

    explicit CanvasBench(Website site) : document(std::move(site), WebsiteHistory())
    {
        view = EditorView::forDocument(document, groups, dialogs);
        view->state().setPageID(document.site().pages[0].id);
        makeCanvas();
    }
    void makeCanvas()
    {
        canvas = std::make_unique<CanvasView>(*view);
        canvas->resize(1280, 900);
        canvas->show();
        paint();
    }
    void paint()
    {
        QApplication::processEvents();
        benchmark::DoNotOptimize(canvas->viewport()->grab());
    }
    void showPage(int index) { view->state().setPageID(document.site().pages[index].id); }
};

const Website& sharedCanvasSite()
{
    static const Website site = canvasBenchSite();
    return site;
}

const Website& sharedBackgroundSite()
{
    static const Website site = backgroundBenchSite();
    return site;
}

using SharedSite = const Website& (*)();

// Every picture on both pages has been drawn once before the timing starts.
void warmPageSwitch(benchmark::State& state, SharedSite site)
{
    CanvasBench bench(site());
    bench.showPage(1);
    bench.paint();
    qint64 pictureBytes = 0;
    for (const MediaAsset& asset : std::as_const(bench.document.site().assets))
        pictureBytes += QFileInfo(asset.filePath()).size();
    state.counters["pictureMB"] = double(pictureBytes) / 1e6;
    int page = 0;
    for (auto _ : state) {
        bench.showPage(page);
        bench.paint();
        page = 1 - page;
    }
}
BENCHMARK_CAPTURE(warmPageSwitch, pictures, &sharedCanvasSite)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(warmPageSwitch, backgrounds, &sharedBackgroundSite)->Unit(benchmark::kMillisecond);

// A new canvas (empty picture cache) showing the other page for the first time.
void coldPageSwitch(benchmark::State& state, SharedSite site)
{
    CanvasBench bench(site());
    for (auto _ : state) {
        state.PauseTiming();
        bench.showPage(0);
        bench.makeCanvas();
        state.ResumeTiming();
        bench.showPage(1);
        bench.paint();
    }
}
BENCHMARK_CAPTURE(coldPageSwitch, pictures, &sharedCanvasSite)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(coldPageSwitch, backgrounds, &sharedBackgroundSite)->Unit(benchmark::kMillisecond);

void zoomSwitch(benchmark::State& state)
{
    CanvasBench bench(sharedCanvasSite());
    bool fit = true;
    for (auto _ : state) {
        fit = !fit;
        bench.view->state().setFitCanvas(fit);
        bench.paint();
    }
}
BENCHMARK(zoomSwitch)->Unit(benchmark::kMillisecond);

void deviceSwitch(benchmark::State& state)
{
    CanvasBench bench(sharedCanvasSite());
    bool phone = false;
    for (auto _ : state) {
        phone = !phone;
        bench.view->state().setDevice(phone ? EditorDevice::Phone : EditorDevice::Desktop);
        bench.paint();
    }
}
BENCHMARK(deviceSwitch)->Unit(benchmark::kMillisecond);

// One page holding a table of 100 rows and 12 columns, every cell with a few words.
Website tableBenchSite()
{
    Website site;
    site.pages.clear();
    Page page(QStringLiteral("Table"));
    Section section;
    section.components = {bench::largeTable()};
    page.sections = {section};
    site.pages = {page};
    return site;
}

// A new canvas showing the page: 1,200 cell editors made, laid out and painted.
void tableBuild(benchmark::State& state)
{
    CanvasBench bench(tableBenchSite());
    const QUuid tableID = bench.document.site().pages[0].sections[0].components[0].id;
    qsizetype cells = 0;
    for (auto _ : state) {
        bench.makeCanvas();
        cells = bench.canvas->cellOf(tableID)->tableItem()->cellCount();
    }
    state.counters["cells"] = double(cells);
}
BENCHMARK(tableBuild)->Unit(benchmark::kMillisecond);

// The laying out alone, at a width the table has not had yet.
void tableLayout(benchmark::State& state)
{
    CanvasBench bench(tableBenchSite());
    const QUuid tableID = bench.document.site().pages[0].sections[0].components[0].id;
    CanvasTableItem* table = bench.canvas->cellOf(tableID)->tableItem();
    double width = 900;
    for (auto _ : state) {
        width = width == 900 ? 901 : 900;
        benchmark::DoNotOptimize(table->heightFor(width));
    }
}
BENCHMARK(tableLayout)->Unit(benchmark::kMillisecond);

// A key typed into a cell on screen, to the canvas painted again; the cell grows by
// one character a keystroke, as in a burst of typing. `fullGrab`: each step ends with
// the whole visible canvas rendered into a picture, which a keystroke on screen never
// asks for; otherwise it ends when the window has painted what the key changed, as on
// screen, and the paints per step show that it did.
void tableCellKeystroke(benchmark::State& state, bool fullGrab)
{
    CanvasBench bench(tableBenchSite());
    const QUuid tableID = bench.document.site().pages[0].sections[0].components[0].id;
    TableCellTextItem* cell = bench.canvas->cellOf(tableID)->tableItem()->cellItem(3, 5);
    bench::PaintCounter painted;
    bench.canvas->viewport()->installEventFilter(&painted);
    bench.canvas->activateWindow();
    QElapsedTimer waited;
    waited.start();
    while (!bench.canvas->isActiveWindow() && waited.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    cell->setFocus();
    bench.paint();
    const int paintsBefore = painted.paints;
    QList<double> times;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QApplication::sendEvent(bench.canvas->viewport(), &press);
        if (fullGrab)
            bench.paint();
        else
            QApplication::processEvents();
        times.append(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    if (!bench.document.site().pages[0].sections[0].components[0].table().cellText(3, 5).startsWith(u'a'))
        state.SkipWithError("the keystroke did not reach the cell");
    std::sort(times.begin(), times.end());
    if (!times.isEmpty()) {
        state.counters["median_ms"] = times[times.size() / 2];
        state.counters["p95_ms"] = times[std::min(times.size() - 1, times.size() * 95 / 100)];
        state.counters["paintsPerStep"] = double(painted.paints - paintsBefore) / double(times.size());
    }
}
BENCHMARK_CAPTURE(tableCellKeystroke, fullGrab, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(tableCellKeystroke, repaint, false)->Unit(benchmark::kMillisecond);
void sendMouse(QWidget* viewport, QEvent::Type type, QPoint at, Qt::MouseButton button)
{
    QMouseEvent event(type, at, viewport->mapToGlobal(at), button,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &event);
}

// One step of a crop drag on a page of 50 pictured sections: the move and the
// repaint of the picture's area of the canvas, which shows the new position.
void cropDragStep(benchmark::State& state)
{
    CanvasBench bench(sharedCanvasSite());
    const Section& first = bench.document.site().pages[0].sections[0];
    const QUuid imageID = first.components[1].id;
    bench.view->state().setSectionID(first.id);
    bench.view->state().setComponentID(imageID);
    bench.view->state().setAdjustingCropID(imageID);
    bench.paint();
    const FramedImageItem* picture = bench.canvas->cellOf(imageID)->framedImage();
    const QPoint pressAt = bench.canvas->mapFromScene(picture->mapToScene(picture->boundingRect().center()));
    const QRect area = bench.canvas->mapFromScene(picture->sceneBoundingRect()).boundingRect();
    QWidget* viewport = bench.canvas->viewport();
    sendMouse(viewport, QEvent::MouseButtonPress, pressAt, Qt::LeftButton);
    int step = 0;
    for (auto _ : state) {
        step = (step + 1) % 40;
        sendMouse(viewport, QEvent::MouseMove, pressAt + QPoint(step - 20, step % 7), Qt::NoButton);
        viewport->repaint(area);
    }
    // 1 when the moves really dragged the picture.
    state.counters["drafted"] = picture->draft().has_value() ? 1 : 0;
    sendMouse(viewport, QEvent::MouseButtonRelease, pressAt, Qt::LeftButton);
}
BENCHMARK(cropDragStep)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::runWidgetBenchmarks(argc, argv);
}
