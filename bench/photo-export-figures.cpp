// photo-export-figures [PHOTOS] [ROUNDS] [FOLDER]: how long the export takes to optimise a
// folder of camera-sized photos (PHOTOS, default 12, JPEGs of 6000 × 4000 made here
// with grain so that they encode like photographs), on all cores and on one, beside
// the goals. Each round exports once held to all cores and once held to one core, the
// order swapped every round, so that a change in the machine's load falls on both
// alike; ROUNDS (default 5) rounds, then the medians and fastest runs with the
// processor time spent and the peak memory above what the photos take before the
// export. Every export runs in a child process started on the cores it may use, so
// that all its threads, Qt's own among them, stay on them. When vipsthumbnail is on
// the PATH, the same photos are made into thumbnails by a loop of it (one process per
// photo, the way a script would) and the ratio is printed. The machine's load is
// printed before and after. FOLDER keeps the photos for later runs (and for a
// profiler: `photo-export-figures --export-once FOLDER`); it is filled when empty.
#include "CoreAffinity.h"
#include "DriverSite.h"
#include "MachineLoad.h"
#include "ProcessMemory.h"
#include "render/HTMLRendererExport.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QImageWriter>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <malloc.h>
#include <sys/resource.h>
#include <thread>
#include <vector>

using namespace tovalen;

namespace {

constexpr int photoWidth = 6000;
constexpr int photoHeight = 4000;
constexpr double goalSecondsOnAllCores = 0.6;
constexpr double goalRatioToVips = 0.1;

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double seconds(const timeval& time)
{
    return double(time.tv_sec) + double(time.tv_usec) / 1e6;
}

double processorSeconds()
{
    rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// A photograph's worth of detail: soft gradients under grain, different in each photo.
QImage photo(int seed)
{
    QImage image(photoWidth, photoHeight, QImage::Format_RGB32);
    QRandomGenerator random(quint32(seed) + 1);
    for (int y = 0; y < photoHeight; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < photoWidth; ++x) {
            const int grain = int(random.bounded(32)) - 16;
            const int red = 40 + (x * 150 / photoWidth + seed * 20) % 180;
            const int green = 60 + y * 140 / photoHeight;
            const int blue = 200 - (x + y) * 120 / (photoWidth + photoHeight);
            line[x] = qRgb(qBound(0, red + grain, 255), qBound(0, green + grain, 255),
                           qBound(0, blue + grain, 255));
        }
    }
    return image;
}

bool writePhotos(const QString& folder, int count)
{
    std::vector<char> written(size_t(count), 0);
    std::vector<std::thread> makers;
    const int threads = std::max(1, std::min(count, int(std::thread::hardware_concurrency())));
    for (int thread = 0; thread < threads; ++thread)
        makers.emplace_back([&, thread] {
            for (int index = thread; index < count; index += threads) {
                QImageWriter writer(
                    QDir(folder).filePath(QStringLiteral("photo-%1.jpg").arg(index, 2, 10, QChar('0'))),
                    "jpeg");
                writer.setQuality(92);
                written[size_t(index)] = writer.write(photo(index));
            }
        });
    for (std::thread& maker : makers)
        maker.join();
    return std::all_of(written.begin(), written.end(), [](char ok) { return ok != 0; });
}

// The child: one optimised export of the photo folder; prints "wall cpu peak-MB".
int exportOnce(const QString& photos)
{
    const Website site = driver::photoFolderSite(photos);
    ImageExportOptions options(true, 2400, 0.85);
    QTemporaryDir parent;
    malloc_trim(0);
    const qint64 before = bench::processMemoryKiB("VmRSS");
    const double processorBefore = processorSeconds();
    const auto start = std::chrono::steady_clock::now();
    const ImageExportReport report =
        HTMLRenderer::exportSite(site, parent.filePath(QStringLiteral("site")), options);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double processor = processorSeconds() - processorBefore;
    if (report.optimizedCount != report.imageCount) {
        std::fprintf(stderr, "only %lld of %lld photos were made smaller\n", qlonglong(report.optimizedCount),
                     qlonglong(report.imageCount));
        return 1;
    }
    std::printf("%f %f %lld\n", wall, processor, (bench::processMemoryKiB("VmHWM") - before) / 1024);
    return 0;
}

struct Run
{
    double wall = 0;
    double processor = 0;
    double peakMB = 0;
};

// A child process started while this thread is held to `cores` inherits them.
std::optional<Run> exportInChild(const QString& photos, const std::vector<int>& cores)
{
    const std::vector<int> all = bench::allowedCores();
    bench::holdTo(cores);
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--export-once"), photos});
    child.waitForStarted();
    bench::holdTo(all);
    child.waitForFinished(-1);
    Run run;
    if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0 ||
        std::sscanf(child.readAllStandardOutput().constData(), "%lf %lf %lf", &run.wall, &run.processor,
                    &run.peakMB) != 3)
        return std::nullopt;
    return run;
}

void printRuns(const char* label, const std::vector<Run>& runs)
{
    std::vector<double> wall;
    std::vector<double> processor;
    std::vector<double> peak;
    for (const Run& run : runs) {
        wall.push_back(run.wall);
        processor.push_back(run.processor);
        peak.push_back(run.peakMB);
    }
    const double fastest = *std::min_element(wall.begin(), wall.end());
    std::printf("%s median %.3f s, fastest %.3f s; processor %.3f s (%.1f cores busy); peak above the "
                "photos %.0f MB\n",
                label, median(wall), fastest, median(processor), median(processor) / median(wall),
                median(peak));
}

std::optional<double> vipsLoopSeconds(const QString& vips, const QString& photos, const QString& output)
{
    const QStringList files = QDir(photos).entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name);
    const auto start = std::chrono::steady_clock::now();
    for (const QString& file : files) {
        QProcess process;
        process.start(vips, {QDir(photos).filePath(file), QStringLiteral("-s"), QStringLiteral("2400"),
                             QStringLiteral("-o"), output + QStringLiteral("/%s.jpg[Q=85,strip]")});
        process.waitForFinished(-1);
        if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
            return std::nullopt;
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() == 3 && arguments[1] == u"--export-once")
        return exportOnce(arguments[2]);
    const int count = arguments.size() > 1 ? std::max(1, arguments[1].toInt()) : 12;
    const int rounds = arguments.size() > 2 ? std::max(1, arguments[2].toInt()) : 5;
    bench::printLoad("before");
    QTemporaryDir scratch;
    const QString photos = arguments.size() > 3 ? arguments[3] : scratch.filePath(QStringLiteral("photos"));
    const bool made = QDir(photos).entryList({QStringLiteral("*.jpg")}, QDir::Files).size() == count;
    if (!made && (!QDir().mkpath(photos) || !writePhotos(photos, count))) {
        std::printf("the photos could not be written\n");
        return 1;
    }
    qint64 bytes = 0;
    for (const QFileInfo& file : QDir(photos).entryInfoList(QDir::Files))
        bytes += file.size();
    const std::vector<int> all = bench::allowedCores();
    std::printf("%d photos of %d × %d, %.1f MB of JPEG; %zu cores\n", count, photoWidth, photoHeight,
                double(bytes) / 1e6, all.size());

    std::vector<Run> many;
    std::vector<Run> one;
    for (int round = 0; round < rounds; ++round) {
        for (const bool allCores :
             round % 2 == 0 ? std::vector<bool>{true, false} : std::vector<bool>{false, true}) {
            const std::optional<Run> run =
                exportInChild(photos, allCores ? all : std::vector<int>{all.front()});
            if (!run) {
                std::printf("the export failed\n");
                return 1;
            }
            (allCores ? many : one).push_back(*run);
        }
    }
    const std::string allLabel = "export on " + std::to_string(all.size()) + " cores:";
    printRuns(allLabel.c_str(), many);
    printRuns("export on 1 core: ", one);
    std::vector<double> manyWall;
    for (const Run& run : many)
        manyWall.push_back(run.wall);
    if (count == 12 && all.size() == 8)
        std::printf("goal on 8 cores: ≤ %.2f s for the 12 photos; median %.3f s: %s\n", goalSecondsOnAllCores,
                    median(manyWall), median(manyWall) <= goalSecondsOnAllCores ? "met" : "NOT met");
    std::vector<double> manyPeak;
    for (const Run& run : many)
        manyPeak.push_back(run.peakMB);
    const double decodedMB = double(photoWidth) * photoHeight * 4 / 1e6;
    std::printf(
        "memory: peak %.0f MB above the photos, bound %zu workers × one decoded photo (%.0f MB) = %.0f MB\n",
        median(manyPeak), all.size(), decodedMB, double(all.size()) * decodedMB);
    std::printf("goal on 1 core: no slower than before pages and photos were separate tasks (compare the "
                "1-core median with the earlier build's)\n");
    const QString vips = QStandardPaths::findExecutable(QStringLiteral("vipsthumbnail"));
    if (vips.isEmpty()) {
        std::printf("vipsthumbnail is not installed: no comparison.\n");
    } else {
        const QString output = scratch.filePath(QStringLiteral("vips"));
        QDir().mkpath(output);
        const std::optional<double> theirs = vipsLoopSeconds(vips, photos, output);
        if (theirs)
            std::printf("vipsthumbnail loop %.3f s: export / vipsthumbnail = %.2f (goal ≤ %.2f)\n", *theirs,
                        median(manyWall) / *theirs, goalRatioToVips);
        else
            std::printf("vipsthumbnail failed\n");
    }
    bench::printLoad("after");
    return 0;
}
