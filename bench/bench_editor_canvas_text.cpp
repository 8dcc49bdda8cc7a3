// Typing and formatting in place on the canvas: from a key to the repainted canvas,
// on a long page of styled text inside a website of about 3 MB. Offscreen; each
// step ends when the window has painted what the step changed, as it does on
// screen. Times per step are reported as median and 95th percentile, in
// milliseconds, with the paints per step that show the canvas was redrawn.
#include "canvas/CanvasTextItem.h"
#include "canvas/CanvasView.h"
#include "canvas/ComponentCellItem.h"
#include "canvas/PageItem.h"
#include "canvas/SectionBandItem.h"
#include "document/SiteDocument.h"
#include "editor/EditorView.h"
#include "editor/InspectorGroupFlags.h"
#include "editor/SelectionFormatting.h"

#include "BenchSites.h"
#include "BenchWidgets.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTextCursor>
#include <algorithm>
#include <benchmark/benchmark.h>

using namespace tovalen;

namespace {

constexpr int editedSection = 24;

// A first page of 50 sections, each a heading over a styled text, followed by
// text-heavy pages that bring the website to about 3 MB.
Website canvasTextSite()
{
    Website site = bench::largeTextSite(39);
    Page first(QStringLiteral("Menu"));
    for (int index = 0; index < 50; ++index) {
        Section section;
        Component heading(ComponentKind::Heading);
        heading.content = QStringLiteral("Section %1").arg(index + 1);
        section.components = {heading, bench::styledText(600)};
        first.sections.append(section);
    }
    site.pages.prepend(first);
    return site;
}

const Website& sharedSite()
{
    static const Website site = canvasTextSite();
    return site;
}

// A canvas over a real document, with the text of the edited section focused and
// the caret in its middle.
struct TextBench
{
    SiteDocument document;
    InspectorGroupFlags groups;
    bench::NoEditorDialogs dialogs;
    std::unique_ptr<EditorView> view;
    std::unique_ptr<CanvasView> canvas;
    CanvasTextItem* item = nullptr;
    bench::PaintCounter painted;

    TextBench() : document(sharedSite(), WebsiteHistory())
    {
        view = EditorView::forDocument(document, groups, dialogs);
        view->state().setPageID(document.site().pages[0].id);
        canvas = std::make_unique<CanvasView>(*view);
        canvas->resize(1280, 900);
        canvas->show();
        canvas->viewport()->installEventFilter(&painted);
        QApplication::setActiveWindow(canvas.get());
        QApplication::processEvents();
        item = editedText();
        canvas->centerOn(item);
        item->setFocus();
        placeSelection(300, 300);
        paint();
    }

    CanvasTextItem* editedText() const
    {
        for (ComponentCellItem* cell : canvas->page()->bands().at(editedSection)->cells()) {
            if (cell->component().kind == ComponentKind::Text)
                return cell->textItem();
        }
        return nullptr;
    }
    void placeSelection(int anchor, int position)
    {
        QTextCursor cursor(item->document());
        cursor.setPosition(anchor);
        cursor.setPosition(position, QTextCursor::KeepAnchor);
        item->setTextCursor(cursor);
    }
    void press(int key, const QString& text = QString(), Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QKeyEvent down(QEvent::KeyPress, key, modifiers, text);
        QApplication::sendEvent(canvas->viewport(), &down);
        QKeyEvent up(QEvent::KeyRelease, key, modifiers, text);
        QApplication::sendEvent(canvas->viewport(), &up);
    }
    // The window's pending repaint, of what changed only.
    void paint() { QApplication::processEvents(); }
};

// The time of each step from its start until the canvas has painted, and the
// paints it took; reported as median, 95th percentile and paints per step.
struct StepRecord
{
    std::vector<double> times;
    int paints = 0;

    template <typename Step> void measure(TextBench& bench, Step step)
    {
        const int paintsBefore = bench.painted.paints;
        QElapsedTimer timer;
        timer.start();
        step();
        bench.paint();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
        paints += bench.painted.paints - paintsBefore;
    }

    void report(benchmark::State& state) const
    {
        if (times.empty())
            return;
        std::vector<double> sorted = times;
        std::sort(sorted.begin(), sorted.end());
        state.counters["median_ms"] = sorted[sorted.size() / 2];
        state.counters["p95_ms"] = sorted[std::min(sorted.size() - 1, sorted.size() * 95 / 100)];
        state.counters["paintsPerStep"] = double(paints) / double(sorted.size());
    }
};

// One typed character (or its Backspace, every other step, so the text keeps its length).
void keystrokeToRepaint(benchmark::State& state)
{
    TextBench bench;
    StepRecord record;
    bool typing = true;
    for (auto _ : state) {
        record.measure(bench, [&bench, typing] {
            if (typing)
                bench.press(Qt::Key_X, QStringLiteral("x"));
            else
                bench.press(Qt::Key_Backspace);
        });
        typing = !typing;
    }
    record.report(state);
    state.counters["siteMB"] = double(bench.document.site().encode().size()) / 1e6;
}
BENCHMARK(keystrokeToRepaint)->Unit(benchmark::kMillisecond)->Iterations(400);

// Ctrl+B's road (here italic) on twenty characters of the focused text.
void formatMenuToggle(benchmark::State& state)
{
    TextBench bench;
    StepRecord record;
    for (auto _ : state) {
        record.measure(bench, [&bench] {
            bench.placeSelection(200, 220);
            bench.item->formatSelectionNow(&TextStyle::italic);
        });
    }
    record.report(state);
}
BENCHMARK(formatMenuToggle)->Unit(benchmark::kMillisecond)->Iterations(200);

// The inspector's road: the recorded selection's size set in the stored website.
void inspectorSelectionSize(benchmark::State& state)
{
    TextBench bench;
    bench.placeSelection(200, 220);
    // The selection as the canvas records it after the user's next key or click.
    bench.view->state().setSelectedTextID(bench.item->componentID());
    bench.view->state().setSelectedTextRange(bench.item->contentSelection());
    StepRecord record;
    double size = 20;
    for (auto _ : state) {
        record.measure(bench, [&bench, size] {
            bench.view->state().setSelectionSize(size);
            SelectionFormatting::applySelectionSize(*bench.view);
        });
        size = size == 20 ? 28 : 20;
    }
    record.report(state);
}
BENCHMARK(inspectorSelectionSize)->Unit(benchmark::kMillisecond)->Iterations(200);

// Undo of one typing step of two characters.
void undoTyping(benchmark::State& state)
{
    TextBench bench;
    StepRecord record;
    for (auto _ : state) {
        state.PauseTiming();
        bench.view->endEditing();
        bench.press(Qt::Key_X, QStringLiteral("x"));
        bench.press(Qt::Key_Y, QStringLiteral("y"));
        bench.paint();
        state.ResumeTiming();
        record.measure(bench, [&bench] { bench.document.undo(); });
    }
    record.report(state);
}
BENCHMARK(undoTyping)->Unit(benchmark::kMillisecond)->Iterations(200);

// The first keystroke after the canvas is made, apart from the others.
void firstEditAfterOpening(benchmark::State& state)
{
    StepRecord record;
    for (auto _ : state) {
        state.PauseTiming();
        auto bench = std::make_unique<TextBench>();
        state.ResumeTiming();
        record.measure(*bench, [&bench] { bench->press(Qt::Key_X, QStringLiteral("x")); });
        state.PauseTiming();
        bench.reset();
        state.ResumeTiming();
    }
    record.report(state);
}
BENCHMARK(firstEditAfterOpening)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char** argv)
{
    return bench::runWidgetBenchmarks(argc, argv);
}
