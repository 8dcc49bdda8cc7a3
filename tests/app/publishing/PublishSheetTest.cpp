// The publish sheet on real widgets against the FTP test server.
#include "publishing/PublishSheet.h"
#include "EditorTestSupport.h"
#include "PublishingSheetServerTest.h"
#include "FakeOpener.h"
#include "HeldSiteChecks.h"
#include "QtMessageCapture.h"
#include "ShellTestSupport.h"
#include "StoredBackup.h"
#include "WaitUntil.h"
#include "WidgetTestSupport.h"
#include "common/ByteCount.h"
#include "common/FileWriting.h"
#include "document/WebsiteArchive.h"
#include "publish/ConnectionRules.h"
#include "publish/PublishFiles.h"
#include "publish/PublishHistory.h"
#include "publish/PublishLock.h"
#include "publish/PublishPlan.h"
#include "publish/PublishSession.h"
#include "publish/PublishingKeychain.h"
#include "widgets/EditorTextStyles.h"
#include "publish/PublishingSetupModel.h"
#include "publishing/BackupManagerSheet.h"
#include "publishing/PublishingSetupSheet.h"
#include "render/SiteCheck.h"
#include "sheets/EditorSheetHost.h"
#include "widgets/SiteCheckView.h"
#include "window/EditorToolbar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QKeySequence>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSet>
#include <QSettings>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <QtTest/QTest>

using namespace tovalen;
using test::EditorWindowHarness;
using test::QtMessageCapture;
using test::QtWarningGuard;
using test::waitUntil;

namespace {

using StagedFiles = QMap<QString, QByteArray>;

// The renderer's stand-in: writes the test's files.
PublishStaging::Exporter writingStaged(std::shared_ptr<StagedFiles> files)
{
    // The lambda holds the shared pointer, not a copy of the map, so each export writes what the
    // map holds at that moment. A test can therefore change an entry between two publishes and the
    // next sheet stages the new bytes. The website, the image options and the cancellation token
    // are ignored.
    return
        [files](const Website&, const QString& folder, const ImageExportOptions&, const CancellationToken&) {
            for (auto file = files->constBegin(); file != files->constEnd(); ++file) {
                // A key may name a subfolder: for "assets/photo.jpg" the folder "assets" has to
                // exist under the staged folder before the file can be written into it.
                PublishFiles::makeFolder(QFileInfo(folder + u'/' + file.key()).path());
                writeFileAtomically(folder + u'/' + file.key(), file.value());
            }
        };
}

// This process's curl children, also those that ended and wait to be reaped.
int curlChildren()
{
    int count = 0;
    const QByteArray self = QByteArray::number(QCoreApplication::applicationPid());
    // The pattern keeps entries that begin with a digit, which in /proc are the process folders;
    // "self", "sys" and the like are left out.
    for (const QString& entry : QDir("/proc").entryList({"[0-9]*"}, QDir::Dirs)) {
        QFile stat("/proc/" + entry + "/stat");
        // A process may end between the listing and this open. Its stat file is then gone, and it
        // is passed over rather than counted.
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (name) state ppid ..."; the name may hold spaces.
        const QByteArray line = stat.readAll();
        // For "412 (curl) S 400 ..." open is 4 and close is 9: the name is the four characters
        // from 5, and the text from 11 splits into "S", "400" and so on, so fields[1] is the
        // parent's id. Taking the last ')' keeps a name that itself holds a parenthesis from
        // shifting the fields.
        const qsizetype open = line.indexOf('(');
        const qsizetype close = line.lastIndexOf(')');
        const QList<QByteArray> fields = line.mid(close + 2).split(' ');
        // The state in fields[0] is not looked at, so a child in state Z counts like a running
        // one. That makes a count of zero a strong claim: curl has ended and its exit status has
        // been collected too.
        if (line.mid(open + 1, close - open - 1) == "curl" && fields.size() > 1 && fields[1] == self)
            ++count;
    }
    return count;
}

// Shared ground for the sheet's tests: a window factory, the clicks that a user would make, and
// the map of files that the exporter writes. The usual order is slowDestination() or other changes
// to the map first, then a Window, open(), prepared(), and one of the publishing helpers. The
// helpers that use ASSERT macros return void and leave only themselves on a failure, so callers
// wrap them in ASSERT_NO_FATAL_FAILURE to stop as well.
class PublishSheetTest : public test::PublishingSheetServerTest
{
protected:
    // A window over a website published to the test's remote folder; the sheet opened
    // through the toolbar and prepared.
    struct Window
    {
        // The harness is declared before the toolbar because the toolbar is built from its view;
        // members are initialized in this order and destroyed in the reverse one.
        EditorWindowHarness harness;
        EditorToolbar toolbar{*harness.view};
        // Filled by the openAddress tool in place of a browser. That tool captures this, so a
        // Window has to stay where it was built; the tests keep it as a local or behind a
        // unique_ptr and do not move it.
        QList<QUrl> opened;

        // Without staged files the renderer exports the website.
        Window(const PublishingConnection& connection, std::shared_ptr<StagedFiles> files,
               QString keyringPassword, Website site = Website())
            : harness(siteWith(connection, std::move(site)))
        {
            PublishingTools tools = trustingTools();
            // With a null pointer the exporter that came with trustingTools() stays, which is how
            // ChangingOneWordUploadsOnlyItsPage gets real pages instead of the map's bytes.
            if (files)
                tools.exporter = writingStaged(std::move(files));
            // The same password is handed out for whatever account is asked for. An empty string
            // plays a keyring without an entry; a keyring that throws is set with useKeyring().
            tools.keyring.password = [keyringPassword](const QString&) { return keyringPassword; };
            tools.openAddress = [this](const QUrl& address) {
                opened.append(address);
                return true;
            };
            // The tools are in place before open() can be called, so a sheet opened through the
            // toolbar finds the test's exporter, keyring and opener already set.
            harness.view->setPublishingTools(tools);
            harness.view->contentShown();
        }

        // Static because the constructor calls it while the harness is still being built. The
        // connection given here replaces whatever connection the site carried.
        static Website siteWith(const PublishingConnection& connection, Website site)
        {
            site.publishingConnection = connection;
            return site;
        }

        // Takes the view's current tools, swaps the password function and sets them back, so the
        // exporter and the opener chosen in the constructor remain. Call it before open() for the
        // new sheet to be made with it.
        void useKeyring(std::function<QString(const QString& account)> password)
        {
            PublishingTools tools = harness.view->publishingTools();
            tools.keyring.password = std::move(password);
            harness.view->setPublishingTools(tools);
        }

        // Goes through the toolbar action as a user would. The result is null when the action is
        // disabled, when no sheet opened (value(0) of an empty list is a null pointer) or when the
        // first open sheet is of another type, so callers check it before use. An earlier sheet
        // has to be closed first, as only the first in the list is looked at.
        PublishSheet* open()
        {
            if (!toolbar.publishWebsiteAction()->isEnabled())
                return nullptr;
            toolbar.publishWebsiteAction()->trigger();
            return qobject_cast<PublishSheet*>(harness.content->sheets()->openSheets().value(0));
        }
    };

    // Prepared, and the site check's findings given to the sheet: by the window's check
    // on a worker, or by the test to a sheet of its own.
    static bool prepared(PublishSheet& sheet)
    {
        // Staging and the site check end independently, so both are awaited. A sheet that a test
        // builds by itself has no window to check the site for it; without a call to
        // showFindings() this would run into the timeout and return false.
        return waitUntil([&] { return !sheet.session().state().preparing && sheet.findings(); });
    }

    // Types into the field as it stands, so text already there would end up in front of the
    // password. The sheet has to be prepared: the question is looked for once, right after the
    // click, and one that came later because the findings were still awaited would be missed. No
    // question at all is accepted, as a site without findings raises none.
    static void enterPasswordAndPublish(PublishSheet& sheet)
    {
        QTest::keyClicks(sheet.passwordField(), PublishServerPeer::password());
        QTest::mouseClick(sheet.publishButton(), Qt::LeftButton);
        if (QMessageBox* alert = sheet.confirmationAlert()) {
            EXPECT_EQ(alert->text(), "Publish with items to review?");
            for (QAbstractButton* button : alert->buttons())
                if (button->text() == "Publish Anyway")
                    QTest::mouseClick(button, Qt::LeftButton);
        }
    }

    // The remote folder as a path on this machine's disk, under the server's home. Tests read
    // uploaded files there directly instead of fetching them through FTP.
    QString remote() const { return server->home() + u'/' + remoteFolder; }

    // Prepares, lists every file to upload, loads the saved password and publishes past
    // the findings; records every status and staged folder the session shows meanwhile.
    static void publishAndWait(PublishSheet& sheet, QStringList& statuses, QSet<QString>& folders)
    {
        // Connected before the wait below so that changes during the rest of the preparation are
        // recorded as well. The sheet is the context object, so the connection ends with it. The
        // caller's two containers are captured by reference and collect across several sheets.
        QObject::connect(&sheet.session(), &PublishSession::stateChanged, &sheet, [&] {
            statuses << sheet.session().state().status;
            // The folder is empty while nothing is staged. The set keeps one entry for a folder
            // that many state changes repeat.
            if (const std::optional<QString>& folder = sheet.session().state().folder)
                folders.insert(*folder);
        });
        ASSERT_TRUE(prepared(sheet));
        EXPECT_EQ(sheet.fileList()->model()->rowCount(), sheet.session().state().selectedFiles().size());
        QTest::mouseClick(sheet.loadPasswordButton(), Qt::LeftButton);
        EXPECT_EQ(sheet.statusLabel()->text(), "Saved password loaded.");
        // Fatal on purpose: publishing with a wrong or empty password would only fail later and
        // hide the real cause, that the saved one did not reach the field.
        ASSERT_EQ(sheet.passwordField()->text(), PublishServerPeer::password());
        QTest::mouseClick(sheet.publishButton(), Qt::LeftButton);
        // Unlike enterPasswordAndPublish(), this helper demands the question, so it fits only a
        // website whose check has findings.
        QMessageBox* alert = sheet.confirmationAlert();
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->text(), "Publish with items to review?");
        for (QAbstractButton* button : alert->buttons())
            if (button->text() == "Publish Anyway")
                QTest::mouseClick(button, Qt::LeftButton);
        // If the click had not started a run, the session would not be busy and this wait would
        // pass at once. The check of the status for "Published " is what tells a finished run from
        // one that did not begin or that failed.
        ASSERT_TRUE(waitUntil([&] { return !sheet.session().state().isBusy(); }));
        EXPECT_TRUE(sheet.session().state().status.startsWith("Published "))
            << sheet.session().state().status.toStdString();
    }

    // Publishes what the open sheet lists, with the password typed, and waits for the end.
    static void publishListedFiles(PublishSheet& sheet)
    {
        // A click on a disabled button does nothing in Qt, so this stops early with a clear cause
        // instead of letting the status check below fail. It also requires that the list holds
        // something to publish.
        ASSERT_TRUE(sheet.publishButton()->isEnabled());
        enterPasswordAndPublish(sheet);
        ASSERT_TRUE(waitUntil([&] { return !sheet.session().state().isBusy(); }));
        EXPECT_TRUE(sheet.session().state().status.startsWith("Published "))
            << sheet.session().state().status.toStdString();
    }

    // Opens the sheet, publishes what it lists and closes it.
    static void publishOnce(Window& window)
    {
        // One whole round from opening to closing. The sheet is closed again because open()
        // returns the first open sheet, and the next call in the same test has to find a new one
        // there.
        QPointer<PublishSheet> sheet = window.open();
        ASSERT_TRUE(sheet);
        ASSERT_TRUE(prepared(*sheet));
        enterPasswordAndPublish(*sheet);
        ASSERT_TRUE(waitUntil([&] { return !sheet->session().state().isBusy(); }));
        EXPECT_TRUE(sheet->session().state().status.startsWith("Published "))
            << sheet->session().state().status.toStdString();
        QTest::mouseClick(sheet->closeButton(), Qt::LeftButton);
    }

    // Chooses the backup in the manager opened from the sheet, moves it to the trash
    // and closes the manager.
    static void trashInManager(PublishSheet& sheet, const QUuid& id)
    {
        // The backup has to be listed in the manager. The path goes through the real widgets: the
        // row is clicked, the question answered and the manager closed with "Done".
        QTest::mouseClick(sheet.manageBackupsButton(), Qt::LeftButton);
        QPointer<BackupManagerSheet> manager = sheet.backupManagerSheet();
        ASSERT_TRUE(manager);
        QListWidget* list = manager->backupList();
        for (int row = 0; row < list->count(); ++row)
            if (list->item(row)->data(Qt::UserRole).toUuid() == id)
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                                  list->visualItemRect(list->item(row)).center());
        // Covers both an id that no row carries and a click that missed its row. Going on would
        // move a different backup to the trash, or none.
        ASSERT_EQ(manager->manager().selection(), id);
        QTest::mouseClick(manager->trashButton(), Qt::LeftButton);
        ASSERT_NE(manager->trashAlert(), nullptr);
        for (QAbstractButton* button : manager->trashAlert()->buttons())
            if (button->text() == "Move to Trash")
                QTest::mouseClick(button, Qt::LeftButton);
        QTest::mouseClick(manager->doneButton(), Qt::LeftButton);
        EXPECT_EQ(sheet.backupManagerSheet(), nullptr);
        // Objects passed to deleteLater() are normally deleted when control returns to the event
        // loop. Sending these events by hand makes it happen here, so the QPointer can be checked
        // at once.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(manager);
    }

    // The slow listener, and a large file that keeps an upload to it going.
    PublishingConnection slowDestination()
    {
        (*files)["big.bin"] = QByteArray(400000, 'b');
        // The map has to hold the large file before the sheet stages it, so this is called before
        // the Window is opened. 400000 bytes at the listener's 4 KiB/s would take about 98
        // seconds, far longer than the steps that a test makes during the upload.
        return server->connection(remoteFolder, QStringLiteral("slow"));
    }

    // Prepares, publishes and waits until curl is uploading; `staged` is the staged folder.
    static void startUploading(PublishSheet& sheet, QString& staged)
    {
        // The folder comes back through a reference because ASSERT macros need a function that
        // returns void. It is read before publishing so that the test still knows the path after
        // the session has dropped it.
        ASSERT_TRUE(prepared(sheet));
        staged = sheet.session().state().folder.value_or(QString());
        ASSERT_FALSE(staged.isEmpty());
        enterPasswordAndPublish(sheet);
        // Both halves are needed: the flag says that the session has reached the upload phase, and
        // the count says that a curl process exists at this moment. Only then does an interruption
        // meet a child process that must be ended and reaped.
        ASSERT_TRUE(
            waitUntil([&] { return sheet.session().state().startedUploading && curlChildren() > 0; }));
    }

    // Shared with the exporters of the test's windows, so a change here reaches their next
    // staging. googletest builds a new fixture for each test, so such changes do not leak into the
    // next. The photo sits in a subfolder to make the upload create one, and its 300000 bytes make
    // it much larger than the text files.
    std::shared_ptr<StagedFiles> files = std::make_shared<StagedFiles>(StagedFiles{
        {"index.html", "<h1>Home</h1>"},
        {"about.html", "<h1>About</h1>"},
        {"styles.css", "body { margin: 0 }"},
        {"assets/photo.jpg", QByteArray(300000, 'j')},
    });
};

// Which controls act in each phase.
struct Controls
{
    // True only when the whole group of option controls is enabled; controlsOf() reports a mixture
    // as a failure of its own.
    bool options;
    bool cancelUpload;
    bool close;
    bool publish;

    // Lets one EXPECT_EQ compare all four values, so a phase is written as a row: {true, false,
    // true, true} is a prepared sheet with files to publish, {false, true, false, false} a running
    // upload.
    bool operator==(const Controls&) const = default;
};

// googletest finds this operator through the type's namespace and prints a failed comparison with
// it, as in "options 1, cancel 0, close 1, publish 1", instead of the raw bytes.
std::ostream& operator<<(std::ostream& out, const Controls& c)
{
    return out << "options " << c.options << ", cancel " << c.cancelUpload << ", close " << c.close
               << ", publish " << c.publish;
}

// Clicks a switch on its box: the empty space right of its text is no part of it.
void clickSwitch(QCheckBox* toggle)
{
    // Without a point, mouseClick() aims at the widget's centre, which in a wide switch with a
    // short text can lie in that empty space. Six pixels from the left edge at half the height
    // hits the box.
    QTest::mouseClick(toggle, Qt::LeftButton, {}, QPoint(6, toggle->height() / 2));
}

// Reads the phase off the widgets. Enabled and visible are separate in Qt, so hidden controls can
// be asked as well, as long as their parents are enabled too.
Controls controlsOf(const PublishSheet& sheet)
{
    // The picker and "Return to Current Site" may be hidden; they still follow the phase.
    const QWidget* optionControls[] = {sheet.reviewIssuesButton(),  sheet.backupSwitch(),
                                       sheet.manageBackupsButton(), sheet.backupPicker(),
                                       sheet.returnButton(),        sheet.uploadAllSwitch(),
                                       sheet.passwordField(),       sheet.loadPasswordButton()};
    const auto enabled = [](const QWidget* control) { return control->isEnabled(); };
    // Both are computed because "not all enabled" is not the same as "none enabled". With seven
    // controls on and one off, both are false and the expectation below fails, naming the
    // disagreement rather than passing it on as options off.
    const bool options = std::all_of(std::begin(optionControls), std::end(optionControls), enabled);
    const bool optionsOff = std::none_of(std::begin(optionControls), std::end(optionControls), enabled);
    EXPECT_TRUE(options || optionsOff) << "the option controls disagree";
    // Expected in whichever phase this is called: opening the public address does not depend on
    // the session. The button may be hidden when there is no address and still count as enabled.
    EXPECT_TRUE(sheet.openPublishedButton()->isEnabled());
    return {options, sheet.cancelUploadButton()->isEnabled(), sheet.closeButton()->isEnabled(),
            sheet.publishButton()->isEnabled()};
}

} // namespace

// Follows one sheet through its phases, from the first frame over ready and published to closed,
// and checks at the end that the password, the staged folder and the destination's lock are all
// given up.
TEST_F(PublishSheetTest, PublishesEverythingStagedAndCleansUpOnClose)
{
    // Declared before the window, so it is destroyed after it and is still in place while the
    // window and its sheets go.
    const QtWarningGuard warnings;
    PublishingConnection connection = server->connection(remoteFolder);
    connection.publicWebsiteURL = QStringLiteral("https://example.com/");
    Window window(connection, files, PublishServerPeer::password());
    QPointer<PublishSheet> sheet = window.open();
    ASSERT_TRUE(sheet);
    // The first frame.
    EXPECT_EQ(sheet->statusLabel()->text(), "Preparing optimized website\u2026");
    // These checks run right after open(), with no turn of the event loop in between, so the
    // result of the staging cannot have been delivered yet. isVisibleTo() asks whether the
    // indicator would show with the sheet, without needing the sheet to be on screen.
    EXPECT_TRUE(sheet->preparingIndicator()->isVisibleTo(sheet));
    EXPECT_EQ(controlsOf(*sheet), (Controls{false, false, false, false}));
    EXPECT_EQ(sheet->selectionLabel()->text(), "0 files \u00B7 0 bytes");
    // The address button has to work during the preparation too, when all four other kinds of
    // controls are off.
    QTest::mouseClick(sheet->openPublishedButton(), Qt::LeftButton);
    EXPECT_EQ(window.opened, QList<QUrl>{QUrl("https://example.com/")});

    ASSERT_TRUE(prepared(*sheet));
    EXPECT_EQ(controlsOf(*sheet), (Controls{true, false, true, true}));
    EXPECT_EQ(sheet->fileList()->model()->rowCount(), files->size());
    EXPECT_EQ(sheet->destinationLabel()->text(),
              "FTPS \u00B7 127.0.0.1:" + QString::number(connection.port) + " / " + remoteFolder);
    // A copy of the path, taken while the session still has the folder, to look for it on disk
    // after the close.
    const std::optional<QString> staged = sheet->session().state().folder;
    ASSERT_TRUE(staged.has_value());

    QTest::mouseClick(sheet->loadPasswordButton(), Qt::LeftButton);
    EXPECT_EQ(sheet->statusLabel()->text(), "Saved password loaded.");
    EXPECT_EQ(sheet->passwordField()->text(), PublishServerPeer::password());
    // enterPasswordAndPublish() types after what is there; without this the password would be sent
    // twice over in one string.
    sheet->passwordField()->clear();
    enterPasswordAndPublish(*sheet);
    ASSERT_TRUE(waitUntil([&] { return !sheet->session().state().isBusy(); }));
    // Compares the bytes that arrived in the server's folder with the map, including the file in
    // the subfolder, so a truncated or mixed-up upload shows even when the status reports success.
    for (auto file = files->constBegin(); file != files->constEnd(); ++file) {
        QFile uploaded(remote() + u'/' + file.key());
        ASSERT_TRUE(uploaded.open(QIODevice::ReadOnly)) << file.key().toStdString();
        EXPECT_EQ(uploaded.readAll(), file.value());
    }
    // The list holds files that differ from what was last published. After a complete run none do,
    // so it is empty and there is nothing for "Publish Now" to act on.
    EXPECT_EQ(sheet->fileList()->model()->rowCount(), 0);
    EXPECT_FALSE(sheet->publishButton()->isEnabled());
    EXPECT_FALSE(sheet->statusLabel()->text().contains(PublishServerPeer::password()));

    QTest::mouseClick(sheet->closeButton(), Qt::LeftButton);
    // A closed sheet is deleted only when the event loop gets to it. Until then its fields can
    // still be read, which the following checks rely on.
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->sessionCloses(), 1);
    EXPECT_EQ(sheet->passwordField()->text(), "");
    EXPECT_EQ(sheet->session().state().password, "");
    EXPECT_FALSE(QFileInfo::exists(*staged));
    // Taking the lock fails while another holder has it, so this shows that closing the sheet
    // released the destination for the next publish.
    EXPECT_NO_THROW(PublishHistory::lock(connection));
}

TEST_F(PublishSheetTest, CancelUploadStaysDisabledUntilTheRunEndsAndFreesTheLock)
{
    const QtWarningGuard warnings;
    const PublishingConnection connection = slowDestination();
    Window window(connection, files, QString());
    PublishSheet* sheet = window.open();
    ASSERT_NE(sheet, nullptr);
    QString staged;
    ASSERT_NO_FATAL_FAILURE(startUploading(*sheet, staged));
    // During an upload only "Cancel Upload" acts. Closing is off as well, so the run has to be
    // cancelled before the sheet can go.
    EXPECT_EQ(controlsOf(*sheet), (Controls{false, true, false, false}));
    // Esc and the title-bar close do nothing while busy.
    QTest::keyClick(sheet, Qt::Key_Escape);
    sheet->close();
    EXPECT_EQ(window.harness.content->sheets()->openSheets().size(), 1);

    QTest::mouseClick(sheet->cancelUploadButton(), Qt::LeftButton);
    EXPECT_EQ(sheet->cancelUploadButton()->text(), "Canceling\u2026");
    // Between the click and the end of the run nothing acts: a second cancel has no use, and
    // publishing again has to wait until the first run has ended.
    EXPECT_EQ(controlsOf(*sheet), (Controls{false, false, false, false}));
    // The expectation sits inside the polled condition, so it is repeated on each poll. A button
    // that came back for a moment before the run had ended would be caught, which a single check
    // afterwards could not do.
    ASSERT_TRUE(waitUntil([&] {
        EXPECT_FALSE(sheet->cancelUploadButton()->isEnabled());
        return !sheet->session().state().uploading;
    }));
    EXPECT_EQ(sheet->cancelUploadButton()->text(), "Cancel Upload");
    // Off for a different reason than before: the text is back to normal, but there is no longer
    // an upload to cancel.
    EXPECT_FALSE(sheet->cancelUploadButton()->isEnabled());
    EXPECT_EQ(sheet->statusLabel()->text().toStdString(),
              "Upload canceled. Completed files remain on the server; the interrupted file may be "
              "incomplete. Publish again to finish, or restore a backup.");
    EXPECT_FALSE(sheet->uploadProgress()->isVisibleTo(sheet));
    // Asked while the sheet is still open: the lock belongs to the run, not to the sheet, and is
    // free as soon as the cancelled run has ended.
    EXPECT_NO_THROW(PublishHistory::lock(connection));
}

TEST_F(PublishSheetTest, ClosingTheWindowMidUploadClosesTheSessionOnce)
{
    const QtWarningGuard warnings;
    const PublishingConnection connection = slowDestination();
    // The upload is still running when the window's content is destroyed, so the sheet's teardown
    // has to stop it by itself. No "Cancel Upload" and no turn of the event loop come to its help.
    auto window = std::make_unique<Window>(connection, files, QString());
    QPointer<PublishSheet> sheet = window->open();
    ASSERT_TRUE(sheet);
    QString staged;
    ASSERT_NO_FATAL_FAILURE(startUploading(*sheet, staged));
    int closes = 0;
    QObject::connect(sheet.data(), &QObject::destroyed, [&] { closes = 1; });
    // Destroys the content and the sheets in it directly. The checks below follow at once, so the
    // process, the staged folder and the lock must all be dealt with before this returns.
    window->harness.content.reset();
    EXPECT_FALSE(sheet);
    EXPECT_EQ(closes, 1);
    // Zero also rules out an ended child that nobody waited for, because curlChildren() counts
    // those too.
    EXPECT_EQ(curlChildren(), 0);
    EXPECT_FALSE(QFileInfo::exists(staged));
    EXPECT_NO_THROW(PublishHistory::lock(connection));
}

TEST_F(PublishSheetTest, OutsideTextIsPlainAndThePictureHasTheSheetsShape)
{
    const QtWarningGuard warnings;
    // The folder's name is valid HTML: a label left to guess its format would show a bold x
    // instead of the name. The slash in the closing tag also makes it two nested folders, "<b>x<"
    // and "b>", which is why mkpath() is used to create it.
    const PublishingConnection connection = server->connection(QStringLiteral("<b>x</b>"));
    QDir(server->home()).mkpath(QStringLiteral("<b>x</b>"));
    Window window(connection, files, QString());
    PublishSheet* sheet = window.open();
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(prepared(*sheet));
    EXPECT_TRUE(sheet->destinationLabel()->text().endsWith(" / <b>x</b>"));
    EXPECT_EQ(sheet->destinationLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(sheet->statusLabel()->textFormat(), Qt::PlainText);

    const QImage picture = sheet->grab().toImage();
    // The picture is measured in device pixels while the sheet's sizes are logical ones. On a
    // display with ratio 2 it is 1240 pixels wide, and dividing gives the expected 620.
    const qreal ratio = picture.devicePixelRatio();
    EXPECT_EQ(qRound(picture.width() / ratio), 620);
    EXPECT_EQ(sheet->fileList()->height(), 190);
    // The panel sits deeper in the widget tree, so its corner is mapped to the sheet's coordinates
    // before it can be used to address a pixel of the picture.
    const QRect panel(sheet->lastPublishPanel()->mapTo(sheet, QPoint(0, 0)), sheet->lastPublishPanel()->size());
    // One pixel is taken 4 inside the panel's right edge and one 10 beyond it, both at half its
    // height and scaled to the picture's ratio. Equal colours would mean that the panel is not set
    // off from the sheet.
    const QColor inside = picture.pixelColor(QPoint(panel.right() - 4, panel.center().y()) * ratio);
    const QColor outside = picture.pixelColor(QPoint(panel.right() + 10, panel.center().y()) * ratio);
    EXPECT_NE(inside, outside) << "the last-publish panel has no fill of its own";
    // Only writes a picture for someone to look at when the variable names a path; the test's
    // result does not depend on it.
    if (const QByteArray path = qgetenv("TOVALEN_PUBLISH_SHEET_PICTURE"); !path.isEmpty())
        picture.save(QString::fromLocal8Bit(path));
}

// A second publish backs up what it replaces; restoring the newest backup puts the
// first bytes back, without asking about the current website's findings.
TEST_F(PublishSheetTest, RestoringTheNewestBackupPutsTheReplacedFilesBack)
{
    const QtWarningGuard warnings;
    const PublishingConnection connection = server->connection(remoteFolder);
    Window window(connection, files, QString());
    ASSERT_NO_FATAL_FAILURE(publishOnce(window));
    // The first version's bytes are kept before the map is changed, as the restore has to bring
    // back exactly these.
    const QByteArray first = files->value("index.html");
    (*files)["index.html"] = "<h1>Changed</h1>";
    ASSERT_NO_FATAL_FAILURE(publishOnce(window));

    PublishSheet* sheet = window.open();
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(prepared(*sheet));
    // Unchanged files: nothing to publish; the list keeps its rows' selection across
    // a change that keeps the list.
    EXPECT_EQ(sheet->fileList()->model()->rowCount(), 0);
    // With "Force Upload All Files" on, unchanged files are listed too, which gives the list
    // enough rows to choose the third one for the check below.
    clickSwitch(sheet->uploadAllSwitch());
    ASSERT_EQ(sheet->fileList()->model()->rowCount(), files->size());
    sheet->fileList()->setCurrentIndex(sheet->fileList()->model()->index(2, 0));
    // The backup switch changes the session's state but not the files listed. Refilling the model
    // regardless would reset the current row, so row 2 still being current shows that it was left
    // alone.
    clickSwitch(sheet->backupSwitch());
    EXPECT_EQ(sheet->fileList()->currentIndex().row(), 2);
    clickSwitch(sheet->uploadAllSwitch());

    ASSERT_TRUE(sheet->backupPicker()->isVisibleTo(sheet));
    // Entry 0 is a prompt and not a backup, so the real ones start at index 1, and "Review
    // Restore" stays off while the prompt is shown.
    EXPECT_EQ(sheet->backupPicker()->itemText(0), "Choose a version");
    EXPECT_FALSE(sheet->reviewRestoreButton()->isEnabled());
    // One step down from the prompt chooses entry 1, the newest backup, which is the one made by
    // the second publish.
    QTest::keyClick(sheet->backupPicker(), Qt::Key_Down);
    ASSERT_TRUE(sheet->reviewRestoreButton()->isEnabled());
    QTest::mouseClick(sheet->reviewRestoreButton(), Qt::LeftButton);
    // A restore stages the backup's files as a publish stages the site's, so the same wait applies
    // before the button and the mode can be read.
    ASSERT_TRUE(prepared(*sheet));
    ASSERT_TRUE(sheet->session().state().restoring) << sheet->statusLabel()->text().toStdString();
    EXPECT_EQ(sheet->publishButton()->text(), "Restore Files Now");
    EXPECT_TRUE(sheet->returnButton()->isVisibleTo(sheet));
    QTest::keyClicks(sheet->passwordField(), PublishServerPeer::password());
    QTest::mouseClick(sheet->publishButton(), Qt::LeftButton);
    // The findings concern the current website and not the files of the backup, so here the upload
    // starts without a question.
    EXPECT_EQ(sheet->confirmationAlert(), nullptr);
    ASSERT_TRUE(waitUntil([&] { return !sheet->session().state().isBusy(); }));
    QFile restored(remote() + "/index.html");
    ASSERT_TRUE(restored.open(QIODevice::ReadOnly));
    EXPECT_EQ(restored.readAll(), first);

    // Back to the current website: the backup's copy goes and the site is staged again.
    const QString copy = sheet->session().state().folder.value_or(QString());
    // While restoring, the session's folder is the copy of the backup's files. Its path is kept to
    // see that returning removes it.
    ASSERT_FALSE(copy.isEmpty());
    ASSERT_TRUE(sheet->returnButton()->isEnabled());
    QTest::mouseClick(sheet->returnButton(), Qt::LeftButton);
    ASSERT_TRUE(prepared(*sheet));
    EXPECT_FALSE(sheet->session().state().restoring);
    EXPECT_FALSE(QFileInfo::exists(copy));
    // value_or(copy) makes a missing folder fail too: without a new one both sides would be equal.
    EXPECT_NE(sheet->session().state().folder.value_or(copy), copy);
    EXPECT_FALSE(sheet->returnButton()->isVisibleTo(sheet));
    EXPECT_EQ(sheet->publishButton()->text(), "Publish Now");
    EXPECT_TRUE(sheet->checkLabel()->isVisibleTo(sheet));
    // The history now holds the restored page: the current one is to be published again.
    ASSERT_EQ(sheet->fileList()->model()->rowCount(), 1);
    // The server is back at "<h1>Home</h1>" while the site stages "<h1>Changed</h1>", so that page
    // differs and the three others do not.
    EXPECT_EQ(sheet->fileList()->model()->index(0, 0).data().toString(), "index.html");
    const QModelIndex size = sheet->fileList()->model()->index(0, 1);
    // Column 1 shows the staged file's size as text, here for the 16 bytes of the changed page. It
    // is right-aligned and in the secondary text colour, both taken from the model's roles.
    EXPECT_EQ(size.data().toString(), byteCountText(files->value("index.html").size()));
    EXPECT_EQ(size.data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));
    EXPECT_EQ(size.data(Qt::ForegroundRole).value<QColor>(), EditorTextStyles::secondary(*sheet->fileList()));
}

// The question before publishing past findings: Cancel is the default and Esc; the
// risky "Publish Anyway" is never pressed by a key alone.
TEST_F(PublishSheetTest, TheConfirmationsDefaultAndEscapeAreCancel)
{
    const QtWarningGuard warnings;
    Window window(server->connection(remoteFolder), files, QString());
    PublishSheet* sheet = window.open();
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(prepared(*sheet));
    // Typed once for all three rounds: answering with Cancel leaves the password in the field.
    QTest::keyClicks(sheet->passwordField(), PublishServerPeer::password());
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
        SCOPED_TRACE(QKeySequence(key).toString().toStdString());
        QTest::mouseClick(sheet->publishButton(), Qt::LeftButton);
        QPointer<QMessageBox> alert = sheet->confirmationAlert();
        ASSERT_TRUE(alert);
        // Waits until the question is on screen, so that the key below goes to a window that is
        // really shown.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(alert));
        ASSERT_NE(alert->defaultButton(), nullptr);
        EXPECT_EQ(alert->defaultButton()->text(), "Cancel");
        ASSERT_NE(alert->escapeButton(), nullptr);
        EXPECT_EQ(alert->escapeButton()->text(), "Cancel");
        QStringList titles;
        for (QAbstractButton* button : alert->buttons()) {
            titles << button->text();
            // Exactly one button may be the default one. QMessageBox creates its own buttons as
            // QPushButton, so the cast from the abstract type holds for them.
            EXPECT_EQ(static_cast<QPushButton*>(button)->isDefault(), button->text() == "Cancel")
                << button->text().toStdString();
        }
        // The platform's style decides the order of the buttons, so the titles are sorted before
        // they are compared.
        titles.sort();
        EXPECT_EQ(titles, QStringList({"Cancel", "Publish Anyway", "Review Issues"}));
        if (const QByteArray path = qgetenv("TOVALEN_PUBLISH_ALERT_PICTURE"); !path.isEmpty())
            alert->grab().save(QString::fromLocal8Bit(path));
        QTest::keyClick(alert, key);
        // The question is deleted a little after it closes. Waiting for that ensures that the next
        // round looks at a new one.
        EXPECT_TRUE(waitUntil([&] { return !alert; }));
        EXPECT_FALSE(sheet->session().state().uploading);
        EXPECT_EQ(sheet->siteCheckSheet(), nullptr);
    }
    // Checked once after all three keys: the server has seen no upload command in the whole test.
    EXPECT_TRUE(server->commands("STOR").isEmpty());
}

// "Open Published Website" whose opener fails says so in the status line.
TEST_F(PublishSheetTest, APublishedWebsiteThatDoesNotOpenIsReported)
{
    const QtWarningGuard warnings;
    QTemporaryDir scratch;
    PublishingConnection connection = server->connection(remoteFolder);
    connection.publicWebsiteURL = QStringLiteral("https://example.com/site/");
    Website site;
    site.publishingConnection = connection;
    PublishingTools tools;
    tools.exporter = writingStaged(files);
    // A small program in the scratch folder takes the place of the desktop's opener. It fails, but
    // first writes down what it was given, in the file "opened" that is read at the end.
    tools.opener = DesktopOpener(test::writeFakeOpener(scratch.path(), 2), false);
    QWidget window;
    window.show();
    auto* sheet = new PublishSheet(site, {}, {}, tools, &window);
    // This sheet stands on a plain widget, without an editor window that would check the site, so
    // the test hands it the findings. Otherwise prepared() would wait in vain.
    sheet->showFindings(reviewIssues(site));
    sheet->open();
    ASSERT_TRUE(prepared(*sheet));
    QTest::mouseClick(sheet->openPublishedButton(), Qt::LeftButton);
    EXPECT_EQ(sheet->statusLabel()->text(), "Could not open your default browser.");
    QFile opened(scratch.filePath("opened"));
    ASSERT_TRUE(opened.open(QIODevice::ReadOnly));
    // Shows that the opener was really started with the full address, so the message comes from
    // its failure and not from a start that was never tried.
    EXPECT_EQ(opened.readAll(), "https://example.com/site/\n");
}

// Review Restore turns "Force Upload All Files" on for the backup's files; going back
// to the current website gives back the choice the user had made before.
TEST_F(PublishSheetTest, ReturningToTheCurrentSiteGivesBackTheForceChoice)
{
    const QtWarningGuard warnings;
    const PublishingConnection connection = server->connection(remoteFolder);
    Window window(connection, files, QString());
    ASSERT_NO_FATAL_FAILURE(publishOnce(window));
    (*files)["index.html"] = "<h1>Changed</h1>";
    // The newest backup, with no files: it can always be restored.
    const PublishBackup empty =
        test::storeBackup(connection, connection, QDateTime::currentDateTimeUtc().addDays(1), {});

    PublishSheet* sheet = window.open();
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(prepared(*sheet));
    // Both starting values are needed: a sheet that simply switched the choice off on return would
    // pass with false alone, and one that left it on would pass with true alone.
    for (const bool forced : {false, true}) {
        SCOPED_TRACE(forced ? "forced before" : "not forced before");
        if (sheet->uploadAllSwitch()->isChecked() != forced)
            clickSwitch(sheet->uploadAllSwitch());
        // Forced, all four files are listed; otherwise only index.html, the one changed since the
        // publish above.
        const int listed = forced ? int(files->size()) : 1;
        ASSERT_EQ(sheet->fileList()->model()->rowCount(), listed);
        // In the second round the backup may still be chosen from the first. Another step down
        // would then move on to the older one, so the key is pressed only when needed.
        if (sheet->session().state().selectedBackupID != empty.id)
            QTest::keyClick(sheet->backupPicker(), Qt::Key_Down);
        ASSERT_EQ(sheet->session().state().selectedBackupID, empty.id);
        QTest::mouseClick(sheet->reviewRestoreButton(), Qt::LeftButton);
        ASSERT_TRUE(prepared(*sheet));
        ASSERT_TRUE(sheet->session().state().restoring) << sheet->statusLabel()->text().toStdString();
        EXPECT_TRUE(sheet->uploadAllSwitch()->isChecked());

        QTest::mouseClick(sheet->returnButton(), Qt::LeftButton);
        ASSERT_TRUE(prepared(*sheet));
        EXPECT_FALSE(sheet->session().state().restoring);
        EXPECT_EQ(sheet->uploadAllSwitch()->isChecked(), forced);
        EXPECT_EQ(sheet->fileList()->model()->rowCount(), listed);
        // The line begins with the number of files, so the part before the first space has to
        // match the rows: "4" when forced and "1" when not.
        EXPECT_EQ(sheet->selectionLabel()->text().section(u' ', 0, 0), QString::number(listed));
    }
}

// Two windows on one destination: a backup made by a publish in one and one moved to
// the trash in the other show in both pickers at once; a backup that goes between the
// choice and the review is reported, not silently ignored.
TEST_F(PublishSheetTest, TwoWindowsOnOneDestinationKeepTheirPickersTrue)
{
    const QtWarningGuard warnings;
    const PublishingConnection connection = server->connection(remoteFolder);
    // Fixed times, one minute apart, make the order in the pickers certain: the newer backup
    // first, whatever the clock says.
    const QDateTime base(QDate(2026, 2, 2), QTime(8, 0), Qt::UTC);
    const PublishBackup older = test::storeBackup(connection, connection, base, {});
    const PublishBackup newer = test::storeBackup(connection, connection, base.addSecs(60), {});
    Window first(connection, files, PublishServerPeer::password());
    Window second(connection, files, PublishServerPeer::password());
    PublishSheet* here = first.open();
    PublishSheet* there = second.open();
    ASSERT_TRUE(here && there);
    ASSERT_TRUE(prepared(*here) && prepared(*there));
    // Starts at 1 to leave out the prompt, which carries no backup.
    const auto pickerIDs = [](const PublishSheet& sheet) {
        QList<QUuid> ids;
        for (int index = 1; index < sheet.backupPicker()->count(); ++index)
            ids << sheet.backupPicker()->itemData(index).toUuid();
        return ids;
    };
    ASSERT_EQ(pickerIDs(*here), (QList<QUuid>{newer.id, older.id}));

    // Trashed over there while chosen here: the choice goes with it.
    QTest::keyClick(here->backupPicker(), Qt::Key_Down);
    ASSERT_EQ(here->session().state().selectedBackupID, newer.id);
    ASSERT_NO_FATAL_FAILURE(trashInManager(*there, newer.id));
    // The news comes from another window, so it is awaited. Comparing the ids and not the count
    // shows which backup is gone.
    EXPECT_TRUE(waitUntil([&] { return pickerIDs(*here) == QList<QUuid>{older.id}; }));
    EXPECT_EQ(here->session().state().selectedBackupID, std::nullopt);
    EXPECT_FALSE(here->reviewRestoreButton()->isEnabled());

    // Published over there with a backup first: the same number of backups as before
    // the trash, but not the same backups.
    ASSERT_NO_FATAL_FAILURE(publishListedFiles(*there));
    // The backup made by this publish and the older one. Before the trash there were two as well,
    // so a window that compared only counts would take its list for current; the next check
    // compares the ids.
    ASSERT_EQ(there->session().state().backups.size(), 2);
    EXPECT_TRUE(waitUntil([&] { return pickerIDs(*here) == pickerIDs(*there); }));
    EXPECT_EQ(pickerIDs(*here).size(), 2);

    // Gone between the choice and the review.
    QTest::keyClick(here->backupPicker(), Qt::Key_Home);
    // Starts from the prompt and steps down until the older backup is chosen. With the prompt and
    // two backups two steps are enough; the limit of three ends the loop when the backup is
    // missing, and the assertion below then reports it.
    for (int step = 0; step < 3 && here->session().state().selectedBackupID != older.id; ++step)
        QTest::keyClick(here->backupPicker(), Qt::Key_Down);
    ASSERT_EQ(here->session().state().selectedBackupID, older.id);
    // Removed on disk behind the backs of both windows, so the picker still offers it and only the
    // review can find out that it is gone.
    ASSERT_TRUE(QDir(PublishBackups::root(connection) + u'/' + older.folderName()).removeRecursively());
    here->reviewRestoreButton()->click();
    ASSERT_TRUE(prepared(*here));
    EXPECT_EQ(here->statusLabel()->text(),
              "Could not prepare restore: This backup is no longer on this computer. Choose a different backup.");
    EXPECT_FALSE(here->session().state().restoring);
    // The failed review also refreshes the picker: the missing backup is dropped, the choice is
    // cleared and the newly made backup remains.
    EXPECT_EQ(pickerIDs(*here).size(), 1);
    EXPECT_EQ(here->session().state().selectedBackupID, std::nullopt);
    EXPECT_FALSE(here->reviewRestoreButton()->isEnabled());
}

// A finding chosen in the site check opened from the publish sheet closes that sheet,
// then the publish sheet; the editor shows the finding once and the staged folder goes.
TEST_F(PublishSheetTest, AFindingChosenInTheSiteCheckIsShownInTheEditor)
{
    const QtWarningGuard warnings;
    Window window(server->connection(remoteFolder), files, QString());
    const QList<SiteIssue> findings = reviewIssues(window.harness.site());
    ASSERT_FALSE(findings.isEmpty());
    QPointer<PublishSheet> sheet = window.open();
    ASSERT_TRUE(sheet);
    // Right after opening, the option controls are still off. The button becomes usable once the
    // sheet is prepared.
    EXPECT_FALSE(sheet->reviewIssuesButton()->isEnabled());
    ASSERT_TRUE(prepared(*sheet));
    const QString staged = sheet->session().state().folder.value_or(QString());
    ASSERT_FALSE(staged.isEmpty());

    // Closing the site check without a choice calls nothing.
    QTest::mouseClick(sheet->reviewIssuesButton(), Qt::LeftButton);
    ASSERT_NE(sheet->siteCheckSheet(), nullptr);
    SiteCheckView* check = sheet->siteCheckSheet()->findChild<SiteCheckView*>();
    ASSERT_NE(check, nullptr);
    QTest::mouseClick(check->doneButton(), Qt::LeftButton);
    EXPECT_EQ(sheet->siteCheckSheet(), nullptr);
    // Only the site check is closed by "Done"; the publish sheet below it stays, and the test goes
    // on with the same one.
    EXPECT_EQ(window.harness.content->sheets()->openSheets().size(), 1);

    // The confirmation's "Cancel": back to the ready sheet, nothing uploaded.
    QTest::keyClicks(sheet->passwordField(), PublishServerPeer::password());
    QTest::mouseClick(sheet->publishButton(), Qt::LeftButton);
    QPointer<QMessageBox> alert = sheet->confirmationAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->informativeText(),
              "The website check found " + QString::number(findings.size()) +
                  " items. You can review them before publishing or continue if you accept them. "
                  "External websites have not been checked.");
    for (QAbstractButton* button : alert->buttons())
        if (button->text() == "Cancel")
            QTest::mouseClick(button, Qt::LeftButton);
    // The question is deleted with a delay. Waiting for it keeps the next click's question apart
    // from this one.
    ASSERT_TRUE(waitUntil([&] { return !alert; }));
    EXPECT_EQ(sheet->siteCheckSheet(), nullptr);
    EXPECT_FALSE(sheet->session().state().isBusy());
    // Back in the same state as after the preparation, with the password still typed, so that
    // "Publish Now" can be chosen again directly below.
    EXPECT_EQ(controlsOf(*sheet), (Controls{true, false, true, true}));
    EXPECT_TRUE(server->commands("STOR").isEmpty());

    // From the confirmation's "Review Issues".
    QTest::mouseClick(sheet->publishButton(), Qt::LeftButton);
    ASSERT_NE(sheet->confirmationAlert(), nullptr);
    for (QAbstractButton* button : sheet->confirmationAlert()->buttons())
        if (button->text() == "Review Issues")
            QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_NE(sheet->siteCheckSheet(), nullptr);
    check = sheet->siteCheckSheet()->findChild<SiteCheckView*>();
    ASSERT_NE(check, nullptr);
    ASSERT_FALSE(check->rows().isEmpty());
    // The first row belongs to the first finding, so the page that the editor shows afterwards is
    // compared with findings.first().
    QPushButton* show = check->rows().first()->findChild<QPushButton*>();
    ASSERT_NE(show, nullptr);
    QTest::mouseClick(show, Qt::LeftButton);

    EXPECT_TRUE(window.harness.content->sheets()->openSheets().isEmpty());
    EXPECT_FALSE(window.harness.state().showPublishReview());
    EXPECT_EQ(window.harness.state().pageID(), findings.first().pageID);
    // Closed but not yet deleted, which leaves a moment to see that its session was closed once
    // and gave up the folder and the password. The deferred deletion is sent only after that.
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->sessionCloses(), 1);
    EXPECT_FALSE(QFileInfo::exists(staged));
    EXPECT_EQ(sheet->session().state().password, "");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(sheet);
}

// What the sheet does when the findings come after it was asked for them.
struct FindingsAwaitedCase
{
    const char* name;
    // Plain function pointers are enough, as the lambdas in the table capture nothing. The button
    // is looked up per sheet because each case opens a window of its own.
    QPushButton* (*button)(const PublishSheet& sheet);
    // Once the findings are known: what the sheet shows for them.
    void (*thenCheck)(PublishSheet& sheet, const QList<SiteIssue>& expected);
};

// The sheet takes its findings from the window's one check of the website, which runs
// off the window's thread; a key in the password field, "Force Upload All Files" and
// the files of a publish check nothing more, and "Publish Now" and "Review Issues…"
// chosen before the findings are known act once they are.
TEST_F(PublishSheetTest, TheSheetTakesTheFindingsOfTheWindowsCheckOffTheWindowsThread)
{
    const QtWarningGuard warnings;
    const FindingsAwaitedCase cases[] = {
        {"Publish Now", [](const PublishSheet& sheet) { return sheet.publishButton(); },
         [](PublishSheet& sheet, const QList<SiteIssue>& expected) {
             ASSERT_TRUE(waitUntil([&] { return sheet.confirmationAlert() != nullptr; }));
             EXPECT_EQ(sheet.confirmationAlert()->informativeText(),
                       "The website check found " + QString::number(expected.size()) +
                           " items. You can review them before publishing or continue if you accept "
                           "them. External websites have not been checked.");
             for (QAbstractButton* button : sheet.confirmationAlert()->buttons())
                 if (button->text() == "Publish Anyway")
                     QTest::mouseClick(button, Qt::LeftButton);
             ASSERT_TRUE(waitUntil([&] { return !sheet.session().state().isBusy(); }));
             EXPECT_TRUE(sheet.session().state().status.startsWith("Published "))
                 << sheet.session().state().status.toStdString();
         }},
        {"Review Issues", [](const PublishSheet& sheet) { return sheet.reviewIssuesButton(); },
         [](PublishSheet& sheet, const QList<SiteIssue>& expected) {
             ASSERT_TRUE(waitUntil([&] { return sheet.siteCheckSheet() != nullptr; }));
             auto* check = sheet.siteCheckSheet()->findChild<SiteCheckView*>();
             ASSERT_NE(check, nullptr);
             EXPECT_EQ(check->issues(), expected);
         }},
    };
    for (const FindingsAwaitedCase& c : cases) {
        SCOPED_TRACE(c.name);
        Window window(server->connection(remoteFolder), files, QString());
        // The runs are taken from the window's content before the sheet opens. Opening it is what
        // starts the check, so HeldChecks has to be in place by then to hold it.
        const QList<SiteCheckRun*> runs = window.harness.content->findChildren<SiteCheckRun*>();
        ASSERT_FALSE(runs.isEmpty());
        test::HeldChecks checks(runs);
        PublishSheet* sheet = window.open();
        ASSERT_NE(sheet, nullptr);
        ASSERT_TRUE(waitUntil([&] { return checks.started() == 1; }));
        EXPECT_FALSE(checks.ranOnMainThread());
        EXPECT_FALSE(checks.ranInSharedPool());
        // prepared() would not do here: it also waits for the findings, and these are held back on
        // purpose.
        ASSERT_TRUE(waitUntil([&] { return !sheet->session().state().preparing; }));

        // While the check is held: no count of its own, and nothing checked again.
        QTest::keyClicks(sheet->passwordField(), PublishServerPeer::password());
        clickSwitch(sheet->uploadAllSwitch());
        ASSERT_TRUE(sheet->session().state().uploadAll);
        QTest::mouseClick(c.button(*sheet), Qt::LeftButton);
        // Gives a question or a site check that was wrongly opened early the chance to appear
        // before the expectations below say that there is none.
        QCoreApplication::processEvents();
        EXPECT_EQ(checks.started(), 1);
        EXPECT_EQ(sheet->checkLabel()->text(), QString());
        EXPECT_EQ(sheet->confirmationAlert(), nullptr);
        EXPECT_EQ(sheet->siteCheckSheet(), nullptr);
        if (const QByteArray path = qgetenv("TOVALEN_PUBLISH_SHEET_UNCHECKED_PICTURE"); !path.isEmpty())
            sheet->grab().save(QString::fromLocal8Bit(path));

        // The test calls the check itself, apart from the window's runs, so the count of started
        // checks stays at one.
        const QList<SiteIssue> expected = reviewIssues(window.harness.site());
        ASSERT_FALSE(expected.isEmpty());
        checks.release();
        EXPECT_TRUE(waitUntil([&] {
            return sheet->checkLabel()->text() ==
                   "Website check: " + QString::number(expected.size()) + " items to review";
        })) << sheet->checkLabel()->text().toStdString();
        c.thenCheck(*sheet, expected);
        // After the whole case, for "Publish Now" including the upload, the window has still
        // checked the site just once.
        EXPECT_EQ(checks.started(), 1);
    }
}

// Quitting does not wait for windows to go: the application's end closes the session
// itself, cancelling the upload and reaping curl before anything is destroyed.
TEST_F(PublishSheetTest, QuittingMidUploadClosesTheSession)
{
    const QtWarningGuard warnings;
    const PublishingConnection connection = slowDestination();
    Window window(connection, files, QString());
    QPointer<PublishSheet> sheet = window.open();
    ASSERT_TRUE(sheet);
    QString staged;
    ASSERT_NO_FATAL_FAILURE(startUploading(*sheet, staged));

    // The exit is queued first because exec() blocks. The event loop runs, meets the request and
    // ends; Qt emits aboutToQuit on the way out, and no window is destroyed by it.
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
    // The sheet has to be alive still. That shows that the end of the application closed the
    // session, as a destructor would come only later, when the window goes.
    ASSERT_TRUE(sheet);
    EXPECT_EQ(curlChildren(), 0);
    EXPECT_FALSE(sheet->session().state().uploading);
    EXPECT_TRUE(sheet->session().state().status.startsWith("Upload canceled."))
        << sheet->session().state().status.toStdString();
    EXPECT_TRUE(sheet->session().state().password.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(staged));
    EXPECT_NO_THROW(PublishHistory::lock(connection));
}

// The destination line shows the stored values as they are. Without a connection there
// is no line and no address button, and the backup row stays off after preparing.
TEST_F(PublishSheetTest, TheDestinationLineShowsTheStoredConnection)
{
    const QtWarningGuard warnings;
    // Builds connections that differ in the protocol's name and the folder, with the same host,
    // port and user. No server is contacted; only the sheet's texts and controls are looked at.
    const auto stored = [](std::optional<QString> protocol, const QString& folder) {
        PublishingConnection connection(QStringLiteral("ftps"));
        connection.protocolName = std::move(protocol);
        connection.host = QStringLiteral("files.example.com");
        connection.port = 2121;
        connection.username = QStringLiteral("web");
        connection.remoteFolder = folder;
        return connection;
    };
    PublishingConnection withAddress = stored(QStringLiteral("ftps"), QStringLiteral("."));
    withAddress.publicWebsiteURL = QStringLiteral("https://example.com/site/");
    const QString configure = QStringLiteral(
        "Configure FTP or FTPS in Publishing Setup first. SFTP uploads are not available in this step.");
    PublishingConnection hyphenHost = stored(QStringLiteral("ftps"), QStringLiteral("site"));
    hyphenHost.host = QStringLiteral("-files.example.com");
    struct Case
    {
        const char* name;
        std::optional<PublishingConnection> connection;
        QString line;
        bool addressButton;
        // Empty when the case does not check the status.
        QString status;
    };
    const QString ready = QStringLiteral("Review the destination and file list, then choose Publish Now.");
    // A folder of "." is shown as "(login folder)", while an empty one stays empty and
    // "/public_html" keeps its slash after the separator. The protocol's name is shown in
    // capitals, and a missing one as SFTP. A refused folder or host is still shown as stored, with
    // the reason in the status.
    const QList<Case> cases = {
        {"login folder", withAddress, "FTPS \u00B7 files.example.com:2121 / (login folder)", true, ready},
        {"empty folder", stored(QStringLiteral("ftp"), QString()), "FTP \u00B7 files.example.com:2121 / ",
         false, QString()},
        {"folder from the root", stored(QStringLiteral("ftps-implicit"), QStringLiteral("/public_html")),
         "FTPS-IMPLICIT \u00B7 files.example.com:2121 / /public_html", false, ready},
        {"no protocol name", stored(std::nullopt, QStringLiteral("site")),
         "SFTP \u00B7 files.example.com:2121 / site", false, configure},
        {"no connection", std::nullopt, QString(), false, configure},
        // FTP chosen, a field refused: the status says which and why, as Publishing Setup does.
        {"folder with a line break", stored(QStringLiteral("ftp"), QStringLiteral("site\nold")),
         "FTP \u00B7 files.example.com:2121 / site\nold", false,
         "Enter a remote folder without line breaks. The remote folder contains a line break."},
        {"host beginning with a hyphen", hyphenHost, "FTPS \u00B7 -files.example.com:2121 / site", false,
         "Enter a hostname or IPv4 address without a URL prefix. The server name begins with \u201C-\u201D."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Website site;
        site.publishingConnection = c.connection;
        PublishingTools tools;
        tools.exporter = writingStaged(files);
        QWidget window;
        window.show();
        auto* sheet = new PublishSheet(site, {}, {}, tools, &window);
        sheet->showFindings(reviewIssues(site));
        sheet->open();
        ASSERT_TRUE(prepared(*sheet));
        // The line and both backup controls depend only on whether there is a connection, not on
        // whether it can be used: the SFTP case and the refused fields have them as well.
        EXPECT_EQ(sheet->destinationLabel()->isVisibleTo(sheet), c.connection.has_value());
        if (c.connection) {
            EXPECT_EQ(sheet->destinationLabel()->text(), c.line);
        }
        EXPECT_EQ(sheet->openPublishedButton()->isVisibleTo(sheet), c.addressButton);
        EXPECT_EQ(sheet->backupSwitch()->isEnabled(), c.connection.has_value());
        EXPECT_EQ(sheet->manageBackupsButton()->isEnabled(), c.connection.has_value());
        if (!c.status.isEmpty()) {
            EXPECT_EQ(sheet->statusLabel()->text(), c.status);
        }
    }
}

// The site-check line counts the findings, also a single one, after its own symbol.
TEST_F(PublishSheetTest, TheSiteCheckLineCountsTheFindingsBehindItsSymbol)
{
    const QtWarningGuard warnings;
    // A page with a description and one heading, the smallest site here that the check accepts
    // without findings. Taking away the description then yields exactly one.
    Page page(QStringLiteral("Home"));
    page.pageDescription = QStringLiteral("The home page");
    Component heading(ComponentKind::Heading);
    heading.content = QStringLiteral("Welcome");
    Section section;
    section.components = {heading};
    page.sections = {section};
    Website clean;
    clean.pages = {page};
    Website oneFinding = clean;
    oneFinding.pages[0].pageDescription.reset();
    // Checks the test's own premise: if the rules of the site check change, it fails here and not
    // at the texts below.
    ASSERT_EQ(reviewIssues(clean).size(), 0);
    ASSERT_EQ(reviewIssues(oneFinding).size(), 1);

    QList<QImage> symbols;
    for (const auto& [site, line] : {std::pair{clean, QString("Website check: no issues found")},
                                     std::pair{oneFinding, QString("Website check: 1 item to review")}}) {
        Window window(server->connection(remoteFolder), files, QString(), site);
        PublishSheet* sheet = window.open();
        ASSERT_NE(sheet, nullptr);
        // The window's check runs on a worker; the line shows its findings when it ends.
        EXPECT_TRUE(waitUntil([&] { return sheet->checkLabel()->text() == line; }))
            << sheet->checkLabel()->text().toStdString();
        const QPixmap symbol = sheet->checkSymbol()->pixmap();
        ASSERT_FALSE(symbol.isNull()) << line.toStdString();
        EXPECT_TRUE(sheet->checkSymbol()->isVisibleTo(sheet));
        // Kept as images because the window and its label are gone after each round, while the two
        // symbols are compared after the loop.
        symbols << symbol.toImage();
    }
    EXPECT_NE(symbols[0], symbols[1]) << "findings and none show the same symbol";
}

// The status line shows at most eight lines; the rest is cut off.
TEST_F(PublishSheetTest, TheStatusLineStopsAfterEightLines)
{
    const QtWarningGuard warnings;
    Window window(server->connection(remoteFolder), files, QString());
    PublishSheet* sheet = window.open();
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(prepared(*sheet));
    const int line = sheet->statusLabel()->fontMetrics().lineSpacing();
    QStringList lines;
    for (int number = 1; number <= 12; ++number)
        lines << "Line " + QString::number(number);
    // The status sits in the sheet's scrolling part, laid out when its layout requests arrive.
    const auto settle = [] {
        for (int round = 0; round < 4; ++round)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    };
    sheet->session().setStatus(lines.mid(0, 3).join(u'\n'));
    settle();
    // Three lines have to take less room than four, so the label grows with its text and is not
    // simply eight lines high from the start.
    EXPECT_LT(sheet->statusLabel()->height(), 4 * line);
    sheet->session().setStatus(lines.join(u'\n'));
    settle();
    EXPECT_EQ(sheet->statusLabel()->height(), 8 * line);
    // The limit applies to the height only; the label keeps all twelve lines as its text.
    EXPECT_EQ(sheet->statusLabel()->text(), lines.join(u'\n'));
}

// "Load Saved Password" puts what the keyring holds in the field, also nothing at all.
TEST_F(PublishSheetTest, LoadingASavedPasswordReplacesWhatWasTyped)
{
    const QtWarningGuard warnings;
    struct Case
    {
        QString saved;
        QString status;
    };
    // The second case matters most: an empty answer from the keyring also replaces "typed", in the
    // field and in the session, so no password is left that the user might take for the saved one.
    for (const Case& c : {Case{"kept", "Saved password loaded."}, Case{"", "No saved password found."}}) {
        Window window(server->connection(remoteFolder), files, c.saved);
        PublishSheet* sheet = window.open();
        ASSERT_NE(sheet, nullptr);
        ASSERT_TRUE(prepared(*sheet));
        QTest::keyClicks(sheet->passwordField(), "typed");
        QTest::mouseClick(sheet->loadPasswordButton(), Qt::LeftButton);
        EXPECT_EQ(sheet->statusLabel()->text(), c.status);
        EXPECT_EQ(sheet->passwordField()->text(), c.saved);
        EXPECT_EQ(sheet->session().state().password, c.saved);
    }
}

// A keyring that fails: its text in the status line, and nothing else changes.
TEST_F(PublishSheetTest, LoadingASavedPasswordThatFailsOnlySaysWhy)
{
    const QtWarningGuard warnings;
    Window window(server->connection(remoteFolder), files, QString());
    // Set before the sheet is opened, so that its session is made with the failing keyring.
    window.useKeyring(
        [](const QString&) -> QString { throw PublishingKeychain::failure(4, "Locked"); });
    PublishSheet* sheet = window.open();
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(prepared(*sheet));
    QTest::keyClicks(sheet->passwordField(), "typed");
    // A copy of the whole state, to compare with after the click. The later one is only a
    // reference, as nothing changes while it is read.
    const PublishState before = sheet->session().state();
    const Controls controls = controlsOf(*sheet);

    QTest::mouseClick(sheet->loadPasswordButton(), Qt::LeftButton);
    EXPECT_EQ(sheet->statusLabel()->text(), "The system keyring is locked or refused access.");
    const PublishState& after = sheet->session().state();
    EXPECT_EQ(after.status, "The system keyring is locked or refused access.");
    EXPECT_EQ(sheet->passwordField()->text(), "typed");
    EXPECT_EQ(after.password, "typed");
    EXPECT_EQ(after.folder, before.folder);
    EXPECT_EQ(after.files, before.files);
    EXPECT_EQ(after.uploadAll, before.uploadAll);
    EXPECT_EQ(after.backupBeforeUpload, before.backupBeforeUpload);
    EXPECT_EQ(after.selectedBackupID, before.selectedBackupID);
    EXPECT_EQ(controlsOf(*sheet), controls);
    EXPECT_EQ(sheet->fileList()->model()->rowCount(), files->size());
}

// The renderer's export, published, then one word changed: only that page goes up
// again, after the backup has fetched the copy it replaces.
TEST_F(PublishSheetTest, ChangingOneWordUploadsOnlyItsPage)
{
    const QtWarningGuard warnings;
    const test::SampleEditorSite sample;
    // No staged files, so the pages come from the exporter in the tools. The sample site is used
    // because its text is known and can be changed by a word.
    Window window(server->connection(remoteFolder), nullptr, QString(), sample.site);
    ASSERT_NO_FATAL_FAILURE(publishOnce(window));
    ASSERT_FALSE(server->commands("STOR").isEmpty());

    // A copy: the change to its text reaches the document only with edit(), as one change.
    Website changed = window.harness.site();
    Component& text = changed.pages[0].sections[0].components[1];
    // Fatal so that a change in the sample site is noticed here, before a different component is
    // overwritten.
    ASSERT_EQ(text.content, "Some words");
    text.content = QStringLiteral("Some sentences");
    window.harness.document.edit(changed);
    // The log still holds the first publish, which uploaded index.html as well. Emptied, it shows
    // the second run alone.
    server->clearLog();
    ASSERT_NO_FATAL_FAILURE(publishOnce(window));

    const QStringList log = server->log();
    EXPECT_EQ(server->commands("STOR"), QStringList{"STOR index.html"}) << log.join(u'\n').toStdString();
    EXPECT_LT(log.indexOf("RETR index.html"), log.indexOf("STOR index.html"))
        << log.join(u'\n').toStdString();
    QFile page(remote() + "/index.html");
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    EXPECT_TRUE(page.readAll().contains("Some sentences"));
}

// The picker follows what the backup manager moved to the trash.
TEST_F(PublishSheetTest, ThePickerForgetsBackupsMovedToTheTrash)
{
    const QtWarningGuard warnings;
    const PublishingConnection connection = server->connection(remoteFolder);
    const QDateTime base(QDate(2026, 2, 2), QTime(8, 0), Qt::UTC);
    // Stored on disk before the window opens, so the sheet finds both when it prepares. The times
    // set the order, with the newer one first in the picker.
    const PublishBackup older =
        test::storeBackup(connection, connection, base, {{"index.html", 10, QString(64, u'a')}});
    const PublishBackup newer =
        test::storeBackup(connection, connection, base.addSecs(60), {{"index.html", 12, QString(64, u'b')}});
    Window window(connection, files, QString());
    PublishSheet* sheet = window.open();
    ASSERT_NE(sheet, nullptr);
    EXPECT_FALSE(sheet->manageBackupsButton()->isEnabled());
    ASSERT_TRUE(prepared(*sheet));
    // The prompt and the two backups.
    ASSERT_EQ(sheet->backupPicker()->count(), 3);
    EXPECT_EQ(sheet->manageBackupsButton()->toolTip(),
              "View backup sizes, reveal backups in the file manager, or move older backups to Trash");

    // The chosen backup goes: the choice goes with it.
    QTest::keyClick(sheet->backupPicker(), Qt::Key_Down);
    ASSERT_EQ(sheet->session().state().selectedBackupID, newer.id);
    ASSERT_NO_FATAL_FAILURE(trashInManager(*sheet, newer.id));
    EXPECT_EQ(sheet->backupPicker()->count(), 2);
    EXPECT_EQ(sheet->session().state().selectedBackupID, std::nullopt);
    // Back at the prompt. Staying at the same index would have put the older backup in the place
    // of the trashed one and offered to restore something that the user had not chosen.
    EXPECT_EQ(sheet->backupPicker()->currentIndex(), 0);
    EXPECT_FALSE(sheet->reviewRestoreButton()->isEnabled());
    EXPECT_TRUE(sheet->backupPicker()->isVisibleTo(sheet));

    // The last one goes: no picker.
    ASSERT_NO_FATAL_FAILURE(trashInManager(*sheet, older.id));
    EXPECT_TRUE(sheet->session().state().backups.isEmpty());
    EXPECT_FALSE(sheet->backupPicker()->isVisibleTo(sheet));
    EXPECT_EQ(window.harness.content->sheets()->openSheets().size(), 1);

    // The window goes while the manager asks its question: everything goes with it.
    const PublishBackup last = test::storeBackup(connection, connection, base, {});
    QTest::mouseClick(sheet->manageBackupsButton(), Qt::LeftButton);
    QPointer<BackupManagerSheet> manager = sheet->backupManagerSheet();
    ASSERT_TRUE(manager);
    QListWidget* list = manager->backupList();
    ASSERT_EQ(list->count(), 1);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
    QTest::mouseClick(manager->trashButton(), Qt::LeftButton);
    QPointer<QMessageBox> alert = manager->trashAlert();
    ASSERT_TRUE(alert);
    // The manager and its question are both open at this point. Destroying the content has to take
    // them along, without one of them being deleted twice or left behind.
    window.harness.content.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(manager);
    EXPECT_FALSE(alert);
    // The question was not answered, so the backup must still be in its place.
    EXPECT_TRUE(QFileInfo::exists(PublishBackups::root(connection) + u'/' + last.folderName()));
}

// A new website from setup to restore through the toolbar, with the throwaway keyring:
// the connection tested and kept, everything published, one changed page published
// alone, the newest backup restored and one backup moved to the trash. The password
// reaches the keyring and nowhere else.
TEST_F(PublishSheetTest, WithKeyringFromSetupToRestore)
{
    // Asked before anything is built: without a running secret service the test is skipped instead
    // of reaching for a keyring that is not there.
    if (!secretServiceRunning())
        GTEST_SKIP() << "needs the throwaway keyring of with-secret-service";
    const QtWarningGuard warnings;
    // Installed before the window is made, so that messages from the setup onwards are among those
    // searched for the password at the end.
    const QtMessageCapture captured;
    const QString password = PublishServerPeer::password();
    const test::SampleEditorSite sample;
    EditorWindowHarness harness(sample.site);
    EditorToolbar toolbar(*harness.view);
    harness.view->setPublishingTools(trustingTools());
    harness.view->contentShown();
    QStringList statuses;
    QSet<QString> stagedFolders;
    // The sheet that is open now, or null when there is none; used both to fetch a sheet and to
    // see that one has gone.
    auto sheetOpened = [&]() -> QDialog* { return harness.content->sheets()->openSheets().value(0); };

    // Setup: explicit FTPS, the default choice; tested, kept with the site and the keyring.
    toolbar.publishingSetupAction()->trigger();
    QPointer<PublishingSetupSheet> setup = qobject_cast<PublishingSetupSheet*>(sheetOpened());
    ASSERT_TRUE(setup);
    ASSERT_EQ(setup->protocolPicker()->currentData().toString(), "ftps");
    const PublishingConnection expected = server->connection(remoteFolder);
    const std::pair<QLineEdit*, QString> typed[] = {
        {setup->hostField(), expected.host},         {setup->portField(), QString::number(expected.port)},
        {setup->usernameField(), expected.username}, {setup->remoteFolderField(), expected.remoteFolder},
        {setup->passwordField(), password},
    };
    for (const auto& [field, text] : typed) {
        // A field may come with a value of its own, and typed keys would be added to it.
        field->clear();
        QTest::keyClicks(field, text);
    }
    clickSwitch(setup->rememberSwitch());
    ASSERT_TRUE(setup->model().rememberPassword());
    QTest::mouseClick(setup->testButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !setup->model().isRunning(); }));
    EXPECT_EQ(setup->statusLabel()->text(),
              "Connection successful. Login and remote-folder access verified. No files uploaded. "
              "Settings saved with the site.");
    ASSERT_EQ(harness.site().publishingConnection, expected);
    EXPECT_EQ(PublishingKeychain::password(credentialAccount(expected)), password);
    // One undo takes the whole connection away and leaves nothing more to undo, so the fields were
    // not stored one by one. The redo brings it back for the steps that follow.
    harness.document.undo();
    EXPECT_FALSE(harness.site().publishingConnection.has_value());
    EXPECT_FALSE(harness.document.history().canUndo()) << "the connection is one undo step";
    harness.document.redo();
    const QTemporaryDir packages;
    const QString package = packages.filePath("Site.tovalen");
    test::writePackage(harness.site(), package);
    QFile saved(package + u'/' + WebsiteArchive::jsonName);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray json = saved.readAll();
    // The host being there shows that the connection was written to the package, which gives the
    // missing password in the next check its meaning.
    EXPECT_TRUE(json.contains(expected.host.toUtf8()));
    EXPECT_FALSE(json.contains(password.toUtf8()));
    QTest::mouseClick(setup->closeButton(), Qt::LeftButton);
    ASSERT_EQ(sheetOpened(), nullptr);

    // Publish everything, past the findings.
    toolbar.publishWebsiteAction()->trigger();
    QPointer<PublishSheet> sheet = qobject_cast<PublishSheet*>(sheetOpened());
    ASSERT_TRUE(sheet);
    ASSERT_FALSE(reviewIssues(harness.site()).isEmpty());
    ASSERT_NO_FATAL_FAILURE(publishAndWait(*sheet, statuses, stagedFolders));
    const QList<PublishFile> staged = sheet->session().state().files;
    EXPECT_GT(staged.size(), 1);
    // Lists what is on the server's disk in the same form as the staged files, so one comparison
    // covers the paths and the recorded values of all of them.
    EXPECT_EQ(PublishPlan::files(remote()), staged);
    EXPECT_EQ(sheet->fileList()->model()->rowCount(), 0);
    EXPECT_FALSE(sheet->publishButton()->isEnabled());
    const QByteArray firstPage = PublishFiles::read(remote() + "/index.html");
    QTest::mouseClick(sheet->closeButton(), Qt::LeftButton);

    // One changed word: one upload, after the backup has fetched what it replaces.
    Website changed = harness.site();
    changed.pages[0].sections[0].components[1].content = QStringLiteral("Some sentences");
    harness.document.edit(changed);
    server->clearLog();
    toolbar.publishWebsiteAction()->trigger();
    // The pointer is reused: the first sheet is closed, and the toolbar has opened a new one with
    // its own session.
    sheet = qobject_cast<PublishSheet*>(sheetOpened());
    ASSERT_TRUE(sheet);
    ASSERT_NO_FATAL_FAILURE(publishAndWait(*sheet, statuses, stagedFolders));
    const QStringList log = server->log();
    EXPECT_EQ(server->commands("STOR"), QStringList{"STOR index.html"}) << log.join(u'\n').toStdString();
    EXPECT_LT(log.indexOf("RETR index.html"), log.indexOf("STOR index.html"));
    EXPECT_NE(PublishFiles::read(remote() + "/index.html"), firstPage);

    // The newest backup holds the first page: restoring it asks nothing.
    ASSERT_EQ(sheet->backupPicker()->count(), 3);
    QTest::keyClick(sheet->backupPicker(), Qt::Key_Down);
    QTest::mouseClick(sheet->reviewRestoreButton(), Qt::LeftButton);
    ASSERT_TRUE(prepared(*sheet));
    ASSERT_TRUE(sheet->session().state().restoring) << sheet->statusLabel()->text().toStdString();
    // No password is typed here: publishAndWait() loaded it into this same sheet, and the restore
    // goes on using it.
    QTest::mouseClick(sheet->publishButton(), Qt::LeftButton);
    EXPECT_EQ(sheet->confirmationAlert(), nullptr);
    ASSERT_TRUE(waitUntil([&] { return !sheet->session().state().isBusy(); }));
    EXPECT_TRUE(sheet->session().state().status.startsWith("Restored "))
        << sheet->statusLabel()->text().toStdString();
    EXPECT_EQ(PublishFiles::read(remote() + "/index.html"), firstPage);

    // One backup to the trash; the picker follows.
    const int listed = sheet->backupPicker()->count();
    ASSERT_FALSE(sheet->session().state().backups.isEmpty());
    ASSERT_NO_FATAL_FAILURE(trashInManager(*sheet, sheet->session().state().backups.first().id));
    EXPECT_EQ(sheet->backupPicker()->count(), listed - 1);

    QTest::mouseClick(sheet->closeButton(), Qt::LeftButton);
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->passwordField()->text(), "");
    // The setup sheet was closed long ago and may be deleted by now, in which case nothing is left
    // that could hold the password.
    EXPECT_EQ(setup ? setup->passwordField()->text() : QString(), "");
    EXPECT_FALSE(stagedFolders.isEmpty());
    // All the folders that the two publishing sheets showed during their runs, and not only the
    // last one.
    for (const QString& folder : stagedFolders)
        EXPECT_FALSE(QFileInfo::exists(folder)) << folder.toStdString();
    EXPECT_NO_THROW(PublishHistory::lock(expected));

    // The password reached no message, setting or status.
    for (const QString& message : QtMessageCapture::messages())
        EXPECT_FALSE(message.contains(password)) << message.toStdString();
    QSettings settings;
    for (const QString& key : settings.allKeys())
        EXPECT_FALSE(settings.value(key).toString().contains(password)) << key.toStdString();
    // Makes sure that statuses were recorded at all; the loop below would pass without checking
    // anything on an empty list.
    EXPECT_FALSE(statuses.isEmpty());
    for (const QString& status : statuses)
        EXPECT_FALSE(status.contains(password)) << status.toStdString();
}

namespace {

// How a run is cut short without its own "Cancel Upload".
enum class Interruption
{
    // Both ways end with the window being destroyed. With Quitting the application's event loop
    // ends first, so the session is closed before the window goes.
    ClosingTheWindow,
    Quitting,
};

// Gives the two runs readable names in the test's output in place of the indexes 0 and 1. Such
// names must be unique and made of letters, digits or underscores. A third value in the enum would
// need its own branch here, as anything else is called "Quitting".
std::string interruptionName(const ::testing::TestParamInfo<Interruption>& info)
{
    return info.param == Interruption::ClosingTheWindow ? "ClosingTheWindow" : "Quitting";
}

// Editor windows over a saved package, their publish sheets opened through the toolbar.
class InterruptedPublishTest : public PublishSheetTest, public ::testing::WithParamInterface<Interruption>
{
protected:
    void SetUp() override
    {
        // The base class goes first, as its setup provides the server. The map is then replaced
        // through the pointer, so whatever shares it sees the new files.
        PublishSheetTest::SetUp();
        // Two small files go up before the third, slow one; the pages come last.
        *files = StagedFiles{{"a.css", "a { color: red }"},
                             {"b.css", "b { color: blue }"},
                             {"big.bin", QByteArray(bigSize, 'b')},
                             {"about.html", "<h1>About</h1>"},
                             {"index.html", "<h1>Home</h1>"}};
    }

    // A window over the website read from the package, as opening the document makes it.
    std::unique_ptr<Window> openWindow(const QString& package)
    {
        // Read anew from disk for each window, so nothing from the first window's document can
        // reach the second. A package without a connection gives null, which the test asserts
        // against.
        const Website site = WebsiteArchive::read(*WebsiteArchive::readTree(package));
        if (!site.publishingConnection)
            return nullptr;
        return std::make_unique<Window>(*site.publishingConnection, files, QString(), site);
    }

    // The list's paths, in order, one space apart.
    static std::string listedPaths(const PublishSheet& sheet)
    {
        QStringList paths;
        const QAbstractItemModel* model = sheet.fileList()->model();
        // The session's own order is what is checked: sorted by name, about.html would come
        // second, but the pages are listed after the files that they use.
        for (int row = 0; row < model->rowCount(); ++row)
            paths << model->index(row, 0).data().toString();
        return paths.join(u' ').toStdString();
    }

    // Leaves the caller's pointer empty. For Quitting the event loop runs and ends first, as in
    // QuittingMidUploadClosesTheSession, and then both ways destroy the window and send the
    // deferred deletions, so the checks that follow are the same for both.
    static void interrupt(Interruption how, std::unique_ptr<Window>& window)
    {
        if (how == Interruption::Quitting) {
            QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
            QCoreApplication::exec();
        }
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // At 4 KiB/s the slow listener keeps this file going for seconds: long enough to
    // interrupt it, short enough to finish it afterwards.
    static constexpr qsizetype bigSize = 24 * 1024;

    // A temporary folder for the test's package, removed with the fixture; both windows read the
    // same package from it.
    QTemporaryDir packages;
};

} // namespace

// Files confirmed uploaded before the interruption are not sent again; the one cut
// short and those never reached are listed by the reopened document and finished.
TEST_P(InterruptedPublishTest, ReopeningTheDocumentFinishesWhatWasLeft)
{
    const QtWarningGuard warnings;
    const PublishingConnection connection = server->connection(remoteFolder, QStringLiteral("slow"));
    Website site = test::sampleSite();
    site.publishingConnection = connection;
    const QString package = packages.filePath("Site.tovalen");
    test::writePackage(site, package);

    std::unique_ptr<Window> window = openWindow(package);
    ASSERT_TRUE(window);
    QPointer<PublishSheet> sheet = window->open();
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(prepared(*sheet));
    ASSERT_EQ(listedPaths(*sheet), "a.css b.css big.bin about.html index.html");
    const QString staged = sheet->session().state().folder.value_or(QString());
    ASSERT_FALSE(staged.isEmpty());
    enterPasswordAndPublish(*sheet);
    // The exact status marks the moment: with file 3 of 5 under way, a.css and b.css are finished,
    // big.bin is being sent and the two pages have not begun. The process count adds that a curl
    // child is really there to interrupt.
    ASSERT_TRUE(waitUntil([&] {
        return sheet->session().state().status == "Uploading 3 of 5: big.bin" && curlChildren() > 0;
    }));

    ASSERT_NO_FATAL_FAILURE(interrupt(GetParam(), window));
    EXPECT_FALSE(sheet);
    EXPECT_EQ(curlChildren(), 0);
    EXPECT_FALSE(QFileInfo::exists(staged));
    EXPECT_NO_THROW(PublishHistory::lock(connection));
    // Checks that the test met its moment. Had the file arrived whole, the list in the second
    // window would prove nothing about interrupted files.
    ASSERT_LT(QFileInfo(remote() + "/big.bin").size(), bigSize) << "the upload was not interrupted";
    EXPECT_FALSE(QFileInfo::exists(remote() + "/about.html"));

    window = openWindow(package);
    ASSERT_TRUE(window);
    sheet = window->open();
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(prepared(*sheet));
    // The two finished files are missing from the list although the first window and its session
    // are gone, so each confirmed upload was recorded outside of them before the run was cut
    // short. The partly sent file is listed again as a whole.
    EXPECT_EQ(listedPaths(*sheet), "big.bin about.html index.html");
    server->clearLog();
    enterPasswordAndPublish(*sheet);
    // More time than usual, because the three files still go through the slow listener: big.bin
    // alone takes about 6 seconds, and logins and the backup come on top.
    ASSERT_TRUE(waitUntil([&] { return !sheet->session().state().isBusy(); }, std::chrono::seconds(60)));
    EXPECT_EQ(sheet->session().state().status.toStdString(),
              "Published 3 files successfully. No remote files were deleted.");
    EXPECT_EQ(server->commands("STOR").join(u',').toStdString(),
              "STOR big.bin,STOR about.html,STOR index.html");
    // The folder on the server now equals the full staged list, with the two files from the first
    // run and the three from the second, and big.bin complete.
    EXPECT_EQ(PublishPlan::files(remote()), sheet->session().state().files);
    EXPECT_EQ(listedPaths(*sheet), "");
    QTest::mouseClick(sheet->closeButton(), Qt::LeftButton);
    EXPECT_TRUE(window->harness.content->sheets()->openSheets().isEmpty());
}

// The prefix is left empty, so the runs are named after the fixture and the test alone, ending in
// "/ClosingTheWindow" and "/Quitting".
INSTANTIATE_TEST_SUITE_P(, InterruptedPublishTest,
                         ::testing::Values(Interruption::ClosingTheWindow, Interruption::Quitting),
                         interruptionName);
