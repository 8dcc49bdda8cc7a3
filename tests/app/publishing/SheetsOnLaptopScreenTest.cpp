// The three publishing sheets with values far longer than a line, on the screen they
// appear on: registered a second time on a 1366×768 X screen (tests/CMakeLists.txt).
#include "WidgetTestSupport.h"
#include "StoredBackup.h"
#include "WaitUntil.h"
#include "common/Error.h"
#include "common/FileWriting.h"
#include "publish/ConnectionTestRun.h"
#include "publish/PublishingSetupModel.h"
#include "publish/PublishFiles.h"
#include "publish/PublishHistory.h"
#include "publish/PublishSession.h"
#include "publishing/BackupManagerSheet.h"
#include "publishing/MiddleElidedLabel.h"
#include "publishing/PublishSheet.h"
#include "publishing/PublishingSetupSheet.h"
#include "render/SiteCheck.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextDocument>
#include <QtTest/QTest>

using namespace tovalen;
using test::QtWarningGuard;
using test::waitUntil;

namespace {

// A host of 200 characters in labels a host may have, and a folder of 200.
PublishingConnection longConnection()
{
    // The parts add up to exactly 200 characters: 60 + 1 + 60 + 1 + 66 for the labels and dots,
    // plus 12 for ".example.com". The folder is 1 + 99 + 1 + 99. SetUp checks both sums, so
    // changing one part means adjusting another.
    PublishingConnection connection(QStringLiteral("ftps"));
    connection.host = QString(60, u'a') + u'.' + QString(60, u'b') + u'.' + QString(66, u'c') +
                      QStringLiteral(".example.com");
    connection.port = 21;
    connection.username = QStringLiteral("web");
    connection.remoteFolder = u'/' + QString(99, u'f') + u'/' + QString(99, u'g');
    connection.publicWebsiteURL = QStringLiteral("https://example.com/");
    return connection;
}

class SheetsOnLaptopScreenTest : public ::testing::Test
{
protected:
    // Parent of the sheets the tests create with new. A sheet normally deletes itself on close; if
    // a failed ASSERT leaves the test before that, the window's destructor deletes it as a child.
    QWidget window;

    void SetUp() override
    {
        ASSERT_EQ(longConnection().host.size(), 200);
        ASSERT_EQ(longConnection().remoteFolder.size(), 200);
        // The editor window fills the screen, as it would on a laptop.
        window.setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // The sheet lies inside the screen; its own buttons are in sight at once, and
    // those in its scrolling part come into sight inside it when scrolled to.
    static void expectInsideTheScreen(QDialog& sheet, int width)
    {
        // The available geometry leaves out space the desktop reserves, such as panels. The sheet
        // is compared by its frame geometry, which includes the title bar and borders, while the
        // width below is that of the content alone.
        const QRect screen = sheet.screen()->availableGeometry();
        EXPECT_EQ(sheet.width(), width);
        EXPECT_TRUE(screen.contains(sheet.frameGeometry()))
            << "sheet " << sheet.frameGeometry().width() << "x" << sheet.frameGeometry().height() << " at "
            << sheet.frameGeometry().x() << "," << sheet.frameGeometry().y() << " on a screen of "
            << screen.width() << "x" << screen.height();
        QScrollArea* area = sheet.findChild<QScrollArea*>();
        // A fatal failure here returns from this helper only; the calling test goes on to its next
        // line.
        ASSERT_NE(area, nullptr);
        int outside = 0;
        for (QPushButton* button : sheet.findChildren<QPushButton*>()) {
            // findChildren also returns hidden buttons, such as those that belong to another mode
            // of the sheet. They have no place on the screen to check.
            if (!button->isVisible())
                continue;
            const bool scrolling = area->isAncestorOf(button);
            // Scrolling moves the button, so this has to happen before its position is read below.
            // The margins of 0 ask for just enough scrolling to show the button itself.
            if (scrolling)
                area->ensureWidgetVisible(button, 0, 0);
            else
                ++outside;
            const QRect global(button->mapToGlobal(QPoint(0, 0)), button->size());
            EXPECT_TRUE(screen.contains(global)) << button->text().toStdString();
            // A button in the scrolling part is measured against the viewport. Measured against
            // the sheet, a button cut off by the viewport's edge could still pass, because its
            // rectangle may lie within the sheet.
            const QWidget* frame = scrolling ? area->viewport() : static_cast<QWidget*>(&sheet);
            const QRect shown(button->mapTo(frame, QPoint(0, 0)), button->size());
            EXPECT_TRUE(frame->rect().contains(shown)) << button->text().toStdString();
        }
        // At least two visible buttons must sit outside the scroll area. Without this the loop
        // would also pass for a sheet that shows no buttons or that scrolls all of them.
        EXPECT_GT(outside, 1) << "the sheet's own buttons";
        // The loop leaves the area wherever the last button needed it; back at the top, a picture
        // taken next shows the sheet as it opens.
        area->verticalScrollBar()->setValue(0);
    }

    static void save(QDialog& sheet, const char* name)
    {
        // Pictures are written only when the environment variable names a folder; an ordinary run
        // skips the grab.
        if (const QString folder = qEnvironmentVariable("TOVALEN_SHEET_PICTURES"); !folder.isEmpty())
            sheet.grab().save(folder + u'/' + QString::fromLatin1(name) + QStringLiteral(".png"));
    }

    static void expectElided(const MiddleElidedLabel& label, const QString& full)
    {
        EXPECT_EQ(label.fullText(), full);
        // The whole text is the tool tip, shown as written.
        QTextDocument toolTip;
        // Reading the tool tip as HTML and taking its plain text undoes any escaping, so the
        // comparison is with what a user reads. The check for rich text makes sure Qt would treat
        // the tool tip as HTML too, and not show the markup itself.
        toolTip.setHtml(label.toolTip());
        EXPECT_TRUE(Qt::mightBeRichText(label.toolTip()));
        EXPECT_EQ(toolTip.toPlainText(), full);
        EXPECT_TRUE(label.text().contains(u'\u2026')) << label.text().toStdString();
        // Having an ellipsis is not enough: the shortened text, measured in the label's own font,
        // must also fit the width the label was given.
        EXPECT_LE(label.fontMetrics().horizontalAdvance(label.text()), label.contentsRect().width());
        // Both ends stay readable.
        EXPECT_TRUE(label.text().startsWith(full.left(8)));
        EXPECT_TRUE(label.text().endsWith(full.right(8)));
    }
};

} // namespace

TEST_F(SheetsOnLaptopScreenTest, ThePublishSheetOnLaptopScreenShowsItsButtons)
{
    const QtWarningGuard warnings;
    const PublishingConnection connection = longConnection();
    // The last publish and the backup are stored before the sheet is created, so that it has both
    // a previous destination and an entry in the backup picker to show.
    PublishSummary::make(connection, {{"index.html", 10, QString(64, u'a')}}, QDateTime::currentDateTimeUtc())
        .save(PublishHistory::summaryURL(connection));
    const PublishBackup backup =
        test::storeBackup(connection, connection, QDateTime::currentDateTimeUtc(), {});
    Website site;
    site.publishingConnection = connection;
    PublishingTools tools;
    // Stands in for the real export: it writes page-0.html to page-29.html into the folder it is
    // given, so preparing has files to work with.
    tools.exporter = [](const Website&, const QString& folder, const ImageExportOptions&,
                        const CancellationToken&) {
        for (int file = 0; file < 30; ++file)
            writeFileAtomically(folder + QStringLiteral("/page-%1.html").arg(file), "<p>x</p>");
    };
    auto* sheet = new PublishSheet(site, {}, {}, tools, &window);
    sheet->showFindings(reviewIssues(site));
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
    // Preparing runs on after the sheet has opened. Measuring waits for its end, and the qWait(0)
    // after it runs one pass of the event loop so that pending layout work is done.
    ASSERT_TRUE(waitUntil([&] { return !sheet->session().state().preparing; }));
    QTest::qWait(0);
    expectInsideTheScreen(*sheet, 620);
    ASSERT_NE(sheet->lastPublishDestination(), nullptr);
    // The label is compared with its own full text, which proves the eliding and the tool tip but
    // not the content. The next check ties that text to the connection's folder.
    expectElided(*sheet->destinationLabel(), sheet->destinationLabel()->fullText());
    EXPECT_TRUE(sheet->destinationLabel()->fullText().endsWith(connection.remoteFolder));
    expectElided(*sheet->lastPublishDestination(), sheet->session().state().lastPublish->destination);
    save(*sheet, "publish-sheet");

    // In restore mode the sheet has more rows: still every button in sight.
    QTest::keyClick(sheet->backupPicker(), Qt::Key_Down);
    // One step down in the picker must land on the stored backup; otherwise the click below would
    // review something else.
    ASSERT_EQ(sheet->session().state().selectedBackupID, backup.id);
    QTest::mouseClick(sheet->reviewRestoreButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !sheet->session().state().preparing; }));
    ASSERT_TRUE(sheet->session().state().restoring) << sheet->statusLabel()->text().toStdString();
    QTest::qWait(0);
    expectInsideTheScreen(*sheet, 620);
    EXPECT_TRUE(sheet->returnButton()->isVisible());
    save(*sheet, "publish-sheet-restoring");
    sheet->close();
}

TEST_F(SheetsOnLaptopScreenTest, TheSetupSheetOnLaptopScreenShowsItsButtons)
{
    const QtWarningGuard warnings;
    // A test that fails with twelve long lines, as curl may leave them.
    QString failure;
    // Each line has 34 characters of message, 200 of host and a line break, so the status text
    // comes to 12 × 235 = 2820 characters.
    for (int line = 0; line < 12; ++line)
        failure += QStringLiteral("curl: (6) Could not resolve host: ") + longConnection().host + u'\n';
    PublishingTools tools;
    // The outer function only hands back the work; the error is thrown when the run carries that
    // work out. Both lambdas capture the text by value, so the work does not depend on the outer
    // one staying alive.
    tools.connectionTest = [failure](const PublishingConnection&, const QString&) -> ConnectionTestRun::Work {
        return [failure](const ConnectionTestRun::Trust&, const CancellationToken&) {
            throw Error(QStringLiteral("Tovalen.FTPS"), 6, failure);
        };
    };
    auto* sheet = new PublishingSetupSheet(longConnection(), {}, {}, tools, &window);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
    QTest::mouseClick(sheet->testButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !sheet->model().isRunning(); }));
    // The whole message must arrive unshortened, since the layout check below is only worth
    // something with the long text in place.
    ASSERT_EQ(sheet->model().status(), failure);
    QTest::qWait(0);
    expectInsideTheScreen(*sheet, 540);
    const QLineEdit* folder = sheet->remoteFolderField();
    EXPECT_EQ(folder->text(), longConnection().remoteFolder);
    // The field's right edge, mapped into the sheet, must lie left of the sheet's own edge: the
    // 200 characters may not push the field wider than the sheet.
    EXPECT_LT(folder->mapTo(sheet, QPoint(folder->width(), 0)).x(), sheet->width());
    save(*sheet, "setup-sheet");
    sheet->close();
}

TEST_F(SheetsOnLaptopScreenTest, TheBackupManagerOnLaptopScreenShowsItsButtons)
{
    const QtWarningGuard warnings;
    const PublishingConnection connection = longConnection();
    // Twelve backups, dated from today back to 11 days ago, with sizes from 1000 to 1011, make a
    // list long enough to compete with the buttons for height.
    for (int day = 0; day < 12; ++day)
        test::storeBackup(connection, connection, QDateTime::currentDateTimeUtc().addDays(-day),
                          {{"index.html", 1000 + day, QString(64, u'a')}});
    auto* sheet = new BackupManagerSheet(connection, PublishingTools(), &window);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
    QTest::qWait(0);
    expectInsideTheScreen(*sheet, 560);
    save(*sheet, "backup-manager");
    sheet->close();
}
