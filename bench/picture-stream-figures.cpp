// picture-stream-figures [PICTURES] [ROUNDS] [FOLDER]: what opening a site with many
// large pictures costs, beside the same site without them and beside the floor of a
// design that gives every picture its own temporary copy: `sha256sum` of the package's
// assets folder plus `cp` of it into the temporary folder. The site is the generated
// big site of 100 pages (bench/BigSite.h) whose image components show PICTURES
// (default 200) pictures of 2–4 MB of random bytes (about 600 MB). Every open runs in
// a fresh process (this program with --open PACKAGE), which opens the package as the
// application does (the tree read, the website read of it, the text released) and
// keeps the document while its resident memory is read from outside. The three take
// turns for ROUNDS rounds (default 3); medians and fastest runs are printed. The
// goals: memory after opening within 300 MB of the site without pictures, the open
// within 1.5× the floor. FOLDER (default /tmp/picture-stream-figures) keeps the two
// packages for later runs; they are made when missing. The machine's load is
// printed before and after: pin the program with taskset on a busy machine.
#include "BigSite.h"
#include "ProcessMemory.h"
#include "document/WebsiteArchive.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

using namespace tovalen;

namespace {

constexpr double memoryGoalMiB = 300;
constexpr double timeGoalRatio = 1.5;

double secondsOf(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void printLoad(const char* when)
{
    QProcess uptime;
    uptime.start(QStringLiteral("uptime"), {});
    uptime.waitForFinished();
    std::printf("load %s: %s", when, uptime.readAllStandardOutput().constData());
}

QByteArray randomPicture(quint32 seed)
{
    QRandomGenerator generator(seed);
    const qsizetype size = qsizetype(2'000'000 + generator.bounded(2'000'000)) & ~qsizetype(3);
    QByteArray bytes(size, Qt::Uninitialized);
    generator.fillRange(reinterpret_cast<quint32*>(bytes.data()), size / 4);
    return bytes;
}

// The big site with its image components spread over `pictures` large pictures.
Website photoSite(int pictures)
{
    Website site = bench::bigSite(100);
    QList<QString> ids;
    for (int index = 0; index < pictures; ++index) {
        const MediaAsset picture(randomPicture(quint32(index + 1)), QStringLiteral("jpg"));
        site.assets.insert(picture.id(), picture);
        ids.append(picture.id());
    }
    int next = 0;
    for (Page& page : site.pages)
        for (Section& section : page.sections)
            for (Component& component : section.components)
                if (component.kind == ComponentKind::Image)
                    component.assetID = ids[next++ % ids.size()];
    // Every picture shown somewhere, so none is dropped as unused.
    while (next < ids.size())
        site.libraryAssetIDs.insert(ids[next++]);
    site.discardUnusedAssets();
    return site;
}

void makeIfMissing(const QString& package, const std::function<Website()>& site)
{
    if (QFileInfo::exists(package + QStringLiteral("/website.json")))
        return;
    std::printf("making %s\n", qPrintable(package));
    std::fflush(stdout);
    WebsiteArchive::write(site(), nullptr)->write(package);
}

// This program's child: opens the package, says how long it took and keeps the
// document until its standard input ends.
int openAndHold(const QString& package)
{
    FileNodePtr tree;
    Website site;
    const double seconds = secondsOf([&] {
        tree = WebsiteArchive::readTree(package);
        site = WebsiteArchive::read(*tree);
        WebsiteArchive::releaseText(*tree);
    });
    std::printf("%.6f %lld\n", seconds, qlonglong(site.assets.size()));
    std::fflush(stdout);
    std::string line;
    std::getline(std::cin, line);
    return 0;
}

struct Opening
{
    double seconds = 0;
    double residentMiB = 0;
};

Opening openInFreshProcess(const QString& package)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--open"), package});
    if (!child.waitForStarted() || !child.waitForReadyRead(-1)) {
        std::fprintf(stderr, "the open of %s failed\n", qPrintable(package));
        std::exit(1);
    }
    const QList<QByteArray> fields = child.readLine().trimmed().split(' ');
    Opening opening;
    opening.seconds = fields.value(0).toDouble();
    opening.residentMiB = double(bench::processMemoryKiB("VmRSS", QString::number(child.processId()))) / 1024;
    child.closeWriteChannel();
    child.waitForFinished(-1);
    return opening;
}

// sha256sum of the assets folder, then cp of it into a new temporary folder.
double floorSeconds(const QString& package)
{
    QTemporaryDir target;
    const QString assets = package + QStringLiteral("/assets");
    const QString script =
        QStringLiteral("cd '%1' && sha256sum -- * >/dev/null && cp -r '%1' '%2/assets'").arg(assets, target.path());
    return secondsOf([&] {
        if (QProcess::execute(QStringLiteral("sh"), {QStringLiteral("-c"), script}) != 0) {
            std::fprintf(stderr, "the floor's commands failed\n");
            std::exit(1);
        }
    });
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double fastest(const std::vector<double>& values)
{
    return *std::min_element(values.begin(), values.end());
}

qint64 folderBytes(const QString& folder)
{
    qint64 total = 0;
    for (const QFileInfo& file : QDir(folder).entryInfoList(QDir::Files))
        total += file.size();
    return total;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.value(1) == u"--open")
        return openAndHold(arguments.value(2));

    const int pictures = arguments.size() > 1 ? arguments[1].toInt() : 200;
    const int rounds = arguments.size() > 2 ? arguments[2].toInt() : 3;
    const QString folder =
        arguments.size() > 3 ? arguments[3] : QDir::tempPath() + QStringLiteral("/picture-stream-figures");
    QDir().mkpath(folder);
    const QString plain = folder + QStringLiteral("/Plain.tovalen");
    const QString photos = folder + QStringLiteral("/Photos-%1.tovalen").arg(pictures);
    makeIfMissing(plain, [] { return bench::bigSite(100); });
    makeIfMissing(photos, [pictures] { return photoSite(pictures); });
    std::printf("%d pictures, %.0f MB in the assets folder; %d rounds\n", pictures,
                double(folderBytes(photos + QStringLiteral("/assets"))) / 1e6, rounds);
    printLoad("before");

    std::vector<double> plainSeconds, plainMiB, photoSeconds, photoMiB, floors;
    for (int round = 0; round < rounds; ++round) {
        const Opening without = openInFreshProcess(plain);
        plainSeconds.push_back(without.seconds);
        plainMiB.push_back(without.residentMiB);
        const Opening with = openInFreshProcess(photos);
        photoSeconds.push_back(with.seconds);
        photoMiB.push_back(with.residentMiB);
        floors.push_back(floorSeconds(photos));
        std::printf("round %d: without pictures %.2f s %.0f MiB; with pictures %.2f s %.0f MiB; "
                    "sha256sum + cp %.2f s\n",
                    round + 1, without.seconds, without.residentMiB, with.seconds, with.residentMiB,
                    floors.back());
        std::fflush(stdout);
    }
    printLoad("after");

    const double extraMiB = median(photoMiB) - median(plainMiB);
    const double ratio = median(photoSeconds) / median(floors);
    std::printf("\n%-28s %12s %12s %14s\n", "", "median s", "fastest s", "resident MiB");
    std::printf("%-28s %12.2f %12.2f %14.0f\n", "open without pictures", median(plainSeconds),
                fastest(plainSeconds), median(plainMiB));
    std::printf("%-28s %12.2f %12.2f %14.0f\n", "open with pictures", median(photoSeconds),
                fastest(photoSeconds), median(photoMiB));
    std::printf("%-28s %12.2f %12.2f\n", "sha256sum + cp (floor)", median(floors), fastest(floors));
    std::printf("\nresident memory the pictures add: %.0f MiB (goal: at most %.0f) %s\n", extraMiB,
                memoryGoalMiB, extraMiB <= memoryGoalMiB ? "met" : "MISSED");
    std::printf("open with pictures / floor: %.2f× (goal: at most %.1f×) %s\n", ratio, timeGoalRatio,
                ratio <= timeGoalRatio ? "met" : "MISSED");
    return 0;
}
