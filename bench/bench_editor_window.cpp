// The editor window's own share of an edit: from the document's write until the
// page list, toolbar, Format menu and alert are up to date, with a canvas that
// draws nothing (the canvas and the inspector measure themselves).
#include "common/UuidText.h"
#include "document/SiteDocument.h"
#include "editor/EditorDialogs.h"
#include "editor/EditorView.h"
#include "editor/InspectorGroupFlags.h"
#include "window/CanvasColumn.h"
#include "window/EditorContent.h"
#include "window/EditorToolbar.h"
#include "window/FormatCommands.h"

#include "BenchEditorParts.h"
#include "BenchSites.h"
#include "BenchWidgets.h"

#include <QApplication>
#include <QMenu>
#include <QStandardPaths>
#include <benchmark/benchmark.h>

using namespace tovalen;

namespace {

using bench::QuietCanvas;

// One editor window over `site`, shown offscreen.
struct BenchWindow
{
    SiteDocument document;
    InspectorGroupFlags groups;
    bench::NoEditorDialogs dialogs;
    std::unique_ptr<EditorView> view;
    std::unique_ptr<EditorContent> content;
    std::unique_ptr<EditorToolbar> toolbar;
    QMenu formatMenu;

    explicit BenchWindow(Website site) : document(std::move(site), WebsiteHistory())
    {
        view = EditorView::forDocument(document, groups, dialogs);
        content = std::make_unique<EditorContent>(
            *view, [](EditorView& editor) -> CanvasColumn* { return new QuietCanvas(editor); });
        toolbar = std::make_unique<EditorToolbar>(*view);
        new FormatCommands(&formatMenu, *view);
        content->resize(1280, 800);
        content->show();
        QApplication::processEvents();
    }
    ~BenchWindow()
    {
        content.reset();
        toolbar.reset();
    }

    void selectFirstText()
    {
        const Page& page = view->site().pages.first();
        view->state().setPageID(page.id);
        view->state().setSectionID(page.sections.first().id);
        view->state().setComponentID(page.sections.first().components.first().id);
    }
};

// A typed character in the selected text, as the canvas writes it; argument 1
// turns the issue borders on, so the site check runs once per change.
void typedCharacter(benchmark::State& state)
{
    BenchWindow window(bench::largeTextSite());
    window.selectFirstText();
    window.view->state().setShowIssueBorders(state.range(0) != 0);
    const QString key = QStringLiteral("canvas-") + uuidText(*window.view->state().componentID());
    Website site = window.view->site();
    for (auto _ : state) {
        site.pages[0].sections[0].components[0].content.append(u'x');
        window.view->writeWithKey(key, site);
        QApplication::processEvents();
    }
}
BENCHMARK(typedCharacter)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Renaming one of 1,000 pages from the inspector's title field.
void renamedPage(benchmark::State& state)
{
    Website site;
    site.pages.clear();
    for (int i = 0; i < 1000; ++i)
        site.pages.append(Page(QStringLiteral("Page %1").arg(i)));
    BenchWindow window(site);
    window.view->state().setPageID(site.pages[500].id);
    Website renamed = window.view->site();
    int edit = 0;
    for (auto _ : state) {
        renamed.pages[500].title = QStringLiteral("Renamed %1").arg(++edit);
        window.view->writeWithKey(QStringLiteral("page-title"), renamed);
        QApplication::processEvents();
    }
}
BENCHMARK(renamedPage)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::runWidgetBenchmarks(argc, argv);
}
