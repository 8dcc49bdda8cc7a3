// startup-figures [REPEATS]: the application's start-up, from the start of a fresh
// process to the first painted editor window, with an empty site (no arguments) and
// with the generated 1,000-page site (bench/BigSite.h) opened from its package; and
// the resident memory of the whole process tree (the application and any helper
// processes it started) a moment after that paint, and the processor time the
// application had used by the paint (all its threads, user and system). Each figure
// is the median of REPEATS runs (default 5), printed beside its goal. The child
// processes start like the application's main(), link what the application links,
// and end once their memory is measured; run it on the platform to be measured
// (e.g. under `xvfb-run -a` for X11).
#include "BigSite.h"
#include "ProcessMemory.h"
#include "desktop/ApplicationInfo.h"
#include "document/FileNode.h"
#include "document/SiteDocument.h"
#include "document/WebsiteArchive.h"
#include "model/MediaAsset.h"
#include "shell/ApplicationStart.h"
#include "shell/DocumentController.h"
#include "shell/StandardDocumentDialogs.h"
#include "window/DocumentWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

#include <sys/resource.h>

namespace {

const char childFlag[] = "--child";
// Helper processes that start with a window have started by then.
constexpr int settleMilliseconds = 1500;

// User and system time of every thread of this process so far.
double processorMilliseconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto milliseconds = [](const timeval& time) { return time.tv_sec * 1e3 + time.tv_usec / 1e3; };
    return milliseconds(usage.ru_utime) + milliseconds(usage.ru_stime);
}

// Reports the first paint of a document window once the painting of that round is
// done, and the memory of the process tree a moment later; then ends the process.
class FirstPaintWatch : public QObject
{
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* window = qobject_cast<tovalen::DocumentWindow*>(watched);
        if (event->type() == QEvent::Paint && !m_seen && window) {
            m_seen = true;
            const qsizetype pages = window->siteDocument().site().pages.size();
            QTimer::singleShot(0, [pages] {
                std::printf("painted %lld pages after %.1f ms of processor time\n", static_cast<long long>(pages),
                            processorMilliseconds());
                std::fflush(stdout);
                QTimer::singleShot(settleMilliseconds, [] {
                    using tovalen::bench::processMemoryKiB;
                    std::printf("resident %lld KiB (application: %lld anonymous, %lld mapped from files)\n",
                                static_cast<long long>(
                                    tovalen::bench::processTreeResidentKiB(QCoreApplication::applicationPid())),
                                static_cast<long long>(processMemoryKiB("RssAnon")),
                                static_cast<long long>(processMemoryKiB("RssFile")));
                    std::fflush(stdout);
                    QCoreApplication::exit(0);
                });
            });
        }
        return false;
    }

private:
    bool m_seen = false;
};

// As the application's main(), until the first painted window.
int runChild(int argc, char** argv)
{
    tovalen::prepareBeforeApplicationObject();
    QApplication application(argc, argv);
    tovalen::configureApplicationIdentity();
    tovalen::MediaAsset::removeFoldersOfEndedProcesses();
    FirstPaintWatch watch;
    application.installEventFilter(&watch);
    tovalen::DocumentController documents(std::make_unique<tovalen::StandardDocumentDialogs>());
    documents.openAtLaunch(application.arguments().mid(2));
    return application.exec();
}

struct StartUp
{
    // Negative when the child failed.
    double milliseconds = -1;
    double processorMilliseconds = -1;
    double residentMB = -1;
};

// Milliseconds from starting a child to its report of the first paint of a window
// showing `pages` pages, and the memory of its process tree after that.
StartUp startUp(const QString& self, const QStringList& arguments, const QString& home, int pages)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    environment.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
    child.setProcessEnvironment(environment);
    QElapsedTimer timer;
    timer.start();
    child.start(self, QStringList{QString::fromLatin1(childFlag)} + arguments);
    QByteArray said;
    StartUp result;
    while (child.waitForReadyRead(60000)) {
        said += child.readAll();
        if (result.milliseconds < 0 && said.contains("painted"))
            result.milliseconds = double(timer.nsecsElapsed()) / 1e6;
        if (said.contains("files)\n"))
            break;
    }
    child.waitForFinished(60000);
    const QByteArray expected = "painted " + QByteArray::number(pages) + " pages";
    const qsizetype resident = said.indexOf("resident ");
    if (!said.contains(expected) || resident < 0) {
        std::fprintf(stderr, "%s\n", child.readAllStandardError().constData());
        return {};
    }
    result.residentMB = said.mid(resident + 9).split(' ').first().toDouble() / 1024;
    const qsizetype processor = said.indexOf(" ms of processor time");
    result.processorMilliseconds = said.left(processor).split(' ').last().toDouble();
    if (qEnvironmentVariableIsSet("TOVALEN_STARTUP_MEMORY_DETAIL"))
        std::fprintf(stderr, "%s", said.mid(resident).constData());
    return result;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void report(const char* label, const QString& self, const QStringList& arguments, int pages, int repeats,
            const char* goal)
{
    QTemporaryDir home;
    std::vector<double> runs;
    std::vector<double> processor;
    std::vector<double> memory;
    for (int run = 0; run < repeats; ++run) {
        const StartUp figures = startUp(self, arguments, home.path(), pages);
        if (figures.milliseconds < 0) {
            std::printf("%-22s failed\n", label);
            return;
        }
        runs.push_back(figures.milliseconds);
        processor.push_back(figures.processorMilliseconds);
        memory.push_back(figures.residentMB);
    }
    std::printf("%-22s %7.0f ms median of %d (fastest %.0f, slowest %.0f), %4.0f ms processor time, "
                "%4.0f MB in the process tree   goal %s\n",
                label, median(runs), repeats, *std::min_element(runs.begin(), runs.end()),
                *std::max_element(runs.begin(), runs.end()), median(processor), median(memory), goal);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && qstrcmp(argv[1], childFlag) == 0)
        return runChild(argc, argv);
    QCoreApplication application(argc, argv);
    const int repeats = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 5;
    const QString self = QCoreApplication::applicationFilePath();
    std::printf("platform: %s\n",
                qEnvironmentVariable("QT_QPA_PLATFORM", QStringLiteral("default")).toUtf8().constData());
    // A new website has one page.
    report("empty site", self, {}, 1, repeats, "<= 300 ms");

    QTemporaryDir folder;
    const QString package = folder.filePath(QStringLiteral("Big.tovalen"));
    tovalen::WebsiteArchive::write(tovalen::bench::bigSite(), nullptr)->write(package);
    report("1,000-page package", self, {package}, tovalen::bench::bigSitePages, repeats, "<= 700 ms, <= 180 MB");
    return 0;
}
