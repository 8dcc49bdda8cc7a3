// The publish sheet's main-thread share of a state change over 5,000 staged files:
// one that keeps the file list (a switch turned) and one that replaces it (every file
// against none). Goals: under 1 ms and under 30 ms.
#include "common/FileWriting.h"
#include "common/Sha256.h"
#include "publish/PublishFiles.h"
#include "publish/PublishHistory.h"
#include "publish/PublishSession.h"
#include "publishing/PublishSheet.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTreeView>
#include <benchmark/benchmark.h>

using namespace tovalen;

namespace {

// Shared by the saved history and the exporter, which must cover the same indexes for the hashes
// to match.
constexpr int stagedFileCount = 5000;

QString stagedPath(int index)
{
    // Spreads the files over 50 folders of 100 each: index 123 gives "pages/23/page-123.html".
    return QStringLiteral("pages/%1/page-%2.html").arg(index % 50).arg(index);
}

QByteArray stagedContent(int index)
{
    // Depends on the index alone, so the hash put in the history equals that of the file the
    // exporter writes later.
    return "<p>page " + QByteArray::number(index) + "</p>";
}

// A prepared sheet whose history matches every staged file, so that the list is
// empty with "Force Upload All Files" off and holds every file with it on.
struct PreparedPublishSheet
{
    std::unique_ptr<PublishSheet> sheet;

    PreparedPublishSheet()
    {
        PublishingConnection connection(QStringLiteral("ftps"));
        connection.host = QStringLiteral("127.0.0.1");
        connection.port = 1;
        connection.username = QStringLiteral("web");
        PublishHistoryMap history;
        for (int index = 0; index < stagedFileCount; ++index)
            history.insert(stagedPath(index), sha256Hex(stagedContent(index)));
        // Saved under the same connection the site carries, and before the sheet is made, so that
        // it is in place when the sheet prepares.
        PublishHistory::save(history, connection);
        Website site;
        site.publishingConnection = connection;
        PublishingTools tools;
        // Writes the small generated files in place of a real export of the site, which has no
        // content of its own here.
        tools.exporter = [](const Website&, const QString& folder, const ImageExportOptions&,
                            const CancellationToken&) {
            for (int index = 0; index < stagedFileCount; ++index) {
                const QString path = folder + u'/' + stagedPath(index);
                PublishFiles::makeFolder(QFileInfo(path).path());
                writeFileAtomically(path, stagedContent(index));
            }
        };
        sheet = std::make_unique<PublishSheet>(
            site, [](const SiteIssue&) {}, [] {}, tools);
        sheet->show();
        // Preparation ends through the event loop, so events are run here until it is over; this
        // keeps it out of the timed loops.
        while (sheet->session().state().preparing)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
};

void publishSheetStateChangeKeepingTheList(benchmark::State& state)
{
    PreparedPublishSheet prepared;
    PublishSession& session = prepared.sheet->session();
    // Turned on before timing, so the unchanged list is the full one and not the empty one.
    session.setUploadAll(true);
    bool backup = session.state().backupBeforeUpload;
    for (auto _ : state) {
        // Flipping the value makes each iteration a real change of state.
        backup = !backup;
        session.setBackupBeforeUpload(backup);
    }
    state.counters["rows"] = prepared.sheet->fileList()->model()->rowCount();
}
BENCHMARK(publishSheetStateChangeKeepingTheList)->Unit(benchmark::kMillisecond);

void publishSheetStateChangeReplacingTheList(benchmark::State& state)
{
    PreparedPublishSheet prepared;
    PublishSession& session = prepared.sheet->session();
    // Starting from the session's own value makes the first flip a change too.
    bool all = session.state().uploadAll;
    for (auto _ : state) {
        all = !all;
        session.setUploadAll(all);
    }
    state.counters["staged"] = double(session.state().files.size());
}
BENCHMARK(publishSheetStateChangeReplacingTheList)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Declared before the application, so the folder is removed only after the application is
    // gone.
    QTemporaryDir home;
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath("data")));
    // A platform chosen by the caller is kept. The variable has to be set before QApplication is
    // constructed, which loads the platform plugin.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
