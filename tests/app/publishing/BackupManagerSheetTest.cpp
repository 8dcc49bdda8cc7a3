// The backup manager on real widgets, over backups made on disk as a publish run makes them.
#include "publishing/BackupManagerSheet.h"
#include "../../kit/publish/ExampleConnection.h"
#include "FakeOpener.h"
#include "StoredBackup.h"
#include "WaitUntil.h"
#include "WidgetTestSupport.h"
#include "common/FileWriting.h"
#include "publish/PublishBackups.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest/QTest>

using namespace tovalen;
using test::QtWarningGuard;
using test::waitUntil;

namespace {

// Works on real folders: stored() writes backups below the connection's root, openSheet() shows
// them over the window, and the tests click and then look at the disk, the labels and the recorded
// calls. The connection is named after the running test, so backups of one test do not show up in
// another's list.
class BackupManagerSheetTest : public ::testing::Test
{
protected:
    // A destination of its own for each test: the process keeps one data folder.
    const PublishingConnection connection =
        test::ftps(QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                   ".example.com");
    // A fixed moment in UTC, so backups differ only by the seconds a test adds.
    const QDateTime base{QDate(2026, 5, 4), QTime(10, 20, 30), Qt::UTC};
    QStringList opened;
    QStringList revealed;
    QWidget window;

    void SetUp() override
    {
        window.resize(800, 700);
        window.show();
    }

    // The two files add up to 2000 bytes. The sheet counts in thousands, so one such backup reads
    // "2 KB" and two read "4 KB".
    PublishBackup stored(const QDateTime& createdAt)
    {
        return test::storeBackup(
            connection, connection, createdAt,
            {{"index.html", 1500, QString(64, u'a')}, {"site.css", 500, QString(64, u'b')}});
    }

    // The sheet as the publish sheet opens it, over a window, with a recording desktop.
    QPointer<BackupManagerSheet> openSheet()
    {
        // Both replacements return true, so the sheet takes the request as fulfilled and shows no
        // error, and no file manager starts.
        PublishingTools tools;
        tools.openFolder = [this](const QString& folder) {
            opened << folder;
            return true;
        };
        tools.revealItem = [this](const QString& item) {
            revealed << item;
            return true;
        };
        auto* sheet = new BackupManagerSheet(connection, tools, &window);
        // Closing the sheet deletes it, which turns the QPointer null. The deletion comes through
        // the event loop, so tests wait for it instead of checking at once.
        sheet->setAttribute(Qt::WA_DeleteOnClose);
        // open() returns immediately, where exec() would block the test until the sheet was
        // closed.
        sheet->open();
        return sheet;
    }

    QString folderOf(const PublishBackup& backup) const
    {
        return PublishBackups::root(connection) + u'/' + backup.folderName();
    }

    // The desktop's trash keeps its items below "Trash/files". The path assumes that the backup's
    // folder keeps its name when it is moved there.
    static QString trashed(const PublishBackup& backup)
    {
        return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Trash/files/" +
               backup.folderName();
    }

    static void choose(BackupManagerSheet& sheet, int row)
    {
        // visualItemRect gives positions within the viewport, so the click goes to the viewport
        // and not to the list, whose frame would shift it. The row must exist and be in view.
        QListWidget* list = sheet.backupList();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(row)).center());
    }

    // Compares the whole text, so a label with a mnemonic "&" in it would not be found; the result
    // is then null.
    static QAbstractButton* buttonOf(QMessageBox& alert, const QString& text)
    {
        for (QAbstractButton* button : alert.buttons())
            if (button->text() == text)
                return button;
        return nullptr;
    }

    // The texts come in the order the labels were added to the row: date, number of files, size.
    static QStringList rowTexts(const BackupManagerSheet& sheet, int row)
    {
        QStringList texts;
        QWidget* shown = sheet.backupList()->itemWidget(sheet.backupList()->item(row));
        for (const QLabel* label : shown->findChildren<QLabel*>())
            texts << label->text();
        return texts;
    }
};

} // namespace

TEST_F(BackupManagerSheetTest, WithoutBackupsItSaysSoAndOpensTheDestinationsFolderMadeFirst)
{
    const QtWarningGuard warnings;
    const QString root = PublishBackups::root(connection);
    // Clears what an earlier run may have left. For a folder that does not exist removeRecursively
    // also returns true, so the first run passes as well.
    ASSERT_TRUE(QDir(root).removeRecursively());
    QPointer<BackupManagerSheet> sheet = openSheet();
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    EXPECT_EQ(sheet->captionLabel()->text(), "0 backups \u00B7 0 bytes of website files");
    EXPECT_EQ(sheet->backupList()->count(), 0);
    EXPECT_EQ(sheet->backupList()->height(), 260);
    // isVisibleTo asks whether the label would show along with the sheet, so the answer does not
    // depend on the window system having put the sheet on screen yet.
    EXPECT_TRUE(sheet->emptyNotice()->isVisibleTo(sheet));
    EXPECT_FALSE(sheet->errorLabel()->isVisibleTo(sheet));
    EXPECT_FALSE(sheet->trashButton()->isEnabled());
    EXPECT_TRUE(sheet->showButton()->isEnabled());

    // Removed once more after the sheet has opened, so the folder found below can only have been
    // made by the click. With no backup chosen, the click opens the destination's folder and
    // reveals nothing.
    ASSERT_TRUE(QDir(root).removeRecursively());
    QTest::mouseClick(sheet->showButton(), Qt::LeftButton);
    EXPECT_EQ(opened, QStringList{root});
    EXPECT_TRUE(QFileInfo(root).isDir());
    EXPECT_TRUE(revealed.isEmpty());
    QTest::mouseClick(sheet->doneButton(), Qt::LeftButton);
    EXPECT_TRUE(waitUntil([&] { return !sheet; }));
}

TEST_F(BackupManagerSheetTest, MovesTheChosenBackupToTheTrashOnlyWhenConfirmed)
{
    const QtWarningGuard warnings;
    // The backups are an hour apart and stored oldest first, while the sheet lists the newest
    // first: row 0 is the newer one and row 1 the older.
    const PublishBackup older = stored(base);
    const PublishBackup newer = stored(base.addSecs(3600));
    QPointer<BackupManagerSheet> sheet = openSheet();
    ASSERT_EQ(sheet->backupList()->count(), 2);
    EXPECT_EQ(sheet->captionLabel()->text(), "2 backups \u00B7 4 KB of website files");
    EXPECT_FALSE(sheet->emptyNotice()->isVisibleTo(sheet));
    EXPECT_EQ(rowTexts(*sheet, 0), QStringList({BackupManager::dateText(newer), "2 files", "2 KB"}));
    // The sizes' digits are all of one width, whichever fonts the desktop has; the date keeps
    // the ordinary label font.
    const QList<QLabel*> rowLabels =
        sheet->backupList()->itemWidget(sheet->backupList()->item(0))->findChildren<QLabel*>();
    ASSERT_EQ(rowLabels.size(), 3);
    const QFontMetricsF sizeDigits(rowLabels.last()->font());
    for (const QChar digit : QStringView(u"123456789"))
        EXPECT_EQ(sizeDigits.horizontalAdvance(digit), sizeDigits.horizontalAdvance(u'0'))
            << digit.toLatin1();
    EXPECT_EQ(rowLabels.first()->font(), QApplication::font(rowLabels.first()));
    EXPECT_FALSE(sheet->trashButton()->isEnabled());

    choose(*sheet, 1);
    EXPECT_EQ(sheet->manager().selection(), older.id);
    ASSERT_TRUE(sheet->trashButton()->isEnabled());
    // With a backup chosen the same button reveals that backup's folder instead of opening the
    // destination's.
    QTest::mouseClick(sheet->showButton(), Qt::LeftButton);
    EXPECT_EQ(revealed, QStringList{folderOf(older)});
    EXPECT_TRUE(opened.isEmpty());

    // "Cancel", the default, changes nothing.
    QTest::mouseClick(sheet->trashButton(), Qt::LeftButton);
    // The question does not block, so the click has returned and the box can be fetched from the
    // sheet. It is deleted once answered, hence the QPointer.
    QPointer<QMessageBox> alert = sheet->trashAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->windowModality(), Qt::WindowModal);
    EXPECT_EQ(alert->text(), "Move this backup to Trash?");
    EXPECT_EQ(alert->informativeText(), BackupManager::trashQuestion(older));
    ASSERT_NE(alert->defaultButton(), nullptr);
    EXPECT_EQ(alert->defaultButton()->text(), "Cancel");
    QTest::mouseClick(buttonOf(*alert, "Cancel"), Qt::LeftButton);
    EXPECT_TRUE(waitUntil([&] { return !alert; }));
    EXPECT_TRUE(QFileInfo::exists(folderOf(older)));
    EXPECT_EQ(sheet->backupList()->count(), 2);
    // The choice survives "Cancel", so the next click on the trash button asks about the same
    // backup without choosing again.
    EXPECT_EQ(sheet->manager().selection(), older.id);

    QTest::mouseClick(sheet->trashButton(), Qt::LeftButton);
    // The first box is gone by now, so the pointer must be fetched anew.
    alert = sheet->trashAlert();
    ASSERT_TRUE(alert);
    QTest::mouseClick(buttonOf(*alert, "Move to Trash"), Qt::LeftButton);
    // Checked without waiting: the move is finished by the time the click returns. Finding
    // backup.json in the trash then shows that the folder arrived there with its content.
    EXPECT_FALSE(QFileInfo::exists(folderOf(older)));
    EXPECT_TRUE(QFileInfo(trashed(older) + "/backup.json").isFile());
    ASSERT_EQ(sheet->backupList()->count(), 1);
    EXPECT_EQ(sheet->backupList()->item(0)->data(Qt::UserRole).toUuid(), newer.id);
    EXPECT_TRUE(sheet->backupList()->selectedItems().isEmpty());
    // The choice does not pass on to the remaining row, so a second click on the trash button
    // cannot take the newer backup unasked.
    EXPECT_EQ(sheet->manager().selection(), std::nullopt);
    EXPECT_FALSE(sheet->trashButton()->isEnabled());
    EXPECT_FALSE(sheet->errorLabel()->isVisibleTo(sheet));
    EXPECT_EQ(sheet->captionLabel()->text(), "1 backup \u00B7 2 KB of website files");

    // A backup that went meanwhile: the failure in red, the list as it was.
    choose(*sheet, 0);
    // The folder disappears behind the sheet's back while its row is still listed and chosen, so
    // the question appears as usual and only the move itself fails.
    ASSERT_TRUE(QDir(folderOf(newer)).removeRecursively());
    QTest::mouseClick(sheet->trashButton(), Qt::LeftButton);
    alert = sheet->trashAlert();
    ASSERT_TRUE(alert);
    QTest::mouseClick(buttonOf(*alert, "Move to Trash"), Qt::LeftButton);
    EXPECT_TRUE(sheet->errorLabel()->isVisibleTo(sheet));
    EXPECT_TRUE(sheet->errorLabel()->text().startsWith("Could not move backup to Trash: "));
    // The message ends in a reason that may contain file names; as plain text, characters such as
    // "<" are shown as they are and not read as markup.
    EXPECT_EQ(sheet->errorLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(sheet->backupList()->count(), 1);
}

// Return presses "Done", the only default button; in the question it means "Cancel".
TEST_F(BackupManagerSheetTest, ReturnMeansDoneAndInTheQuestionCancel)
{
    const QtWarningGuard warnings;
    const PublishBackup backup = stored(base);
    QPointer<BackupManagerSheet> sheet = openSheet();
    // Keys are only sent once the window is on screen, as focus and default buttons depend on it.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
    choose(*sheet, 0);
    // A QPushButton in a dialog is an auto-default button unless told otherwise, and would take
    // over Return when it gets the focus. For all but "Done" both properties must therefore be
    // off.
    for (QPushButton* button : sheet->findChildren<QPushButton*>())
        EXPECT_EQ(button->isDefault() || button->autoDefault(), button == sheet->doneButton())
            << button->text().toStdString();

    // Return presses the box's default button and Escape its escape button. Either way the box
    // goes, the backup stays on disk and the sheet underneath remains open for the next round.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        QTest::mouseClick(sheet->trashButton(), Qt::LeftButton);
        QPointer<QMessageBox> alert = sheet->trashAlert();
        ASSERT_TRUE(alert);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(alert));
        QTest::keyClick(alert, key);
        EXPECT_TRUE(waitUntil([&] { return !alert; }));
        EXPECT_TRUE(QFileInfo::exists(folderOf(backup)));
        ASSERT_TRUE(sheet);
    }

    // A backup is still chosen, so if Return did press this button, its folder would appear in the
    // revealed list.
    sheet->showButton()->setFocus();
    QTest::keyClick(sheet->showButton(), Qt::Key_Return);
    EXPECT_TRUE(revealed.isEmpty()) << "Return pressed \"Show in File Manager\"";
    sheet->backupList()->setFocus();
    QTest::keyClick(sheet->backupList(), Qt::Key_Return);
    EXPECT_TRUE(waitUntil([&] { return !sheet; }));
}

TEST_F(BackupManagerSheetTest, ThePictureHasTheSheetsShape)
{
    const QtWarningGuard warnings;
    // Three backups a day (86400 seconds) apart give a row to choose, row 1, and an unchosen one,
    // row 2, to compare it with.
    stored(base);
    stored(base.addSecs(86400));
    stored(base.addSecs(2 * 86400));
    QPointer<BackupManagerSheet> sheet = openSheet();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
    choose(*sheet, 1);
    const QImage picture = sheet->grab().toImage();
    // The picture is in device pixels and widget sizes are not: on a screen with ratio 2 it is
    // 1120 pixels wide, which gives the expected 560 after division.
    const qreal ratio = picture.devicePixelRatio();
    EXPECT_EQ(qRound(picture.width() / ratio), 560);
    const QRect list = sheet->backupList()->geometry();
    EXPECT_EQ(list.height(), 260);
    // The chosen row is highlighted, the others are not.
    const QRect chosen = sheet->backupList()->visualItemRect(sheet->backupList()->item(1));
    const QRect other = sheet->backupList()->visualItemRect(sheet->backupList()->item(2));
    // Row positions count from the viewport's corner, the picture from the sheet's. The offset is
    // added first and the sum is then scaled to device pixels.
    const QPoint offset = sheet->backupList()->viewport()->mapTo(sheet, QPoint(0, 0));
    const QColor highlight =
        picture.pixelColor((offset + QPoint(chosen.center().x(), chosen.top() + 2)) * ratio);
    const QColor plain = picture.pixelColor((offset + QPoint(other.center().x(), other.top() + 2)) * ratio);
    // Compares the two rows with each other and not with a fixed colour, so the check holds for
    // any palette in which a chosen row differs.
    EXPECT_NE(highlight, plain);
    if (const QByteArray path = qgetenv("TOVALEN_BACKUP_MANAGER_PICTURE"); !path.isEmpty())
        picture.save(QString::fromLocal8Bit(path));
}

// Qt's own move reports success when the home trash cannot be set up, and leaves
// the backup in "files/" under the current folder. Here the backup stays listed,
// the message says why, and the working folder stays untouched.
TEST_F(BackupManagerSheetTest, ATrashThatCannotBeSetUpLeavesTheBackupListedAndSaysSo)
{
    const QtWarningGuard warnings;
    const QString trash =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Trash");
    // An empty folder becomes the current one, so a stray "files/" would be found there. The
    // current folder belongs to the whole process, so the old one is put back at the end.
    QTemporaryDir workingFolder;
    const QString previousFolder = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(workingFolder.path()));
    // The first case blocks the trash folder itself; in the second that folder exists but its
    // "files" entry is a plain file.
    const std::vector<std::pair<const char*, QString>> spoiled{
        {"a plain file in the trash's place", trash},
        {"a plain file as its files folder", trash + QStringLiteral("/files")}};
    for (const auto& [name, plainFile] : spoiled) {
        SCOPED_TRACE(name);
        const PublishBackup backup = stored(base);
        // Both calls are needed: the first removes a trash that is a folder, the second one that
        // is a plain file, as the first round leaves it. Only then can mkpath create the folder
        // that the second round needs in its place.
        QDir(trash).removeRecursively();
        QFile::remove(trash);
        QDir().mkpath(QFileInfo(plainFile).path());
        writeFileAtomically(plainFile, "not a folder");

        QPointer<BackupManagerSheet> sheet = openSheet();
        choose(*sheet, 0);
        QTest::mouseClick(sheet->trashButton(), Qt::LeftButton);
        QPointer<QMessageBox> alert = sheet->trashAlert();
        ASSERT_TRUE(alert);
        QTest::mouseClick(buttonOf(*alert, "Move to Trash"), Qt::LeftButton);
        EXPECT_TRUE(sheet->errorLabel()->isVisibleTo(sheet));
        // The message names the entry that is in the way, so the expected path changes from round
        // to round: the trash itself, then its "files".
        EXPECT_EQ(sheet->errorLabel()->text(), "Could not move backup to Trash: The trash folder “" +
                                                   plainFile + "” cannot be used: it is not a folder.");
        EXPECT_EQ(sheet->backupList()->count(), 1);
        EXPECT_TRUE(QFileInfo(folderOf(backup) + "/backup.json").isFile());
        // Hidden entries count too; only "." and ".." are left out.
        EXPECT_TRUE(
            QDir(workingFolder.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
        sheet->close();
        EXPECT_TRUE(waitUntil([&] { return !sheet; }));
        // The next round stores a backup with the same time again. Without this removal the old
        // one would still be there and the list might not hold exactly one row.
        QDir(folderOf(backup)).removeRecursively();
    }
    QDir::setCurrent(previousFolder);
    // Takes away the plain file the last round left, so that later tests in this process can move
    // backups to the trash again.
    QFile::remove(trash + QStringLiteral("/files"));
    QFile::remove(trash);
}

// The desktop's opener fails (no file manager, no xdg-open handler): the sheet says so.
TEST_F(BackupManagerSheetTest, AnOpenerThatFailsIsReportedForFolderAndBackup)
{
    const QtWarningGuard warnings;
    QTemporaryDir scratch;
    const PublishBackup backup = stored(base);
    PublishingTools tools;
    // Unlike in openSheet(), openFolder and revealItem stay unset, so both requests go through
    // this opener.
    tools.opener = DesktopOpener(test::writeFakeOpener(scratch.path(), 3), false);
    QPointer<BackupManagerSheet> sheet = new BackupManagerSheet(connection, tools, &window);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->open();
    // The order matters: nothing is chosen in the first round, and once the second has chosen a
    // backup the sheet no longer falls back on the destination's folder.
    for (const bool chosen : {false, true}) {
        SCOPED_TRACE(chosen ? "a chosen backup" : "the destination's folder");
        if (chosen)
            choose(*sheet, 0);
        QTest::mouseClick(sheet->showButton(), Qt::LeftButton);
        EXPECT_TRUE(sheet->errorLabel()->isVisibleTo(sheet));
        EXPECT_EQ(sheet->errorLabel()->text(), "The backup folder could not be opened in the file manager.");
    }
    QFile opened(scratch.filePath("opened"));
    ASSERT_TRUE(opened.open(QIODevice::ReadOnly));
    // Both times the opener was asked for a folder: the destination's, then the one holding the backup.
    EXPECT_EQ(opened.readAll().count('\n'), 2);
    EXPECT_TRUE(QFileInfo::exists(folderOf(backup)));
    sheet->close();
}
