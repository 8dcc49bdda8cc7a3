// The setup sheet's trust question against a real sshd with a throwaway host key.
#include "SSHServerPeer.h"
#include "WaitUntil.h"
#include "WidgetTestSupport.h"
#include "publish/PublishingSetupModel.h"
#include "publishing/PublishingSetupSheet.h"
#include "sheets/EditorSheetHost.h"
#include "window/EditorToolbar.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QtTest/QTest>

using namespace tovalen;
using test::EditorWindowHarness;
using test::QtWarningGuard;
using test::waitUntil;

namespace {

// Also serves as the text a refused connection must not show.
const QString trustedText = QStringLiteral("Connection successful. Login and remote-folder access verified. "
                                           "No files uploaded. Settings saved with the site.");

class SetupSheetTrustTest : public SSHServerTest
{
protected:
    void SetUp() override
    {
        SSHServerTest::SetUp();
        // A skip or a fatal failure in the base class returns only from its own SetUp, so it is
        // checked here before the server is relied on.
        if (IsSkipped() || HasFatalFailure())
            return;
        // A known-hosts file in the temporary directory starts out missing, so the server's key is
        // unknown at first and the user's own file is left alone.
        tools.sftp.knownHostsFile = local.filePath("known-hosts");
        tools.sftp.scratchBases = {local.path()};
        harness.view->setPublishingTools(tools);
        harness.view->contentShown();
    }

    // Opens the sheet through the toolbar, fills in the SFTP server and starts the test.
    PublishingSetupSheet* startTest()
    {
        toolbar.publishingSetupAction()->trigger();
        auto* sheet = qobject_cast<PublishingSetupSheet*>(harness.content->sheets()->openSheets().value(0));
        if (!sheet)
            return nullptr;
        // The protocol comes first, three steps down from the top entry, because changing it later
        // would replace the port and empty the password typed below.
        for (int step = 0; step < 3; ++step)
            QTest::keyClick(sheet->protocolPicker(), Qt::Key_Down);
        QTest::keyClicks(sheet->hostField(), "127.0.0.1");
        sheet->portField()->clear();
        QTest::keyClicks(sheet->portField(), QString::number(sshServer->port));
        QTest::keyClicks(sheet->usernameField(), sshServer->user);
        sheet->remoteFolderField()->clear();
        QTest::keyClicks(sheet->remoteFolderField(), "site");
        QTest::keyClicks(sheet->passwordField(), SSHServerPeer::password());
        QTest::mouseClick(sheet->testButton(), Qt::LeftButton);
        return sheet;
    }

    // Waits for the alert or for the end of the test, whichever comes first. The result is null
    // when the test ended without asking, so a caller can report the status at once and need not
    // sit out the full minute.
    QMessageBox* waitForAlert(PublishingSetupSheet& sheet)
    {
        waitUntil([&] { return sheet.trustAlert() || !sheet.model().isRunning(); }, std::chrono::seconds(60));
        return sheet.trustAlert();
    }

    // A file that is missing, empty or holds only blanks counts as no remembered key.
    bool keyRemembered() const
    {
        QFile file(tools.sftp.knownHostsFile);
        return file.open(QIODevice::ReadOnly) && !file.readAll().trimmed().isEmpty();
    }

    QTemporaryDir local;
    PublishingTools tools;
    EditorWindowHarness harness{Website()};
    // Declared after the harness because it is built from the harness's view.
    EditorToolbar toolbar{*harness.view};
};

void clickButton(QMessageBox& alert, const QString& title)
{
    for (QAbstractButton* button : alert.buttons()) {
        if (button->text() == title)
            QTest::mouseClick(button, Qt::LeftButton);
    }
}

} // namespace

TEST_F(SetupSheetTrustTest, RefusingFailsTrustingPassesAndIsNotAskedAgain)
{
    const QtWarningGuard warnings;
    const std::vector<std::pair<const char*, std::function<void(QMessageBox&)>>> refusals = {
        {"Cancel", [](QMessageBox& alert) { clickButton(alert, "Cancel"); }},
        {"Esc", [](QMessageBox& alert) { QTest::keyClick(&alert, Qt::Key_Escape); }},
    };
    PublishingSetupSheet* sheet = startTest();
    ASSERT_NE(sheet, nullptr);
    for (const auto& [name, refuse] : refusals) {
        // startTest has already started the first round, so only later rounds press the button.
        // Being asked again in the second round shows that the first refusal was not stored as
        // trust.
        if (!sheet->model().isRunning())
            QTest::mouseClick(sheet->testButton(), Qt::LeftButton);
        QMessageBox* alert = waitForAlert(*sheet);
        ASSERT_NE(alert, nullptr) << name << ": " << sheet->statusLabel()->text().toStdString();
        EXPECT_EQ(alert->text(), "Trust this SFTP server?");
        EXPECT_TRUE(alert->informativeText().contains("Are you sure you want to continue connecting"));
        EXPECT_TRUE(alert->informativeText().endsWith(
            "\n\nCompare this fingerprint with your hosting provider before trusting it."));
        refuse(*alert);
        ASSERT_TRUE(waitUntil([&] { return !sheet->model().isRunning(); }, std::chrono::seconds(60))) << name;
        // The wording of the refusal comes from the SSH tools, so only its limits are checked:
        // some text, not the success text, and no password.
        EXPECT_FALSE(sheet->statusLabel()->text().isEmpty()) << name;
        EXPECT_NE(sheet->statusLabel()->text(), trustedText) << name;
        EXPECT_FALSE(sheet->statusLabel()->text().contains(SSHServerPeer::password()));
        EXPECT_FALSE(keyRemembered()) << name;
        EXPECT_FALSE(harness.site().publishingConnection.has_value()) << name;
    }

    QTest::mouseClick(sheet->testButton(), Qt::LeftButton);
    QMessageBox* alert = waitForAlert(*sheet);
    ASSERT_NE(alert, nullptr);
    clickButton(*alert, "Trust Server");
    ASSERT_TRUE(waitUntil([&] { return !sheet->model().isRunning(); }, std::chrono::seconds(60)));
    EXPECT_EQ(sheet->statusLabel()->text(), trustedText);
    EXPECT_TRUE(keyRemembered());
    EXPECT_TRUE(harness.site().publishingConnection.has_value());

    // The next test asks nothing.
    QTest::mouseClick(sheet->testButton(), Qt::LeftButton);
    // An alert also ends the wait. An unexpected question then fails the check below at once,
    // where waiting only for the end would run into the time limit.
    ASSERT_TRUE(waitUntil([&] { return !sheet->model().isRunning() || sheet->trustAlert(); },
                          std::chrono::seconds(60)));
    EXPECT_EQ(sheet->trustAlert(), nullptr);
    EXPECT_EQ(sheet->statusLabel()->text(), trustedText);
}

TEST_F(SetupSheetTrustTest, ClosingWhileAskedReturnsAndRemembersNothing)
{
    const QtWarningGuard warnings;
    // The sheet and the alert are held through QPointers, which turn null on deletion, so the
    // checks at the end can tell that both are gone.
    QPointer<PublishingSetupSheet> sheet = startTest();
    ASSERT_TRUE(sheet);
    QPointer<QMessageBox> alert = waitForAlert(*sheet);
    ASSERT_TRUE(alert);
    // Closes the sheet while its question is still unanswered. This must count as a refusal: the
    // thread waiting for the answer is released, no key is written and the site stays without a
    // connection.
    harness.view->closePublishing();
    // Deleting the sheet joins its test's thread.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(sheet);
    EXPECT_FALSE(alert);
    EXPECT_FALSE(keyRemembered());
    EXPECT_FALSE(harness.site().publishingConnection.has_value());
}
