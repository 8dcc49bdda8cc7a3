/*
 * Tests the save diagnostic report at two levels: SaveDiagnosticReport::build called directly with
 * chosen inputs, and the window's menu actions run through a DocumentController with fake dialogs.
 * An action asks the fake panel for a target, writes the report and then signals reportFinished,
 * with success revealing the file and failure raising an alert. The recording switch lives in
 * QSettings, which the windows share, so the fixture turns it on before making the controller and
 * removes it afterwards. The last test compares the folder before and after a report to show that
 * making one moves nothing.
 */
#include "ShellTestSupport.h"
#include "StoppedSave.h"

#include "document/DocumentFile.h"
#include "document/SaveDiagnosticReport.h"
#include "shell/DocumentController.h"
#include "window/DocumentWindow.h"
#include "window/SaveDiagnosticCommands.h"

#include <QAction>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace tovalen;
using namespace tovalen::test;

namespace {

// Kept in sorted order, since the tests compare it with QJsonObject::keys(), which is sorted, and
// with the order of the keys in the written text.
const QStringList reportKeys = {"appBuild",
                                "captured",
                                "disk",
                                "events",
                                "frameworkModificationDateBeforeRead",
                                "iCloudItem",
                                "note",
                                "system",
                                "unresolvedCloudVersions"};

class SaveDiagnosticReportTest : public ::testing::Test
{
protected:
    SaveDiagnosticReportTest()
    {
        QSettings().setValue(SaveDiagnosticHistory::recordingSettingKey, true);
        auto fake = std::make_unique<FakeDialogs>();
        // The pointer is taken before the move. The controller owns the dialogs from then on, so
        // it is valid only as long as the controller lives.
        dialogs = fake.get();
        controller = std::make_unique<DocumentController>(std::move(fake), idleTimers());
        path = folder.filePath("Site.tovalen");
        writePackage(sampleSite(), path);
    }
    ~SaveDiagnosticReportTest() override { QSettings().remove(SaveDiagnosticHistory::recordingSettingKey); }

    QTemporaryDir folder;
    QTemporaryDir reports;
    QString path;
    FakeDialogs* dialogs = nullptr;
    // Declared last and therefore destroyed first, so the windows are gone before the temporary
    // folders are deleted.
    std::unique_ptr<DocumentController> controller;
};

} // namespace

TEST_F(SaveDiagnosticReportTest, ReportHoldsExactlyItsKeysSortedAndNoNames)
{
    SaveDiagnosticReport::Inputs inputs;
    inputs.location = path;
    inputs.events = {{{"event", "Opened document"}, {"time", "2024-01-01 00:00:00 +0000"}}};
    inputs.frameworkDate = "unknown";
    inputs.system = "Test system";
    inputs.captured = QDateTime(QDate(2024, 5, 1), QTime(12, 30), Qt::UTC);
    const QByteArray text = SaveDiagnosticReport::build(inputs);

    const QJsonObject report = QJsonDocument::fromJson(text).object();
    // A parsed object sorts its keys itself, so this proves which keys exist but not how the text
    // orders them. The loop below searches the raw bytes for that.
    EXPECT_EQ(report.keys(), reportKeys);
    qsizetype previous = -1;
    for (const QString& key : reportKeys) {
        // The line break and exactly four spaces match top-level keys only, as nested ones are
        // indented further. A missing key gives -1, which is never greater than the previous
        // position, so absence fails as well as wrong order.
        const qsizetype at = text.indexOf(QByteArray("\n    \"" + key.toUtf8() + "\":"));
        EXPECT_GT(at, previous) << key.toStdString() << " in sorted order";
        previous = at;
    }
    // The inputs above set no build, and the report then says so in words instead of leaving the
    // key out.
    EXPECT_EQ(report["appBuild"].toString(), "unknown");
    EXPECT_EQ(report["captured"].toString(), "2024-05-01 12:30:00 +0000");
    EXPECT_EQ(report["iCloudItem"], QJsonValue(false));
    EXPECT_EQ(report["unresolvedCloudVersions"], QJsonValue(false));
    EXPECT_EQ(report["note"].toString(), SaveDiagnosticReport::note);
    EXPECT_EQ(report["events"].toArray().size(), 1);
    const QJsonObject disk = report["disk"].toObject();
    EXPECT_TRUE(disk.contains("project/website.json:sha256"));
    // The asset file's name appears only as its digest.
    const QString assetName = sampleSite().assets.first().filename();
    EXPECT_FALSE(text.contains(assetName.toUtf8()));
    // The sample's single asset yields three entries, so the file is still described although its
    // name is withheld.
    EXPECT_EQ(disk.keys().filter("project/assets/").size(), 3);
}

TEST_F(SaveDiagnosticReportTest, CommandWritesTheFocusedDocumentsReportAndCancelWritesNothing)
{
    DocumentWindow* window = controller->openDocument(path);
    ASSERT_NE(window, nullptr);
    SaveDiagnosticCommands& commands = window->diagnosticCommands();
    QSignalSpy finished(&commands, &SaveDiagnosticCommands::reportFinished);

    // No reportChoice is set yet, which the fake treats as a cancelled panel: the proposal is
    // made, but no file, alert, reveal or finished signal follows.
    commands.reportAction()->trigger();
    EXPECT_EQ(dialogs->reportProposals, QStringList{"Quenbry-Save-Diagnostics.json"});
    EXPECT_EQ(dialogs->reportMessages.first(), SaveDiagnosticReport::panelMessage);
    EXPECT_TRUE(QDir(reports.path()).isEmpty()) << "a cancelled panel writes nothing";
    EXPECT_TRUE(dialogs->failures.isEmpty());
    EXPECT_TRUE(dialogs->revealed.isEmpty());
    EXPECT_EQ(finished.count(), 0);

    const QString target = reports.filePath("report.json");
    dialogs->reportChoice = target;
    commands.reportAction()->trigger();
    // wait() sees only signals sent after it starts, so the report has to finish after trigger()
    // has returned.
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_EQ(finished.first().at(0).toBool(), true);
    EXPECT_EQ(dialogs->revealed, QStringList{target});
    QFile written(target);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QJsonObject report = QJsonDocument::fromJson(written.readAll()).object();
    EXPECT_EQ(report.keys(), reportKeys);
    const QJsonArray events = report["events"].toArray();
    // Neither the cancelled attempt nor the report itself adds an event to the history.
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events.first()["event"].toString(), "Opened document");
    EXPECT_EQ(report["frameworkModificationDateBeforeRead"].toString(),
              SaveDiagnosticHistory::dateText(*window->documentFile()->fileModificationDate()));
}

TEST_F(SaveDiagnosticReportTest, UnreadableDocumentShowsTheAlertAndUnsavedDocumentDoesNothing)
{
    DocumentWindow* untitled = controller->newDocument();
    // A target is set first, so the missing proposal below cannot be put down to a cancelled
    // panel.
    dialogs->reportChoice = reports.filePath("report.json");
    untitled->diagnosticCommands().reportAction()->trigger();
    EXPECT_TRUE(dialogs->reportProposals.isEmpty()) << "a document never saved has no report";

    DocumentWindow* window = controller->openDocument(path);
    ASSERT_NE(window, nullptr);
    // The package goes away after it was opened, so the window still has a location and the
    // failure comes only when the report reads the disk.
    ASSERT_TRUE(QDir(path).removeRecursively());
    QSignalSpy finished(&window->diagnosticCommands(), &SaveDiagnosticCommands::reportFinished);
    window->diagnosticCommands().reportAction()->trigger();
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_EQ(finished.first().at(0).toBool(), false);
    ASSERT_EQ(dialogs->failures.size(), 1);
    EXPECT_EQ(dialogs->failures.first().title, "Could not save diagnostic report");
    EXPECT_FALSE(dialogs->failures.first().informativeText.isEmpty());
    // A failed report leaves no partial file at the chosen target.
    EXPECT_TRUE(QDir(reports.path()).isEmpty());
}

TEST_F(SaveDiagnosticReportTest, RecordingSwitchIsSharedByEveryWindow)
{
    DocumentWindow* first = controller->newDocument();
    DocumentWindow* second = controller->newDocument();
    EXPECT_TRUE(first->diagnosticCommands().recordAction()->isChecked());
    // Triggered in one window, the change must reach the other window's action and the stored
    // setting, which a document opened later goes by.
    first->diagnosticCommands().recordAction()->trigger();
    EXPECT_FALSE(second->diagnosticCommands().recordAction()->isChecked());
    EXPECT_FALSE(QSettings().value(SaveDiagnosticHistory::recordingSettingKey).toBool());

    // Switched off: opening records nothing.
    DocumentWindow* opened = controller->openDocument(path);
    ASSERT_NE(opened, nullptr);
    EXPECT_TRUE(opened->siteDocument().saveDiagnostics().entries().isEmpty());
}

// A report only looks: what a stopped save left beside the document, which an open
// would settle, is as it was after the report is made.
TEST_F(SaveDiagnosticReportTest, MakingAReportChangesNothingBesideTheDocument)
{
    const QString document = folder.filePath("Old.json");
    test::writeFile(document, titled(QStringLiteral("Before")).encode());
    ASSERT_TRUE(stopASaveOnceTheOldDocumentLeftItsName(titled(QStringLiteral("After")), document, false));
    // Hidden entries are listed too, since what a stopped save leaves behind may be hidden. The
    // comparison covers names, not contents.
    const QStringList before = QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    // Shows that the save really stopped between the two names. With the document still in place
    // there would be nothing to settle and the test would prove nothing.
    ASSERT_FALSE(before.contains(u"Old.json"));

    SaveDiagnosticReport::Inputs inputs;
    inputs.location = document;
    const QJsonObject report = QJsonDocument::fromJson(SaveDiagnosticReport::build(inputs)).object();

    EXPECT_FALSE(report["disk"].toObject().isEmpty());
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
}
