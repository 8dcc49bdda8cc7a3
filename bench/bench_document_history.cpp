// One recorded edit of a large website while the undo history holds 100 values; the
// first recorded edit of the 1,000-page site after it was opened, with its pages
// surveyed in the background beforehand and without; and the survey itself.
#include "document/WebsiteEdit.h"

#include "BenchSites.h"
#include "BigSite.h"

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

// Argument 1: the pages were surveyed before the edit, as after opening; 0: the history
// measures every page at the edit. The goal is the first edit costing what the ones
// after it cost (recordedEdit), a few milliseconds.
void firstEditAfterOpening(benchmark::State& state)
{
    const Website opened = bench::bigSite();
    for (auto _ : state) {
        state.PauseTiming();
        std::shared_ptr<PageSizeSurvey> survey;
        if (state.range(0)) {
            survey = std::make_shared<PageSizeSurvey>(opened.pages);
            survey->start();
            survey->wait();
        }
        WebsiteHistory history(WebsiteHistory::defaultMaximumSteps, WebsiteHistory::defaultByteBudget,
                               WebsiteHistory::uptimeSeconds, CompactJsonSize(std::move(survey)));
        Website site = opened;
        Website proposed = site;
        proposed.pages[0].sections[0].components[0].content.append(u'x');
        state.ResumeTiming();
        benchmark::DoNotOptimize(applyWebsiteEdit(site, std::move(proposed), history, QStringLiteral("key")));
    }
}

// The background work after opening the 1,000-page site: every page measured.
void surveyOfBigSite(benchmark::State& state)
{
    const Website site = bench::bigSite();
    for (auto _ : state) {
        PageSizeSurvey survey(site.pages);
        survey.start();
        survey.wait();
    }
}

} // namespace

BENCHMARK(firstEditAfterOpening)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(surveyOfBigSite)->Unit(benchmark::kMillisecond);
BENCHMARK(recordedEdit)->Arg(128)->Arg(2048)->Unit(benchmark::kMillisecond);
BENCHMARK(wholeSiteJsonSize)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
