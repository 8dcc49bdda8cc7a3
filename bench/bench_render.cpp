// Renders pages of the generated big site (1,000 pages × 8 sections × 6 components:
// every kind, styled runs, one 20 × 6 table a page) and reports pages per second. The whole
// site, exported and compared with hugo, is measured by big-site-figures.
#include "render/FaviconCache.h"
#include "render/HTMLRenderer.h"

#include "BigSite.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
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

// The editor's embedded render after a change, for a site whose icon is a
// 12-megapixel photograph: with the window's icon cache (argument 1) the photo is
// decoded once; without (0) on every render.
void BM_EmbeddedRenderWithPhotoIcon(benchmark::State& state)
{
    QImage photo(4000, 3000, QImage::Format_RGB32);
    photo.fill(Qt::darkCyan);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    photo.save(&buffer, "jpeg", 90);
    const MediaAsset icon(jpeg, QStringLiteral("jpg"));
    Website site;
    site.assets.insert(icon.id(), icon);
    site.faviconAssetID = icon.id();
    FaviconCache icons;
    const bool cached = state.range(0) == 1;
    for (auto _ : state) {
        if (cached)
            benchmark::DoNotOptimize(HTMLRenderer::html(site, site.pages[0], true, icons));
        else
            benchmark::DoNotOptimize(HTMLRenderer::html(site, site.pages[0], true));
    }
}
BENCHMARK(BM_EmbeddedRenderWithPhotoIcon)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
