// open-save-figures [PAGES] [ROUNDS]: how fast the generated big site's website.json
// (bench/BigSite.h, 1,000 pages by default: about 55 MB) is opened (the file read and
// the model made of it) and saved (the model written as text), beside the goals, and
// the same on one thread, which the application must never fall behind. The
// operations take turns round after round (default 7 rounds), so that a change in the
// machine's load falls on all of them alike; the medians and fastest runs are printed
// with the page faults each run took, since fresh memory is what costs most on a
// virtual machine; then what touching fresh memory costs here, in 4 KB and in 2 MB
// pages. The machine's load is printed before and after: the goals hold at
// a load of at most 4.
#include "BigSite.h"
#include "HugoSite.h"
#include "MachineLoad.h"
#include "document/DiskAccess.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <limits>
#include <sys/mman.h>
#include <sys/resource.h>
#include <vector>

using namespace tovalen;

namespace {

constexpr double openGoal = 250;
constexpr double saveGoal = 200;

long minorFaults()
{
    rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

struct Run
{
    double seconds = 0;
    long faults = 0;
};

Run timed(const std::function<void()>& work)
{
    const long faults = minorFaults();
    const auto start = std::chrono::steady_clock::now();
    work();
    return {std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
            minorFaults() - faults};
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void report(const char* label, const std::vector<Run>& runs, double megabytes, double goal)
{
    std::vector<double> seconds;
    std::vector<double> faults;
    for (const Run& run : runs) {
        seconds.push_back(run.seconds);
        faults.push_back(double(run.faults));
    }
    const double typical = median(seconds);
    const double fastest = *std::min_element(seconds.begin(), seconds.end());
    std::printf("%-18s median %6.3f s %5.0f MB/s, fastest %6.3f s %5.0f MB/s; %6.0f page faults", label,
                typical, megabytes / typical, fastest, megabytes / fastest, median(faults));
    if (goal > 0)
        std::printf("; goal ≥ %.0f MB/s: %s", goal, megabytes / typical >= goal ? "met" : "NOT met");
    std::printf("\n");
}

// What touching fresh memory costs on this machine, in 4 KB pages and in 2 MB pages:
// on a virtual machine every first touch of a page traps into the kernel and often the
// host, which is why the same work runs at different speeds on machines alike in
// processors.
void reportFreshMemory()
{
    constexpr size_t size = size_t(256) << 20;
    constexpr size_t large = size_t(2) << 20;
    // The first touch of memory that the machine itself has never used costs more
    // still; the median of a few runs is what a process meets once it is warm.
    for (const bool hugePages : {false, true}) {
        std::vector<Run> runs;
        for (int run = 0; run < 5; ++run) {
            void* mapping =
                ::mmap(nullptr, size + large, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (mapping == MAP_FAILED)
                return;
            char* start =
                reinterpret_cast<char*>((reinterpret_cast<uintptr_t>(mapping) + large - 1) / large * large);
            if (hugePages)
                ::madvise(start, size, MADV_HUGEPAGE);
            runs.push_back(timed([&] {
                for (size_t offset = 0; offset < size; offset += 4096)
                    start[offset] = 1;
            }));
            ::munmap(mapping, size + large);
        }
        std::vector<double> seconds;
        for (const Run& run : runs)
            seconds.push_back(run.seconds);
        std::printf("fresh memory in %s pages: %5.0f MB/s (%.2f µs per 4 KB), %ld page faults for %zu MB\n",
                    hugePages ? "2 MB" : "4 KB", double(size) / 1e6 / median(seconds),
                    median(seconds) * 1e6 / double(size / 4096), runs.back().faults, size >> 20);
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const int pageCount = arguments.size() > 1 ? arguments[1].toInt() : bench::bigSitePages;
    const int rounds = arguments.size() > 2 ? std::max(1, arguments[2].toInt()) : 7;
    bench::printLoad("before");
    const Website site = bench::bigSite(pageCount);
    MediaAsset::SourceFiles files;
    for (const MediaAsset& asset : site.assets)
        files.insert(asset.filename(), DiskAccess::readRegularFile(asset.filePath(), 1 << 20).value());
    QTemporaryDir scratch;
    const QString jsonPath = scratch.filePath(QStringLiteral("website.json"));
    if (!bench::writeWholeFile(jsonPath, site.encode()))
        return 1;
    const double megabytes = double(QFileInfo(jsonPath).size()) / 1e6;
    std::printf("website.json of %d pages: %.1f MB, %d rounds\n", pageCount, megabytes, rounds);

    // `workers` 0 is what the application does; 1 is the one-thread path, which the
    // parallel one must never fall behind, however busy the machine.
    const auto open = [&](int workers) {
        const Website opened =
            Website::decode(DiskAccess::readRegularFile(jsonPath, std::numeric_limits<qint64>::max()).value(),
                            files, workers);
        if (opened.pages.size() != pageCount)
            std::abort();
    };
    const auto save = [&](int workers) {
        if (site.encode(workers).isEmpty())
            std::abort();
    };
    std::vector<Run> opens;
    std::vector<Run> singleOpens;
    std::vector<Run> saves;
    std::vector<Run> singleSaves;
    for (int round = 0; round < rounds; ++round) {
        opens.push_back(timed([&] { open(0); }));
        singleOpens.push_back(timed([&] { open(1); }));
        saves.push_back(timed([&] { save(0); }));
        singleSaves.push_back(timed([&] { save(1); }));
    }
    report("open", opens, megabytes, openGoal);
    report("open, one thread", singleOpens, megabytes, 0);
    report("save", saves, megabytes, saveGoal);
    report("save, one thread", singleSaves, megabytes, 0);
    reportFreshMemory();
    bench::printLoad("after");
    return 0;
}
