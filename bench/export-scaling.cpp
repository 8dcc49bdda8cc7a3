// export-scaling [PAGES] [ROUNDS] [ONLY] [--without-images]: how much faster the export of the generated
// big site (bench/BigSite.h, 1,000 pages by default) is with two cores than with one.
// Each round exports once with one worker on one core and once with two workers on two
// cores, the order swapped every round, so that a change in the machine's load falls
// on both alike; ROUNDS (default 15) rounds, then the medians with the processor time
// spent in and out of the kernel, their ratio and the median of the rounds' own
// ratios. The export's threads inherit the core set of the thread that starts them,
// which is how each export is held to its cores. ONLY 1 or 2 runs that export alone;
// --without-images leaves out the image components, whose files are most of those an
// export makes.
#include "BigSite.h"
#include "CoreAffinity.h"
#include "render/HTMLRendererExport.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <sys/resource.h>
#include <vector>

using namespace tovalen;

namespace {

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct Times
{
    double wall = 0;
    double user = 0;
    double system = 0;
};

double seconds(const timeval& time)
{
    return double(time.tv_sec) + double(time.tv_usec) / 1e6;
}

// The processor time of all the process's threads, in and out of the kernel.
Times processorTimes()
{
    rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return {0, seconds(usage.ru_utime), seconds(usage.ru_stime)};
}

Times exportTimes(const Website& site, int workers)
{
    QTemporaryDir parent;
    const Times before = processorTimes();
    const auto start = std::chrono::steady_clock::now();
    HTMLRenderer::exportSite(site, parent.filePath(QStringLiteral("site")), ImageExportOptions(false), {},
                             workers);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const Times after = processorTimes();
    return {wall, after.user - before.user, after.system - before.system};
}

double medianWall(const std::vector<Times>& runs)
{
    std::vector<double> wall;
    for (const Times& run : runs)
        wall.push_back(run.wall);
    return median(wall);
}

void printTimes(const char* label, const std::vector<Times>& runs)
{
    std::vector<double> wall;
    std::vector<double> user;
    std::vector<double> system;
    for (const Times& run : runs) {
        wall.push_back(run.wall);
        user.push_back(run.user);
        system.push_back(run.system);
    }
    std::printf("%s median %.3f s, fastest %.3f s; processor time: user %.3f s, kernel %.3f s\n", label,
                median(wall), *std::min_element(wall.begin(), wall.end()), median(user), median(system));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList arguments = app.arguments();
    const bool withoutImages = arguments.removeAll(QStringLiteral("--without-images")) > 0;
    const int pageCount = arguments.size() > 1 ? arguments[1].toInt() : bench::bigSitePages;
    const int rounds = arguments.size() > 2 ? std::max(1, arguments[2].toInt()) : 15;
    // 1 or 2: that export alone, to look at it with a profiler.
    const int only = arguments.size() > 3 ? arguments[3].toInt() : 0;
    const std::vector<int> cores = bench::allowedCores(2);
    if (cores.size() < 2) {
        std::printf("this needs two processors\n");
        return 1;
    }
    Website site = bench::bigSite(pageCount);
    if (withoutImages)
        site = bench::withoutImageComponents(std::move(site));
    std::vector<Times> one;
    std::vector<Times> two;
    for (int round = 0; round < rounds; ++round) {
        for (const int workers : round % 2 == 0 ? std::vector<int>{1, 2} : std::vector<int>{2, 1}) {
            if (only != 0 && only != workers)
                continue;
            bench::holdTo(workers == 1 ? std::vector<int>{cores[0]} : cores);
            (workers == 1 ? one : two).push_back(exportTimes(site, workers));
        }
    }
    std::printf("%d pages, %d rounds, cores %d and %d\n", pageCount, rounds, cores[0], cores[1]);
    if (!one.empty())
        printTimes("1 worker on 1 core:  ", one);
    if (!two.empty())
        printTimes("2 workers on 2 cores:", two);
    if (one.empty() || two.empty())
        return 0;
    std::vector<double> ratios;
    for (int round = 0; round < rounds; ++round)
        ratios.push_back(one[round].wall / two[round].wall);
    std::printf("ratio of the medians %.2f×, median of the rounds' ratios %.2f×\n",
                medianWall(one) / medianWall(two), median(ratios));
    return 0;
}
