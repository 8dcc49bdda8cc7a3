// export-scaling [PAGES] [ROUNDS]: how much faster the export of the generated big site
// (bench/BigSite.h, 1,000 pages by default) is with two cores than with one. Each
// round exports once with one worker on one core and once with two workers on two
// cores, the order swapped every round, so that a change in the machine's load falls
// on both alike; ROUNDS (default 15) rounds, then the medians, their ratio and the
// median of the rounds' own ratios. The export's threads inherit the core set of the
// thread that starts them, which is how each export is held to its cores.
#include "BigSite.h"
#include "render/HTMLRendererExport.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <sched.h>
#include <vector>

using namespace tovalen;

namespace {

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The first `count` processors this process may run on.
std::vector<int> firstCores(int count)
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    sched_getaffinity(0, sizeof allowed, &allowed);
    std::vector<int> cores;
    for (int cpu = 0; cpu < CPU_SETSIZE && int(cores.size()) < count; ++cpu) {
        if (CPU_ISSET(cpu, &allowed))
            cores.push_back(cpu);
    }
    return cores;
}

bool holdTo(const std::vector<int>& cores)
{
    cpu_set_t set;
    CPU_ZERO(&set);
    for (const int cpu : cores)
        CPU_SET(cpu, &set);
    return sched_setaffinity(0, sizeof set, &set) == 0;
}

double exportSeconds(const Website& site, int workers)
{
    QTemporaryDir parent;
    const auto start = std::chrono::steady_clock::now();
    HTMLRenderer::exportSite(site, parent.filePath(QStringLiteral("site")), ImageExportOptions(false), {},
                             workers);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const int pageCount = arguments.size() > 1 ? arguments[1].toInt() : bench::bigSitePages;
    const int rounds = arguments.size() > 2 ? std::max(1, arguments[2].toInt()) : 15;
    const std::vector<int> cores = firstCores(2);
    if (cores.size() < 2) {
        std::printf("this needs two processors\n");
        return 1;
    }
    const Website site = bench::bigSite(pageCount);
    std::vector<double> one;
    std::vector<double> two;
    std::vector<double> ratios;
    for (int round = 0; round < rounds; ++round) {
        double single = 0;
        double pair = 0;
        for (int turn = 0; turn < 2; ++turn) {
            if ((turn == 0) == (round % 2 == 0)) {
                holdTo({cores[0]});
                single = exportSeconds(site, 1);
            } else {
                holdTo(cores);
                pair = exportSeconds(site, 2);
            }
        }
        one.push_back(single);
        two.push_back(pair);
        ratios.push_back(single / pair);
    }
    std::printf("%d pages, %d rounds, cores %d and %d\n", pageCount, rounds, cores[0], cores[1]);
    std::printf("1 worker on 1 core:   median %.3f s, fastest %.3f s\n", median(one),
                *std::min_element(one.begin(), one.end()));
    std::printf("2 workers on 2 cores: median %.3f s, fastest %.3f s\n", median(two),
                *std::min_element(two.begin(), two.end()));
    std::printf("ratio of the medians %.2f×, median of the rounds' ratios %.2f×\n", median(one) / median(two),
                median(ratios));
    return 0;
}
