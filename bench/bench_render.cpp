// Renders pages of the generated big site (1,000 pages × 8 sections × 6 components:
// every kind, styled runs, 20 × 6 tables) and reports pages per second. The whole
// site, exported and compared with hugo, is measured by big-site-figures.
#include "render/HTMLRenderer.h"

#include "BigSite.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

using namespace tovalen;

namespace {

const Website& benchmarkSite()
{
    static const Website site = bench::bigSite();
    return site;
}

// The export's way: one file-name table for the whole site.
void BM_RenderPageSharedNames(benchmark::State& state)
{
    const Website& site = benchmarkSite();
    const PageFileNames names(site);
    qsizetype index = 0;
    qint64 bytes = 0;
    for (auto _ : state) {
        const QString html = HTMLRenderer::html(site, site.pages[index], false, names);
        bytes += html.size();
        benchmark::DoNotOptimize(html);
        index = (index + 1) % site.pages.size();
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["chars/page"] = double(bytes) / double(state.iterations());
}
BENCHMARK(BM_RenderPageSharedNames)->Unit(benchmark::kMicrosecond);

// A single page on its own, as the previews ask for it: the table is made per call.
void BM_RenderPageOwnNames(benchmark::State& state)
{
    const Website& site = benchmarkSite();
    qsizetype index = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(HTMLRenderer::html(site, site.pages[index], false));
        index = (index + 1) % site.pages.size();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RenderPageOwnNames)->Unit(benchmark::kMicrosecond);

// One 20 × 6 table with a merge and styled cells, the largest fragment of the site.
void BM_TableMarkup(benchmark::State& state)
{
    const Website& site = benchmarkSite();
    const PageFileNames names(site);
    Component table(ComponentKind::Table);
    table.setTable(bench::bigSiteTable(1));
    for (auto _ : state)
        benchmark::DoNotOptimize(HTMLRenderer::componentMarkup(table, site, false, std::nullopt, names));
}
BENCHMARK(BM_TableMarkup)->Unit(benchmark::kMicrosecond);

void BM_TextMarkup(benchmark::State& state)
{
    const Website& site = benchmarkSite();
    const PageFileNames names(site);
    const Component text = bench::bigSiteComponent(ComponentKind::Text, 1, site.pages[1].id, QString());
    for (auto _ : state)
        benchmark::DoNotOptimize(HTMLRenderer::componentMarkup(text, site, false, std::nullopt, names));
}
BENCHMARK(BM_TextMarkup)->Unit(benchmark::kMicrosecond);

void BM_PageFileNames(benchmark::State& state)
{
    const Website& site = benchmarkSite();
    for (auto _ : state)
        benchmark::DoNotOptimize(PageFileNames(site));
    state.SetItemsProcessed(state.iterations() * site.pages.size());
}
BENCHMARK(BM_PageFileNames)->Unit(benchmark::kMicrosecond);

void BM_Stylesheet(benchmark::State& state)
{
    const Website& site = benchmarkSite();
    for (auto _ : state)
        benchmark::DoNotOptimize(HTMLRenderer::stylesheet(site));
}
BENCHMARK(BM_Stylesheet)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
