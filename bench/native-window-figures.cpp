// native-window-figures [PAGES...]: how many top-level X windows the real application
// owns with a site of each number of pages open (default 1, 100, 1,000 and 5,000),
// counted from outside. Each count starts the application (build/src/app/tovalen) in
// a fresh process with a fresh home on the X server of DISPLAY, opening a generated
// package of that many pages, every page in the site's navigation as a new page is,
// each of one section with a heading and a text; waits until its window is shown and
// the number of its windows has stayed the same for two seconds; then counts the
// windows of the root that carry its process id, and those of them mapped. A site
// of one page gives the windows the application has whatever the site; the goal is
// the same count at every size. Run it as
// `xvfb-run -a -s "-screen 0 1600x1000x24" native-window-figures`.
// TOVALEN_BENCH_APPLICATION=EXECUTABLE counts another build of the application.
#include "ApplicationProcess.h"

#include "document/WebsiteArchive.h"
#include "model/Website.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>

// Last: Xlib's macros break Qt's headers.
#include "ProcessWindows.h"
#include "XTopLevelWindow.h"

using namespace tovalen;

namespace {

Website siteOfPages(int pageCount)
{
    Website site;
    site.title = QStringLiteral("Many Pages");
    site.pages.clear();
    for (int index = 0; index < pageCount; ++index) {
        Page page(QStringLiteral("Page %1").arg(index));
        Section section;
        Component heading(ComponentKind::Heading);
        heading.content = QStringLiteral("Heading of page %1").arg(index);
        Component text(ComponentKind::Text);
        text.content = QStringLiteral("A few words on page %1.").arg(index);
        section.components = {heading, text};
        page.sections.append(section);
        site.pages.append(page);
    }
    return site;
}

// The windows once the document window is shown and their number has come to rest;
// none when that does not happen within two minutes.
std::optional<bench::ProcessWindowCount> restingWindows(Display* display, long pid)
{
    QElapsedTimer clock;
    clock.start();
    while (!bench::findTopLevelWindow(display, pid).id) {
        if (clock.elapsed() > 120000)
            return std::nullopt;
        QThread::msleep(100);
    }
    bench::ProcessWindowCount last = bench::windowCountOf(display, pid);
    QElapsedTimer still;
    still.start();
    while (still.elapsed() < 2000) {
        if (clock.elapsed() > 120000)
            return std::nullopt;
        QThread::msleep(100);
        const bench::ProcessWindowCount now = bench::windowCountOf(display, pid);
        if (!(now == last))
            still.restart();
        last = now;
    }
    return last;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QList<int> pageCounts;
    for (int index = 1; index < argc; ++index)
        pageCounts.append(std::max(1, QString::fromLocal8Bit(argv[index]).toInt()));
    if (pageCounts.isEmpty())
        pageCounts = {1, 100, 1000, 5000};
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "needs an X server in DISPLAY\n");
        return 1;
    }
    std::printf("application: %s\n", qPrintable(bench::applicationExecutable()));
    QTemporaryDir folder;
    for (const int pages : pageCounts) {
        const QString package = folder.filePath(QStringLiteral("Pages%1.tovalen").arg(pages));
        WebsiteArchive::write(siteOfPages(pages), nullptr)->write(package);
        bench::ApplicationProcess process({package});
        if (!process.started()) {
            std::fprintf(stderr, "the application did not start\n");
            return 1;
        }
        const std::optional<bench::ProcessWindowCount> windows = restingWindows(display, process.pid());
        if (!windows) {
            std::printf("%5d pages: the window did not come to rest\n", pages);
            continue;
        }
        std::printf("%5d pages: %5d top-level windows, %d of them mapped   goal: as with one page\n", pages,
                    windows->all, windows->mapped);
        std::fflush(stdout);
    }
    XCloseDisplay(display);
    return 0;
}
