// Renders a generated site of 1,000 pages × 8 sections × 6 components (every kind,
// styled runs, 20 × 6 tables) and reports pages per second. When Debian's hugo is
// on the PATH, the same number of comparable Markdown pages is built with it and
// the ratio is printed after the benchmarks.
#include "render/FaviconCache.h"
#include "render/HTMLRenderer.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

using namespace tovalen;

namespace {

constexpr int pageCount = 1000;
constexpr int sectionsPerPage = 8;
constexpr int componentsPerSection = 6;
constexpr int tableRows = 20;
constexpr int tableColumns = 6;

TextRun styledRun(qint64 location, qint64 length, const TextStyle& style)
{
    TextRun run;
    run.location = location;
    run.length = length;
    run.style = style;
    return run;
}

SiteTable generatedTable(int seed)
{
    SiteTable table;
    table.cells.clear();
    for (int row = 0; row < tableRows; ++row) {
        QStringList cells;
        for (int column = 0; column < tableColumns; ++column)
            cells.append(QStringLiteral("Cell %1.%2 of %3").arg(row).arg(column).arg(seed));
        table.cells.append(cells);
    }
    table.caption = QStringLiteral("Table %1").arg(seed);
    table.merge(2, 1, 3, 2);
    table.setColumnWidth(0, 200);
    TextStyle bold;
    bold.bold = true;
    table.cellTextRuns = QMap<QString, TextRuns>{{QStringLiteral("1:1"), TextRuns{styledRun(0, 4, bold)}}};
    return table;
}

Component generatedComponent(ComponentKind kind, int seed, const QUuid& linkedPage, const QString& photoID)
{
    Component component(kind);
    TextStyle bold;
    bold.bold = true;
    TextStyle link;
    link.targetPageID = linkedPage;
    TextStyle outside;
    outside.link = QStringLiteral("https://example.com/item/%1").arg(seed);
    outside.opensInNewTab = true;
    outside.color = QStringLiteral("#B45309");
    switch (kind) {
    case ComponentKind::Heading:
        component.content = QStringLiteral("Section heading number %1").arg(seed);
        component.responsiveText = true;
        component.textRuns = TextRuns{styledRun(0, 7, bold)};
        break;
    case ComponentKind::Text:
        component.content =
            QStringLiteral("Fresh bread & pastries every morning. Read more about item %1 or "
                           "order it online today; we deliver.\nSecond line of the paragraph.")
                .arg(seed);
        component.textRuns =
            TextRuns{styledRun(0, 5, bold), styledRun(38, 9, link), styledRun(70, 15, outside)};
        break;
    case ComponentKind::Button:
        component.content = QStringLiteral("Order now");
        component.targetPageID = linkedPage;
        break;
    case ComponentKind::Image:
        component.assetID = photoID;
        component.content = QStringLiteral("Photo %1").arg(seed);
        component.caption = QStringLiteral("Caption %1").arg(seed);
        break;
    case ComponentKind::Table:
        component.setTable(generatedTable(seed));
        break;
    case ComponentKind::Divider:
    case ComponentKind::Spacer:
        break;
    }
    return component;
}

Website generatedSite()
{
    Website site;
    site.title = QStringLiteral("Benchmark Bakery");
    const MediaAsset photo(QByteArray(2048, 'x'), QStringLiteral("jpg"));
    site.assets.insert(photo.id(), photo);
    SharedSiteContent shared = site.shared();
    shared.headerText = QStringLiteral("Benchmark Bakery");
    shared.footerText = QStringLiteral("© Benchmark Bakery");
    site.setShared(shared);
    site.pages.clear();
    for (int index = 0; index < pageCount; ++index) {
        Page page(QStringLiteral("Page %1").arg(index));
        // A realistic navigation: the first ten pages.
        page.showInNavigation = index < 10;
        site.pages.append(page);
    }
    const QList<ComponentKind>& kinds = allComponentKinds();
    int seed = 0;
    for (int index = 0; index < pageCount; ++index) {
        const QUuid linked = site.pages[(index + 1) % pageCount].id;
        for (int s = 0; s < sectionsPerPage; ++s) {
            Section section;
            section.setColumnCount(1 + s % 3);
            for (int c = 0; c < componentsPerSection; ++c, ++seed)
                section.components.append(
                    generatedComponent(kinds[seed % kinds.size()], seed, linked, photo.id()));
            site.pages[index].sections.append(section);
        }
    }
    return site;
}

const Website& benchmarkSite()
{
    static const Website site = generatedSite();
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
    table.setTable(generatedTable(1));
    for (auto _ : state)
        benchmark::DoNotOptimize(HTMLRenderer::componentMarkup(table, site, false, std::nullopt, names));
}
BENCHMARK(BM_TableMarkup)->Unit(benchmark::kMicrosecond);

void BM_TextMarkup(benchmark::State& state)
{
    const Website& site = benchmarkSite();
    const PageFileNames names(site);
    const Component text = generatedComponent(ComponentKind::Text, 1, site.pages[1].id, QString());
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

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Every page rendered and written, as an export writes them (without images).
double renderSiteToFolder(const QString& folder)
{
    const auto start = std::chrono::steady_clock::now();
    const Website& site = benchmarkSite();
    const PageFileNames names(site);
    for (const Page& page : site.pages)
        writeFile(folder + u'/' + names.filename(page.id),
                  HTMLRenderer::html(site, page, false, names).toUtf8());
    writeFile(folder + u"/styles.css", HTMLRenderer::stylesheet(site).toUtf8());
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

QByteArray markdownTable(int seed)
{
    QByteArray table =
        "| Column A | Column B | Column C | Column D | Column E | Column F |\n|---|---|---|---|---|---|\n";
    for (int row = 1; row < tableRows; ++row) {
        table += '|';
        for (int column = 0; column < tableColumns; ++column)
            table += QStringLiteral(" **Cell** %1.%2 of %3 |").arg(row).arg(column).arg(seed).toUtf8();
        table += '\n';
    }
    return table;
}

// The same amount of content as Markdown: per section a heading, a paragraph with
// bold text and two links, a button-like link, an image with caption, a 20 × 6
// table and a rule, and a navigation of ten pages in the template.
bool writeHugoSite(const QString& root)
{
    QDir().mkpath(root + u"/content");
    QDir().mkpath(root + u"/layouts/_default");
    bool ok = writeFile(root + u"/hugo.toml", "baseURL = 'https://example.com/'\ntitle = 'Benchmark Bakery'\n"
                                              "disableKinds = ['taxonomy', 'term', 'RSS', 'sitemap']\n");
    ok = ok &&
         writeFile(
             root + u"/layouts/_default/single.html",
             "<!doctype html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>{{ .Title }} — "
             "{{ .Site.Title }}</title>\n<link rel=\"stylesheet\" href=\"/styles.css\">\n</head>\n<body>\n"
             "<header>Benchmark Bakery<nav>{{ range first 10 .Site.RegularPages }}<a href=\"{{ "
             ".RelPermalink }}\">{{ .Title }}</a>{{ end }}</nav></header>\n<main>{{ .Content "
             "}}</main>\n<footer>© Benchmark Bakery</footer>\n</body>\n</html>\n");
    ok = ok && writeFile(root + u"/layouts/_default/list.html", "{{ .Title }}\n");
    int seed = 0;
    for (int index = 0; index < pageCount && ok; ++index) {
        QByteArray page = QStringLiteral("---\ntitle: \"Page %1\"\n---\n\n").arg(index).toUtf8();
        for (int s = 0; s < sectionsPerPage; ++s, seed += componentsPerSection) {
            page += QStringLiteral("## **Section** heading number %1\n\n").arg(seed).toUtf8();
            page += QStringLiteral(
                        "**Fresh** bread & pastries every morning. [Read more](/page-%1/) about item %2 "
                        "or [order it online](https://example.com/item/%2) today; we deliver.\n"
                        "Second line of the paragraph.\n\n[Order now](/page-%1/)\n\n")
                        .arg(index + 1)
                        .arg(seed)
                        .toUtf8();
            page += QStringLiteral("![Photo %1](/assets/photo.jpg \"Caption %1\")\n\n").arg(seed).toUtf8();
            page += markdownTable(seed) + "\n---\n\n";
        }
        ok = writeFile(root + QStringLiteral("/content/page-%1.md").arg(index), page);
    }
    return ok;
}

void compareWithHugo()
{
    const QString hugo = QStandardPaths::findExecutable(QStringLiteral("hugo"));
    QTemporaryDir ours;
    const double oursSeconds = renderSiteToFolder(ours.path());
    std::printf("\nWhole site, rendered and written: %d pages in %.3f s = %.0f pages/s\n", pageCount,
                oursSeconds, pageCount / oursSeconds);
    if (hugo.isEmpty()) {
        std::printf("hugo is not installed: no comparison.\n");
        return;
    }
    QTemporaryDir source;
    if (!writeHugoSite(source.path())) {
        std::printf("could not write the hugo site\n");
        return;
    }
    QProcess process;
    const auto start = std::chrono::steady_clock::now();
    process.start(hugo, {QStringLiteral("--quiet"), QStringLiteral("--source"), source.path(),
                         QStringLiteral("--destination"), source.path() + u"/public"});
    process.waitForFinished(600000);
    const double hugoSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        std::printf("hugo failed: %s\n", process.readAllStandardError().constData());
        return;
    }
    std::printf("hugo (%s pages of Markdown): %.3f s = %.0f pages/s\n",
                QByteArray::number(pageCount).constData(), hugoSeconds, pageCount / hugoSeconds);
    std::printf("ratio hugo time / our time: %.1f\n", hugoSeconds / oursSeconds);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    compareWithHugo();
    return 0;
}
