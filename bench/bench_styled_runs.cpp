// Styled runs of a long text and merge validation of a large table, the two
// model paths that every render and every keystroke on the canvas go through.
#include "BenchSites.h"
#include "model/Component.h"

#include <benchmark/benchmark.h>

namespace {

using namespace tovalen;

constexpr qint64 textLength = 100000;
constexpr int runCount = 2000;

Component longStyledText()
{
    Component component(ComponentKind::Text);
    component.content = QString(textLength, u'x');
    // The runs are laid out for the same length as the content, so a change to one length must
    // reach the other.
    component.textRuns = bench::overlappingRuns(textLength, runCount);
    return component;
}

void StyledRuns(benchmark::State& state)
{
    const Component component = longStyledText();
    for (auto _ : state)
        benchmark::DoNotOptimize(component.styledRuns());
    // The count comes from one more call after the loop, so it adds nothing to the measured time.
    state.counters["segments"] = double(component.styledRuns().size());
}
BENCHMARK(StyledRuns)->Unit(benchmark::kMicrosecond);

void FormatText(benchmark::State& state)
{
    const Component original = longStyledText();
    for (auto _ : state) {
        // The edit changes its component, so each pass starts from a new copy, made while the
        // clock is stopped. Without it, later passes would format text that is already underlined.
        state.PauseTiming();
        Component component = original;
        state.ResumeTiming();
        component.formatText({40000, 20000}, [](TextStyle& style) { style.underline = true; });
        benchmark::DoNotOptimize(component.textRuns);
    }
}
BENCHMARK(FormatText)->Unit(benchmark::kMicrosecond);

void ToggleTextStyle(benchmark::State& state)
{
    const Component original = longStyledText();
    for (auto _ : state) {
        state.PauseTiming();
        Component component = original;
        state.ResumeTiming();
        // Toggling depends on the style already there, so this too needs a new copy per pass;
        // otherwise a pass would start from what the one before it left.
        component.toggleTextStyle(&TextStyle::bold, {10000, 50000});
        benchmark::DoNotOptimize(component.textRuns);
    }
}
BENCHMARK(ToggleTextStyle)->Unit(benchmark::kMicrosecond);

// 100 rows of 12 columns holding 300 merges of two cells each (all valid), stored
// after 300 that overlap them and must be refused.
SiteTable mergedTable()
{
    SiteTable table;
    table.headerRow = false;
    table.cells = QList<QStringList>(100, QStringList(12, QStringLiteral("cell")));
    QList<TableMerge> merges;
    // Three merges a row, starting at columns 0, 4 and 8: i = 4 gives row 1, columns 4 and 5.
    for (qint64 i = 0; i < 300; ++i)
        merges.append(TableMerge{i / 3, (i % 3) * 4, 1, 2});
    // The same places moved one column right: i = 4 now gives row 1, columns 5 and 6, which shares
    // column 5 with the merge above.
    for (qint64 i = 0; i < 300; ++i)
        merges.append(TableMerge{i / 3, (i % 3) * 4 + 1, 1, 2});
    table.merges = merges;
    return table;
}

void ValidMerges(benchmark::State& state)
{
    const SiteTable table = mergedTable();
    for (auto _ : state)
        benchmark::DoNotOptimize(table.validMerges());
    state.counters["valid"] = double(table.validMerges().size());
}
BENCHMARK(ValidMerges)->Unit(benchmark::kMicrosecond);

void VisibleCells(benchmark::State& state)
{
    const SiteTable table = mergedTable();
    for (auto _ : state)
        benchmark::DoNotOptimize(table.visibleCells());
}
BENCHMARK(VisibleCells)->Unit(benchmark::kMicrosecond);

void MergeOneMore(benchmark::State& state)
{
    const SiteTable original = mergedTable();
    for (auto _ : state) {
        state.PauseTiming();
        SiteTable table = original;
        state.ResumeTiming();
        // In the last row the first set of merges covers columns 0-1, 4-5 and 8-9, so 10 and 11
        // are free of it; the shifted merge on 9-10 still touches them.
        benchmark::DoNotOptimize(table.merge(99, 10, 99, 11));
    }
}
BENCHMARK(MergeOneMore)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
