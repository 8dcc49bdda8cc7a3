// page-switch-frames [--switches N] [PAGES...]: the first page switches in the
// document window of the application over the generated big site (bench/BigSite.h) of
// each size (default 100,1000,5000): from the new page's selection, as a click in the
// page list makes it, until the window has handled every event that follows, the first
// switch and then the median of N more (default 10), each to another page never shown
// before. Offscreen by default; under `xvfb-run -a env QT_QPA_PLATFORM=xcb` on a real X
// server. One size at a time under perf: `perf record -g page-switch-frames 5000`; under
// callgrind the first switch alone is counted: `valgrind --tool=callgrind
// --instr-atstart=no page-switch-frames --switches 1 5000`, where the main thread's
// share is that of switchTo().
#include "document/WebsiteArchive.h"
#include "editor/EditorState.h"
#include "editor/EditorView.h"
#include "shell/ApplicationStart.h"
#include "shell/DocumentController.h"
#include "shell/StandardDocumentDialogs.h"
#include "window/DocumentWindow.h"

#include "BigSite.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_START_INSTRUMENTATION
#define CALLGRIND_STOP_INSTRUMENTATION
#endif

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace tovalen;

namespace {

// Milliseconds from the selection of `page` until no event waits.
double switchTo(DocumentWindow& window, const QUuid& page)
{
    QElapsedTimer clock;
    clock.start();
    window.editorView().state().setPageID(page);
    QApplication::processEvents();
    QApplication::sendPostedEvents();
    QApplication::processEvents();
    return double(clock.nsecsElapsed()) / 1e6;
}

void measure(DocumentController& documents, int pages, int switches)
{
    QTemporaryDir folder;
    const QString package = folder.filePath(QStringLiteral("Switch.tovalen"));
    WebsiteArchive::write(bench::bigSite(pages), nullptr)->write(package);
    DocumentWindow* window = documents.openDocument(package);
    if (!window) {
        std::fprintf(stderr, "the package of %d pages did not open\n", pages);
        return;
    }
    window->resize(1440, 900);
    window->show();
    if (!QTest::qWaitForWindowExposed(window))
        std::fprintf(stderr, "the window was not exposed\n");
    QTest::qWait(500);
    const PageList& all = window->editorView().site().pages;
    CALLGRIND_START_INSTRUMENTATION;
    const double first = switchTo(*window, all[pages / 2].id);
    CALLGRIND_STOP_INSTRUMENTATION;
    std::vector<double> later;
    for (int step = 1; step <= switches; ++step)
        later.push_back(switchTo(*window, all[(pages / 2 + step * 7) % pages].id));
    std::sort(later.begin(), later.end());
    std::printf("%6d pages: first switch %8.2f ms, later switches median %8.2f ms\n", pages, first,
                later[later.size() / 2]);
    std::fflush(stdout);
    window->close();
    QTest::qWait(100);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QStandardPaths::setTestModeEnabled(true);
    prepareBeforeApplicationObject();
    QApplication application(argc, argv);
    std::vector<int> sizes;
    int switches = 10;
    for (int index = 1; index < argc; ++index) {
        if (qstrcmp(argv[index], "--switches") == 0 && index + 1 < argc)
            switches = std::max(1, QString::fromLocal8Bit(argv[++index]).toInt());
        else
            sizes.push_back(std::max(1, QString::fromLocal8Bit(argv[index]).toInt()));
    }
    if (sizes.empty())
        // 10,000 pages are more than an archive this system writes may hold.
        sizes = {100, 1000, 5000};
    DocumentController documents(std::make_unique<StandardDocumentDialogs>());
    for (const int pages : sizes)
        measure(documents, pages, switches);
    return 0;
}
