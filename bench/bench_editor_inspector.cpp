// The inspector's share of an edit: bringing its retained widgets in line with the
// website, from a page-title keystroke, and with a very long list of saved colours.
#include "document/SiteDocument.h"
#include "editor/EditorDialogs.h"
#include "editor/EditorView.h"
#include "editor/InspectorGroupFlags.h"
#include "inspector/ColorChoices.h"
#include "inspector/ComponentGroup.h"
#include "inspector/ComponentKindBlock.h"
#include "inspector/ContentControls.h"
#include "inspector/InspectorMultilineEditor.h"
#include "inspector/InspectorPanel.h"
#include "inspector/InspectorSlider.h"
#include "inspector/KeyedLineEdit.h"
#include "inspector/PageGroup.h"
#include "inspector/SectionGroup.h"
#include "inspector/TableControls.h"
#include "window/CanvasColumn.h"
#include "window/EditorContent.h"
#include "window/InspectorColumn.h"

#include "BenchEditorParts.h"
#include "BenchSites.h"
#include "BenchWidgets.h"
#include "BigSite.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QStandardPaths>
#include <benchmark/benchmark.h>

using namespace tovalen;

namespace {

// One editor window over `site` with the first page, section and text selected.
struct InspectorBenchWindow
{
    SiteDocument document;
    InspectorGroupFlags groups;
    bench::NoEditorDialogs dialogs;
    std::unique_ptr<EditorView> view;
    std::unique_ptr<EditorContent> content;

    // `realCanvas`: the canvas draws the page, as in the window, where it is quiet otherwise.
    explicit InspectorBenchWindow(Website site, bool realCanvas = false)
        : document(std::move(site), WebsiteHistory())
    {
        view = EditorView::forDocument(document, groups, dialogs);
        content = realCanvas
                      ? std::make_unique<EditorContent>(*view)
                      : std::make_unique<EditorContent>(*view, [](EditorView& editor) -> CanvasColumn* {
                            return new bench::QuietCanvas(editor);
                        });
        content->resize(1280, 800);
        content->show();
        const Page& page = view->site().pages.first();
        view->state().setPageID(page.id);
        view->state().setSectionID(page.sections.first().id);
        view->state().setComponentID(page.sections.first().components.first().id);
        view->state().setColorTarget(EditorColorTarget::Component);
        QApplication::processEvents();
    }
    ~InspectorBenchWindow() { content.reset(); }

    InspectorPanel& panel() const { return *static_cast<InspectorPanel*>(content->inspector()->inspector()); }
};

// Refreshing after one edit of a text on the large site.
void inspectorRefreshAfterEdit(benchmark::State& state)
{
    InspectorBenchWindow window(bench::largeTextSite());
    int edit = 0;
    for (auto _ : state) {
        state.PauseTiming();
        window.view->write(bench::withOneMoreCharacter(window.view->site(), ++edit));
        state.ResumeTiming();
        window.panel().refresh();
    }
}
BENCHMARK(inspectorRefreshAfterEdit)->Unit(benchmark::kMillisecond);

// A key pressed in "Page title" until the write has reached the document and the
// inspector shows it.
void pageTitleKeystroke(benchmark::State& state)
{
    InspectorBenchWindow window(bench::largeTextSite());
    KeyedLineEdit* title = window.panel().pageGroup()->titleField();
    title->setFocus();
    for (auto _ : state) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
        QApplication::sendEvent(title, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
        QApplication::sendEvent(title, &release);
        QApplication::processEvents();
    }
    if (!window.view->site().pages.first().title.endsWith(u'x'))
        state.SkipWithError("the keystroke did not reach the page title");
}
BENCHMARK(pageTitleKeystroke)->Unit(benchmark::kMillisecond);

// Refreshing with 10,000 saved colours; argument 1 first saves one more colour
// through the document (timed too: its write is what refreshes the inspector),
// so the swatches are worked out again.
void inspectorRefreshWithSavedColors(benchmark::State& state)
{
    Website site = bench::largeTextSite(2);
    for (int i = 0; i < 10000; ++i)
        site.savedColors.append(
            QStringLiteral("#%1").arg(i * 1601 % 0xFFFFFF, 6, 16, QLatin1Char('0')).toUpper());
    InspectorBenchWindow window(site);
    int saved = 0;
    for (auto _ : state) {
        if (state.range(0) == 0) {
            window.panel().refresh();
            continue;
        }
        state.PauseTiming();
        Website more = window.view->site();
        more.savedColors.append(QStringLiteral("#%1").arg(++saved, 6, 16, QLatin1Char('0')).toUpper());
        state.ResumeTiming();
        window.view->write(std::move(more));
    }
}
BENCHMARK(inspectorRefreshWithSavedColors)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The swatch list alone, worked out from 10,000 saved colours.
void swatchColorsOfManySaved(benchmark::State& state)
{
    QStringList saved;
    for (int i = 0; i < 10000; ++i)
        saved.append(QStringLiteral("#%1").arg(i * 1601 % 0xFFFFFF, 6, 16, QLatin1Char('0')).toUpper());
    for (auto _ : state)
        benchmark::DoNotOptimize(ColorChoices::availableColors(saved, ColorChoices::builtInPalette()));
}
BENCHMARK(swatchColorsOfManySaved)->Unit(benchmark::kMillisecond);

// The large site with a 100 × 12 table first in its first section, so that the
// window opens with the table selected.
Website largeSiteWithBigTable()
{
    Website site = bench::largeTextSite();
    site.pages[0].sections[0].components.prepend(bench::largeTable());
    return site;
}

// Selecting another cell of the big table until the inspector shows it.
void tableCellSelection(benchmark::State& state)
{
    InspectorBenchWindow window(largeSiteWithBigTable());
    EditorState& editor = window.view->state();
    qint64 cell = 0;
    for (auto _ : state) {
        ++cell;
        editor.setTableRow(cell % 100);
    }
    const TableControls* controls = window.panel().componentGroup()->shownBlock()->part<TableControls>();
    if (!controls || !controls->cellHeading()->text().contains(QString::number(cell % 100 + 1)))
        state.SkipWithError("the inspector does not show the selected cell");
}
BENCHMARK(tableCellSelection)->Unit(benchmark::kMillisecond);

// One step of a "Cell padding" drag on the big table: the write through the
// document's edit operation until the inspector shows the new padding.
void tablePaddingDragStep(benchmark::State& state)
{
    InspectorBenchWindow window(largeSiteWithBigTable());
    TableControls* controls = window.panel().componentGroup()->shownBlock()->part<TableControls>();
    if (!controls) {
        state.SkipWithError("no table panel");
        return;
    }
    InspectorSlider* padding = controls->padding();
    padding->setSliderDown(true);
    int position = 0;
    for (auto _ : state)
        padding->setSliderPosition(++position % 41);
    padding->setSliderDown(false);
    const QString shown = QStringLiteral("Padding: %1 px").arg(position % 41);
    if (controls->paddingText()->text() != shown)
        state.SkipWithError("the inspector does not show the written padding");
}
BENCHMARK(tablePaddingDragStep)->Unit(benchmark::kMillisecond);

// A key in the page's title field (argument 1: 0), in the Content field (1) or a step of
// the column-gap slider of a section of two columns (2), through the widgets of the
// editor with its real canvas over the big site of argument 0 pages (bench/BigSite.h),
// until the inspector and the canvas have handled it: the key should cost the same on
// every size.
void bigSiteInspectorKey(benchmark::State& state)
{
    Website site = bench::bigSite(int(state.range(0)));
    site.pages[0].sections[0].setColumnCount(2);
    InspectorBenchWindow window(site, true);
    QWidget* target = nullptr;
    int key = Qt::Key_X;
    if (state.range(1) == 0) {
        target = window.panel().pageGroup()->titleField();
    } else if (state.range(1) == 1) {
        for (ContentControls* controls : window.panel().findChildren<ContentControls*>())
            if (controls->isVisibleTo(&window.panel()))
                target = controls->editor();
    } else {
        target = window.panel().sectionGroup()->columnGap();
        key = Qt::Key_Right;
    }
    if (!target || !target->isEnabled()) {
        state.SkipWithError("no such control shown");
        return;
    }
    target->setFocus();
    QApplication::processEvents();
    int writes = 0;
    QObject::connect(&window.document, &SiteDocument::siteChanged, [&writes] { ++writes; });
    int step = 0;
    for (auto _ : state) {
        // The slider goes back and forth, so that each step moves it.
        const int pressed = key == Qt::Key_X ? key : (++step / 40) % 2 ? Qt::Key_Left : Qt::Key_Right;
        const QString text = key == Qt::Key_X ? QStringLiteral("x") : QString();
        QKeyEvent press(QEvent::KeyPress, pressed, Qt::NoModifier, text);
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, pressed, Qt::NoModifier, text);
        QApplication::sendEvent(target, &release);
        QApplication::processEvents();
    }
    if (writes < int(state.iterations()))
        state.SkipWithError("a key wrote nothing");
}
BENCHMARK(bigSiteInspectorKey)
    ->ArgsProduct({{100, 1000, 5000}, {0, 1, 2}})
    ->ArgNames({"pages", "control"})
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Tovalen"));
    QCoreApplication::setApplicationName(QStringLiteral("TovalenBench"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
