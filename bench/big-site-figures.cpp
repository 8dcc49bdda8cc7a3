// big-site-figures [PAGES] [REPEATS]: open, save and export figures of the generated
// big site (bench/BigSite.h, 1,000 pages by default: about 55 MB of website.json),
// each the median of REPEATS runs (default 3), with wall time, throughput and memory.
// When Debian's hugo is on the PATH, the same content as Markdown is built with it at
// the same page count and at a tenth of it, and the ratios are printed; without hugo
// that part is skipped. The export's worker counts take turns and also show their
// fastest run; the time the file system takes to make as many files as the export
// writes images, with one thread and with two, shows what is left to workers. The
// machine's load is printed before and after, since other work on the machine changes
// every figure.
#include "BigSite.h"
#include "HugoSite.h"
#include "MachineLoad.h"
#include "ProcessMemory.h"
#include "common/FileWriting.h"
#include "document/DiskAccess.h"
#include "model/json/JsonReader.h"
#include "render/HTMLRendererExport.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <limits>
#include <malloc.h>
#include <thread>
#include <vector>

using namespace tovalen;

namespace {

double secondsOf(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

double medianSeconds(int repeats, const std::function<void()>& work)
{
    std::vector<double> times;
    for (int run = 0; run < repeats; ++run)
        times.push_back(secondsOf(work));
    return median(std::move(times));
}

qint64 residentKiB()
{
    malloc_trim(0);
    return bench::processMemoryKiB("VmRSS");
}

// Starts a new peak: Linux resets VmHWM to the current resident size on "5".
void resetPeak()
{
    malloc_trim(0);
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

MediaAsset::SourceFiles sourceFilesOf(const Website& site)
{
    MediaAsset::SourceFiles files;
    for (const MediaAsset& asset : site.assets) {
        QFile file(asset.filePath());
        if (file.open(QIODevice::ReadOnly))
            files.insert(asset.filename(), file.readAll());
    }
    return files;
}

using Open = std::function<Website(QByteArray, const MediaAsset::SourceFiles&)>;

// The file read from disk, then the model made of it. The peak counts the file's
// bytes too, for as long as the decoder holds them.
void reportOpen(const char* label, const QString& path, const MediaAsset::SourceFiles& files, int repeats,
                const Open& decode, const char* goal = "")
{
    const auto open = [&] {
        return decode(
            DiskAccess::readRegularFile(path, std::numeric_limits<qint64>::max()).value_or(QByteArray()),
            files);
    };
    // Memory first: after timed runs, freed memory that the allocator keeps in the
    // arenas of the reading threads would be counted as already there.
    const qint64 before = residentKiB();
    resetPeak();
    qint64 model = 0;
    qint64 peak = 0;
    {
        const Website site = open();
        peak = bench::processMemoryKiB("VmHWM") - before;
        model = residentKiB() - before;
    }
    const double seconds = medianSeconds(repeats, [&] { open(); });
    std::printf("open %-8s %7.3f s  %6.0f MB/s  model %4lld MB  peak %4lld MB (%.2f × model)%s\n", label,
                seconds, double(QFileInfo(path).size()) / 1e6 / seconds, model / 1024, peak / 1024,
                double(peak) / double(model), goal);
}

void reportSave(const char* label, const Website& site, int repeats,
                const std::function<QByteArray(const Website&)>& save, const char* goal = "")
{
    qsizetype size = 0;
    const double seconds = medianSeconds(repeats, [&] { size = save(site).size(); });
    std::printf("save %-8s %7.3f s  %6.0f MB/s%s\n", label, seconds, double(size) / 1e6 / seconds, goal);
}

using Export = std::function<void(const Website&, const QString&)>;

// The export alone: removing the folder afterwards is not part of it, as it is not
// part of hugo's build.
double oneExportSeconds(const Website& site, const Export& exportSite)
{
    QTemporaryDir parent;
    return secondsOf([&] { exportSite(site, parent.filePath(QStringLiteral("site"))); });
}

double exportSeconds(const Website& site, int repeats, const Export& exportSite)
{
    std::vector<double> times;
    for (int run = 0; run < repeats; ++run)
        times.push_back(oneExportSeconds(site, exportSite));
    return median(std::move(times));
}

Export exportWith(int workers)
{
    return [workers](const Website& site, const QString& folder) {
        HTMLRenderer::exportSite(site, folder, ImageExportOptions(false), {}, workers);
    };
}

struct ExportTimes
{
    double median = 0;
    // The run that other work on the machine disturbed least.
    double fastest = 0;
};

// The times of each worker count. The counts take turns, run after run, so that a
// change in the load of the machine falls on all of them alike.
std::vector<ExportTimes> exportSecondsByWorkers(const Website& site, int repeats,
                                                const std::vector<int>& workers)
{
    std::vector<std::vector<double>> times(workers.size());
    for (int run = 0; run < repeats; ++run) {
        for (size_t index = 0; index < workers.size(); ++index)
            times[index].push_back(oneExportSeconds(site, exportWith(workers[index])));
    }
    std::vector<ExportTimes> result;
    for (std::vector<double>& each : times)
        result.push_back({median(each), *std::min_element(each.begin(), each.end())});
    return result;
}

// One thread is how the export ran before pages were made in parallel.
void reportExport(const Website& site, int repeats)
{
    const std::vector<ExportTimes> times = exportSecondsByWorkers(site, repeats, {1, 2, 0});
    const ExportTimes& one = times[0];
    std::printf("export   1 worker %7.3f s                          fastest %.3f s\n", one.median,
                one.fastest);
    for (size_t index = 1; index < times.size(); ++index) {
        const ExportTimes& many = times[index];
        std::printf("export %2d workers %7.3f s  (%.2f× faster than 1)  fastest %.3f s (%.2f×)\n",
                    index == 1 ? 2 : QThread::idealThreadCount(), many.median, one.median / many.median,
                    many.fastest, one.fastest / many.fastest);
    }
    const qint64 before = residentKiB();
    resetPeak();
    exportSeconds(site, 1, exportWith(0));
    std::printf("export peak memory above the model: %lld MB\n",
                (bench::processMemoryKiB("VmHWM") - before) / 1024);
}

qsizetype imageComponentCount(const Website& site)
{
    qsizetype count = 0;
    for (const Page& page : site.pages) {
        for (const Section& section : page.sections)
            count += std::count_if(section.components.begin(), section.components.end(),
                                   [](const Component& c) { return c.kind == ComponentKind::Image; });
    }
    return count;
}

// The file system's own part: as many small files as the export writes images, made
// in one new folder by one thread and by two. Where making files does not get faster
// with more threads, this part bounds what further workers can gain.
void reportFileCreation(qsizetype count, int repeats)
{
    const QByteArray contents(2048, 'x');
    for (const int threads : {1, 2}) {
        std::vector<double> times;
        for (int run = 0; run < repeats; ++run) {
            QTemporaryDir folder;
            std::atomic<qsizetype> next = 0;
            times.push_back(secondsOf([&] {
                std::vector<std::thread> makers;
                for (int thread = 0; thread < threads; ++thread)
                    makers.emplace_back([&] {
                        for (qsizetype index = next++; index < count; index = next++)
                            writeNewFile(folder.filePath(QString::number(index) + u".jpg"), contents);
                    });
                for (std::thread& maker : makers)
                    maker.join();
            }));
        }
        std::printf("making %lld files of 2 KB in one folder, %d thread%s: %.3f s\n", qlonglong(count),
                    threads, threads == 1 ? "" : "s", median(std::move(times)));
    }
}

std::optional<double> hugoSeconds(const QString& hugo, int pageCount, int repeats)
{
    QTemporaryDir source;
    if (!bench::writeHugoSite(source.path(), pageCount))
        return std::nullopt;
    bool failed = false;
    int run = 0;
    const double seconds = medianSeconds(repeats, [&] {
        QProcess process;
        process.start(hugo,
                      {QStringLiteral("--quiet"), QStringLiteral("--source"), source.path(),
                       QStringLiteral("--destination"), source.filePath(u"public" + QString::number(run++))});
        process.waitForFinished(600000);
        failed = failed || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0;
    });
    if (failed)
        return std::nullopt;
    return seconds;
}

void compareWithHugo(int pageCount, int repeats)
{
    const QString hugo = QStandardPaths::findExecutable(QStringLiteral("hugo"));
    if (hugo.isEmpty()) {
        std::printf("hugo is not installed: no comparison.\n");
        return;
    }
    for (const int pages : {pageCount, std::max(1, pageCount / 10)}) {
        const Website site = bench::bigSite(pages);
        const double ours = exportSeconds(site, repeats, exportWith(0));
        const std::optional<double> theirs = hugoSeconds(hugo, pages, repeats);
        if (!theirs) {
            std::printf("hugo failed on %d pages\n", pages);
            continue;
        }
        std::printf("%4d pages: export %.3f s, hugo %.3f s: export / hugo = %.2f\n", pages, ours, *theirs,
                    ours / *theirs);
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const int pageCount = arguments.size() > 1 ? arguments[1].toInt() : bench::bigSitePages;
    const int repeats = arguments.size() > 2 ? std::max(1, arguments[2].toInt()) : 3;
    bench::printLoad("before");
    std::printf("cores: %u\n", std::thread::hardware_concurrency());

    const Website site = bench::bigSite(pageCount);
    const MediaAsset::SourceFiles files = sourceFilesOf(site);
    QTemporaryDir scratch;
    const QString jsonPath = scratch.filePath(QStringLiteral("website.json"));
    {
        const QByteArray json = site.encode();
        if (!bench::writeWholeFile(jsonPath, json))
            return 1;
        std::printf("website.json of %d pages: %.1f MB\n", pageCount, double(json.size()) / 1e6);
    }

    // Before: QJsonDocument's tree under the strict reader, as every document was read.
    reportOpen("before", jsonPath, files, repeats,
               [](QByteArray bytes, const MediaAsset::SourceFiles& sources) {
                   return Website::fromJson(JsonReader(JsonReader::parseDocument(bytes), &sources));
               });
    // The goals hold at a load of at most 4 (bench/open-save-figures measures both
    // paths in turns, with the page faults).
    reportOpen(
        "now", jsonPath, files, repeats,
        [](QByteArray bytes, const MediaAsset::SourceFiles& sources) {
            return Website::decode(std::move(bytes), sources);
        },
        "  goal ≥ 250 MB/s");
    // Before: the whole QJsonObject tree, then QJsonDocument's text of it.
    reportSave("before", site, repeats, [](const Website& website) {
        return QJsonDocument(website.toJson()).toJson(QJsonDocument::Indented);
    });
    reportSave(
        "now", site, repeats, [](const Website& website) { return website.encode(); }, "  goal ≥ 200 MB/s");
    reportExport(site, repeats);
    // Each image component is a file of its own: 6,857 small files whose creation in
    // one folder the file system serialises. Without them the export is rendering.
    std::printf("without image components:\n");
    reportExport(bench::withoutImageComponents(site), repeats);
    reportFileCreation(imageComponentCount(site), repeats);
    compareWithHugo(pageCount, repeats);
    bench::printLoad("after");
    return 0;
}
