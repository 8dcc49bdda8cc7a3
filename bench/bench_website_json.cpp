// Decoding and encoding of a large website.json: 200 pages with text, runs, tables and
// buttons, about 3 MB of JSON. Reports bytes per second; opening and saving such a
// file should each take well under 50 ms.
#include "model/Website.h"

#include <benchmark/benchmark.h>

namespace {

using namespace tovalen;

// Lays a run of 6 characters at every 40th position. The bound is strict, so a run ends before the
// last character, and a text of 6 characters or fewer gets none. The 122 characters of a paragraph
// here give runs at 0, 40 and 80; a cell's 19 characters give one at 0.
TextRuns runsFor(const QString& text, const QUuid& page)
{
    TextRuns runs;
    for (qint64 location = 0; location + 6 < text.size(); location += 40) {
        TextStyle style;
        // Positions are multiples of 40, so bold falls on every 240th character and the page link
        // below on every 360th. In texts as short as these, just the run at 0 has both.
        style.bold = location % 48 == 0;
        style.fontSize = 17.5;
        if (location % 72 == 0)
            style.targetPageID = page;
        runs.append(TextRun{location, 6, style});
    }
    return runs;
}

Component textComponent(int index, const QUuid& page)
{
    // The caller passes 0 and 1, so a section gets one heading and one text.
    Component text(index % 3 == 0 ? ComponentKind::Heading : ComponentKind::Text);
    text.content = QStringLiteral("Paragraph %1 tells a longer story about the place, its people and "
                                  "what they make, with enough words to look like real copy.")
                       .arg(index);
    text.textRuns = runsFor(text.content, page);
    text.responsiveText = true;
    text.minimumTextSize = 14.25;
    return text;
}

Component tableComponent(const QUuid& page)
{
    Component table(ComponentKind::Table);
    SiteTable data;
    // Drops whatever cells a new table starts with, so that the rows appended below are the whole
    // table.
    data.cells.clear();
    QMap<QString, TextRuns> cellRuns;
    QMap<QString, TableCellStyle> cellStyles;
    for (int row = 0; row < 6; ++row) {
        QStringList cells;
        for (int column = 0; column < 4; ++column) {
            cells.append(QStringLiteral("Cell %1, %2 with text").arg(row).arg(column));
            // Runs and styles are stored by "row:column", counted from 0, so the cell in the third
            // row and second column is "2:1". The key has to match the cell's place in the rows.
            const QString key = QString::number(row) + u':' + QString::number(column);
            cellRuns.insert(key, runsFor(cells.last(), page));
            cellStyles.insert(key, TableCellStyle{QStringLiteral("#F3F4F6"), std::nullopt, 1.5, "center"});
        }
        data.cells.append(cells);
    }
    data.cellTextRuns = cellRuns;
    data.cellStyles = cellStyles;
    // Starts at row 1, column 1 and spans two rows and two columns, well inside the 6 by 4 cells.
    data.merges = QList<TableMerge>{{1, 1, 2, 2}};
    data.columnSizes = QMap<QString, double>{{"0", 120.5}, {"1", 80}};
    table.tableData = data;
    return table;
}

Website generatedWebsite()
{
    Website website;
    // Removes any page a new site starts with, which would otherwise make the count more than 200.
    website.pages.clear();
    for (int pageIndex = 0; pageIndex < 200; ++pageIndex) {
        Page page(QStringLiteral("Page %1").arg(pageIndex));
        page.pageDescription = QStringLiteral("A description of page %1 for search engines.").arg(pageIndex);
        for (int sectionIndex = 0; sectionIndex < 2; ++sectionIndex) {
            Section section;
            section.columns = 2;
            section.overlayOpacity = 0.35;
            for (int componentIndex = 0; componentIndex < 2; ++componentIndex)
                section.components.append(textComponent(componentIndex, page.id));
            Component button(ComponentKind::Button);
            button.buttonStyle = ButtonAppearance();
            button.link = QStringLiteral("https://example.com/") + QString::number(pageIndex);
            section.components.append(button);
            // The second section of every fourth page gets a table: 50 tables beside 1,200
            // headings, texts and buttons.
            if (sectionIndex == 1 && pageIndex % 4 == 0)
                section.components.append(tableComponent(page.id));
            page.sections.append(section);
        }
        website.pages.append(page);
    }
    return website;
}

// Built on the first call and then shared, so the benchmarks work on the same site and repeated
// runs don't generate it again. Callers fetch it before their loop, which keeps the building out
// of the timing.
const Website& sample()
{
    static const Website website = generatedWebsite();
    return website;
}

void BM_DecodeWebsite(benchmark::State& state)
{
    // Encoded once, ahead of the loop, so that decoding alone is timed.
    const QByteArray json = sample().encode();
    for (auto _ : state)
        benchmark::DoNotOptimize(Website::decode(json, MediaAsset::SourceFiles()));
    state.SetBytesProcessed(state.iterations() * json.size());
    state.counters["json_MB"] = double(json.size()) / 1e6;
}

void BM_EncodeWebsite(benchmark::State& state)
{
    const Website& website = sample();
    qint64 size = 0;
    for (auto _ : state) {
        const QByteArray json = website.encode();
        // The bytes go away at the end of each pass, so their size is kept for the figures after
        // the loop.
        size = json.size();
        benchmark::DoNotOptimize(json.data());
    }
    state.SetBytesProcessed(state.iterations() * size);
    state.counters["json_MB"] = double(size) / 1e6;
}

// The encoder alone on the calling thread: its own cost, without the sharing out of
// the pages.
void BM_EncodeWebsiteOneThread(benchmark::State& state)
{
    const Website& website = sample();
    qint64 size = 0;
    for (auto _ : state) {
        const QByteArray json = website.encode(1);
        size = json.size();
        benchmark::DoNotOptimize(json.data());
    }
    state.SetBytesProcessed(state.iterations() * size);
    state.counters["json_MB"] = double(size) / 1e6;
}

} // namespace

BENCHMARK(BM_DecodeWebsite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EncodeWebsite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EncodeWebsiteOneThread)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
