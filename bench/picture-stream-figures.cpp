// picture-stream-figures [PICTURES] [ROUNDS] [FOLDER]: what opening a site with many
// large pictures costs, beside the same site without them and beside the floor of a
// design that gives every picture its own temporary copy: `sha256sum` of the package's
// assets folder plus `cp` of it into the temporary folder. The site is the generated
// big site of 100 pages (bench/BigSite.h) whose image components show PICTURES
// (default 200) pictures of 2–4 MB of random bytes (about 600 MB). Every open runs in
// a fresh process (this program with --open PACKAGE) that starts as the application's
// main() and opens the package from its command line; the open is timed from the
// process's start to the first paint of its document window, and its resident memory
// is read from outside a moment later, while the window is still up. Run it on the
// platform to be measured (e.g. under `xvfb-run -a`). The three take turns for ROUNDS
// rounds (default 3); medians and fastest runs are printed. The
// goals: memory after opening within 300 MB of the site without pictures, the open
// within 1.5× the floor. FOLDER (default /tmp/picture-stream-figures) keeps the two
// packages for later runs; they are made when missing. The machine's load is
// printed before and after: pin the program with taskset on a busy machine.
#include "BigSite.h"
#include "MachineLoad.h"
#include "ProcessMemory.h"
#include "desktop/ApplicationInfo.h"
#include "document/SiteDocument.h"
#include "document/WebsiteArchive.h"
#include "shell/ApplicationStart.h"
#include "shell/DocumentController.h"
#include "shell/StandardDocumentDialogs.h"
#include "window/DocumentWindow.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <unistd.h>
#include <vector>

using namespace tovalen;

namespace {

constexpr double memoryGoalMiB = 300;
constexpr double timeGoalRatio = 1.5;
// What the window starts once it is up (thumbnails, the canvas's pictures) has
// started by then.
constexpr int settleMilliseconds = 1500;

double secondsOf(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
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

// Says how long the process took to its first painted document window and how many
// pictures that document has, a moment later that it has settled.
class FirstPaintWatch : public QObject
{
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* window = qobject_cast<DocumentWindow*>(watched);
        if (event->type() != QEvent::Paint || m_seen || !window)
            return false;
        m_seen = true;
        const double seconds = double(m_sinceStart.nsecsElapsed()) / 1e9;
        const qsizetype pictures = window->siteDocument().site().assets.size();
        QTimer::singleShot(settleMilliseconds, [seconds, pictures] {
            std::printf("%.6f %lld\n", seconds, static_cast<long long>(pictures));
            std::fflush(stdout);
        });
        return false;
    }

private:
    QElapsedTimer m_sinceStart = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
    bool m_seen = false;
};

// This program's child: as the application's main() with the package to open, until
// its standard input ends.
int openAndHold(int argc, char** argv)
{
    prepareBeforeApplicationObject();
    QApplication application(argc, argv);
    configureApplicationIdentity();
    MediaAsset::removeFoldersOfEndedProcesses();
    FirstPaintWatch watch;
    application.installEventFilter(&watch);
    DocumentController documents(std::make_unique<StandardDocumentDialogs>());
    documents.openAtLaunch(application.arguments().mid(2));
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &application, [&input] {
        char byte = 0;
        if (::read(STDIN_FILENO, &byte, 1) <= 0) {
            input.setEnabled(false);
            QCoreApplication::quit();
        }
    });
    return application.exec();
}

struct Opening
{
    double seconds = 0;
    double residentMiB = 0;
    int pictures = 0;
};

Opening openInFreshProcess(const QString& package)
{
    QTemporaryDir home;
    const QString runtime = home.filePath(QStringLiteral(".runtime"));
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral(".config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral(".local/share")));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral(".cache")));
    environment.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--open"), package});
    if (!child.waitForStarted() || !child.waitForReadyRead(-1)) {
        std::fprintf(stderr, "the open of %s failed\n", qPrintable(package));
        std::exit(1);
    }
    const QList<QByteArray> fields = child.readLine().trimmed().split(' ');
    Opening opening;
    opening.seconds = fields.value(0).toDouble();
    opening.pictures = fields.value(1).toInt();
    opening.residentMiB = double(bench::processTreeResidentKiB(child.processId())) / 1024;
    child.closeWriteChannel();
    child.waitForFinished(-1);
    return opening;
}

// sha256sum of the assets folder, then cp of it into a new temporary folder.
double floorSeconds(const QString& package)
{
    QTemporaryDir target;
    const QString assets = package + QStringLiteral("/assets");
    const QString script = QStringLiteral("cd '%1' && sha256sum -- * >/dev/null && cp -r '%1' '%2/assets'")
                               .arg(assets, target.path());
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
    if (argc > 1 && qstrcmp(argv[1], "--open") == 0)
        return openAndHold(argc, argv);
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();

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
    bench::printLoad("before");

    std::vector<double> plainSeconds, plainMiB, photoSeconds, photoMiB, floors;
    for (int round = 0; round < rounds; ++round) {
        const Opening without = openInFreshProcess(plain);
        plainSeconds.push_back(without.seconds);
        plainMiB.push_back(without.residentMiB);
        const Opening with = openInFreshProcess(photos);
        photoSeconds.push_back(with.seconds);
        photoMiB.push_back(with.residentMiB);
        floors.push_back(floorSeconds(photos));
        std::printf("round %d: without pictures %.2f s %.0f MiB; with %d pictures %.2f s %.0f MiB; "
                    "sha256sum + cp %.2f s\n",
                    round + 1, without.seconds, without.residentMiB, with.pictures, with.seconds,
                    with.residentMiB, floors.back());
        std::fflush(stdout);
    }
    bench::printLoad("after");

    const double extraMiB = median(photoMiB) - median(plainMiB);
    const double ratio = median(photoSeconds) / median(floors);
    std::printf("\n%-28s %12s %12s %14s\n", "", "median s", "fastest s", "resident MiB");
    std::printf("%-28s %12.2f %12.2f %14.0f\n", "start to window, no pictures", median(plainSeconds),
                fastest(plainSeconds), median(plainMiB));
    std::printf("%-28s %12.2f %12.2f %14.0f\n", "start to window, pictures", median(photoSeconds),
                fastest(photoSeconds), median(photoMiB));
    std::printf("%-28s %12.2f %12.2f\n", "sha256sum + cp (floor)", median(floors), fastest(floors));
    std::printf("\nresident memory the pictures add: %.0f MiB (goal: at most %.0f) %s\n", extraMiB,
                memoryGoalMiB, extraMiB <= memoryGoalMiB ? "met" : "MISSED");
    std::printf("start to window with pictures / floor: %.2f× (goal: at most %.1f×) %s\n", ratio,
                timeGoalRatio, ratio <= timeGoalRatio ? "met" : "MISSED");
    std::printf("time the pictures add / floor: %.2f×\n",
                (median(photoSeconds) - median(plainSeconds)) / median(floors));
    return 0;
}
