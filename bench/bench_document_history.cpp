// One recorded edit of a large website while the undo history holds 100 values.
#include "document/WebsiteEdit.h"

#include "BenchSites.h"

#include <QJsonDocument>
#include <benchmark/benchmark.h>

using namespace tovalen;

namespace {

// Each edit comes two seconds after the last, so every one is a new undo step.
struct SteppingClock
{
    double now = 0;
    double operator()() { return now += 2.0; }
};

// Argument: the byte budget in MiB. The default budget holds about a dozen values of
// this site by its own estimate; 2048 MiB lets all 100 stay.
void recordedEdit(benchmark::State& state)
{
    auto clock = std::make_shared<SteppingClock>();
    WebsiteHistory history(WebsiteHistory::defaultMaximumSteps, state.range(0) * 1024 * 1024,
                           [clock] { return (*clock)(); });
    Website site = bench::largeTextSite();
    int edit = 0;
    for (; edit < 100; ++edit)
        applyWebsiteEdit(site, bench::withOneMoreCharacter(site, edit), history, std::nullopt);

    for (auto _ : state) {
        const bool changed =
            applyWebsiteEdit(site, bench::withOneMoreCharacter(site, edit++), history, std::nullopt);
        benchmark::DoNotOptimize(changed);
    }
    state.counters["jsonBytes"] = double(*WebsiteHistory::compactJsonSize(site));
    state.counters["held"] = double(history.undoStates().size());
}

// The whole-website encoding that the page-wise estimate avoids.
void wholeSiteJsonSize(benchmark::State& state)
{
    const Website site = bench::largeTextSite();
    for (auto _ : state)
        benchmark::DoNotOptimize(WebsiteHistory::compactJsonSize(site));
}

} // namespace

BENCHMARK(recordedEdit)->Arg(128)->Arg(2048)->Unit(benchmark::kMillisecond);
BENCHMARK(wholeSiteJsonSize)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
