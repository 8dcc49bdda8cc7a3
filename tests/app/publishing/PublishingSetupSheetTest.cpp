/*
 * Drives the publishing setup sheet with simulated keys and clicks, then checks its status text,
 * its fields and the website held by the document. A window fixture opens the sheet through the
 * toolbar command, helpers fill in the form, and a test that starts a connection waits until the
 * model is no longer running before it reads the outcome. The far end is the suite's FTP server, a
 * local listener that stays silent, or a work function defined here that asks the trust question.
 * Two of the server tests depend on the keyring in opposite ways, so a run executes one and skips
 * the other.
 */
#include "publishing/PublishingSetupSheet.h"
#include "PublishingSheetServerTest.h"
#include "QtMessageCapture.h"
#include "WaitUntil.h"
#include "WidgetTestSupport.h"
#include "publish/ConnectionRules.h"
#include "publish/PublishingKeychain.h"
#include "publish/PublishingSetupModel.h"
#include "sheets/EditorSheetHost.h"
#include "window/EditorToolbar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest/QTest>
#include <atomic>

using namespace tovalen;
using test::EditorWindowHarness;
using test::QtMessageCapture;
using test::QtWarningGuard;
using test::waitUntil;

namespace {

const QString successText = QStringLiteral("Connection successful. Login and remote-folder access verified. "
                                           "No files uploaded. Settings saved with the site.");

// A new website (no connection) in an editor window with its toolbar; the setup sheet
// opened through the toolbar command.
struct SetupWindow
{
    // The toolbar is built from the harness's view, so the harness has to be declared first.
    // Members are destroyed in reverse order, which also takes the toolbar away before the view it
    // refers to.
    EditorWindowHarness harness;
    EditorToolbar toolbar{*harness.view};

    explicit SetupWindow(PublishingTools tools = {}, Website site = Website()) : harness(std::move(site))
    {
        harness.view->setPublishingTools(std::move(tools));
        harness.view->contentShown();
    }

    // Returns null when the command is disabled, when no sheet opened, or when the last open sheet
    // is of another type. Callers assert on the result before they use it.
    PublishingSetupSheet* openSheet()
    {
        if (!toolbar.publishingSetupAction()->isEnabled())
            return nullptr;
        toolbar.publishingSetupAction()->trigger();
        const QList<QDialog*> open = harness.content->sheets()->openSheets();
        return open.isEmpty() ? nullptr : qobject_cast<PublishingSetupSheet*>(open.last());
    }

    // Looks at the host's whole list, so any open sheet makes this false, not just the setup
    // sheet.
    bool sheetGone() const { return harness.content->sheets()->openSheets().isEmpty(); }
};

// Replaces the text by key events instead of setText, because QLineEdit emits textEdited only for
// changes made by the user. The field passes through each intermediate text: "2121" arrives as an
// empty field, then "2", "21", "212" and "2121".
void typeInto(QLineEdit* field, const QString& text)
{
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
}

// Leaves the protocol picker alone. Choose the protocol before calling this, since a change of
// protocol resets the port and empties the password.
void fillForm(PublishingSetupSheet& sheet, const PublishingConnection& connection, const QString& password)
{
    typeInto(sheet.hostField(), connection.host);
    typeInto(sheet.portField(), QString::number(connection.port));
    typeInto(sheet.usernameField(), connection.username);
    typeInto(sheet.remoteFolderField(), connection.remoteFolder);
    typeInto(sheet.passwordField(), password);
}

class SetupSheetAgainstServer : public test::PublishingSheetServerTest
{};

} // namespace

TEST_F(SetupSheetAgainstServer, WithKeyringTestConnectionSavesOneStepAndOneKeyringItem)
{
    if (!secretServiceRunning())
        GTEST_SKIP() << "needs the throwaway keyring of with-secret-service";
    const QtWarningGuard warnings;
    // Created before the window, so that messages from the sheet's whole life are in the list when
    // it is searched for the password at the end.
    const QtMessageCapture captured;
    SetupWindow window(trustingTools());
    PublishingSetupSheet* sheet = window.openSheet();
    ASSERT_NE(sheet, nullptr);
    const PublishingConnection connection = server->connection(remoteFolder);
    fillForm(*sheet, connection, PublishServerPeer::password());
    QTest::mouseClick(sheet->rememberSwitch(), Qt::LeftButton);
    ASSERT_TRUE(sheet->model().rememberPassword());
    QTest::mouseClick(sheet->testButton(), Qt::LeftButton);
    // The connection test runs on a thread of its own, so the status and the site are read only
    // after the model reports that it has stopped.
    ASSERT_TRUE(waitUntil([&] { return !sheet->model().isRunning(); }));
    EXPECT_EQ(sheet->statusLabel()->text(), successText);

    const Website site = window.harness.site();
    ASSERT_TRUE(site.publishingConnection.has_value());
    EXPECT_EQ(*site.publishingConnection, connection);
    // The encoded site is searched for the password's UTF-8 bytes: the site keeps the connection,
    // while the password belongs in the keyring alone.
    EXPECT_FALSE(site.encode().contains(PublishServerPeer::password().toUtf8()));
    // The keyring item is found by an account name derived from the connection. Reading it
    // directly checks the stored item without relying on the sheet's own Load button.
    const QString account = credentialAccount(connection);
    EXPECT_EQ(PublishingKeychain::password(account), PublishServerPeer::password());
    // The connection is one undo step.
    window.harness.document.undo();
    // One undo removes the connection and leaves nothing more to undo, which shows that the test,
    // the save and the keyring write together added a single step.
    EXPECT_FALSE(window.harness.site().publishingConnection.has_value());
    EXPECT_FALSE(window.harness.document.history().canUndo());

    // A fresh sheet loads what was kept, then forgets it.
    window.harness.document.redo();
    // The redo above has put the connection back, so the reopened sheet starts from the same
    // settings and Load looks for the same account. The password field still starts empty; it is
    // filled only on request.
    QTest::mouseClick(sheet->closeButton(), Qt::LeftButton);
    ASSERT_TRUE(window.sheetGone());
    sheet = window.openSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->passwordField()->text(), "");
    QTest::mouseClick(sheet->loadButton(), Qt::LeftButton);
    EXPECT_EQ(sheet->statusLabel()->text(), "Saved password loaded.");
    EXPECT_EQ(sheet->passwordField()->text(), PublishServerPeer::password());
    EXPECT_TRUE(sheet->rememberSwitch()->isChecked());
    QTest::mouseClick(sheet->forgetButton(), Qt::LeftButton);
    EXPECT_EQ(sheet->statusLabel()->text(), "Saved password removed.");
    EXPECT_EQ(PublishingKeychain::password(account), "");
    // Closing may delete the sheet, so it is watched through a QPointer. Either outcome passes:
    // the sheet is gone, or it still exists with an emptied password field.
    QPointer<PublishingSetupSheet> leaving = sheet;
    QTest::keyClick(sheet, Qt::Key_Escape);
    EXPECT_TRUE(window.sheetGone());
    EXPECT_EQ(leaving ? leaving->passwordField()->text() : QString(), "");

    // The password reached no message, setting or accessible name.
    for (const QString& message : QtMessageCapture::messages())
        EXPECT_FALSE(message.contains(PublishServerPeer::password())) << message.toStdString();
    QSettings settings;
    for (const QString& key : settings.allKeys())
        EXPECT_FALSE(settings.value(key).toString().contains(PublishServerPeer::password()))
            << key.toStdString();
    for (const QWidget* widget : window.harness.content->findChildren<QWidget*>())
        EXPECT_FALSE(widget->accessibleName().contains(PublishServerPeer::password()));
}

// A keyring that cannot start: the login's result first, then why the password was
// not kept; the switch goes off and the site is not changed, the same on every try.
// With the switch off, Save keeps the settings alone.
TEST_F(SetupSheetAgainstServer, WithoutSecretServiceTheStatusSaysBothFactsAndTheSwitchGoesOff)
{
    if (secretServiceRunning())
        GTEST_SKIP() << "runs without a Secret Service";
    QTemporaryDir noBus;
    const QByteArray previousBus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    // qgetenv returns an empty value both for an unset variable and for one set to nothing. This
    // flag tells the two apart, so that the end of the test knows whether to put the value back or
    // unset the variable.
    const bool busWasSet = qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS");
    // The address names a socket in a new, empty directory, so nothing can be listening there and
    // a connection to the session bus fails. The environment belongs to the whole process, which
    // is why the old value is kept for restoring.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + QFile::encodeName(noBus.filePath("no-bus")));
    const QtWarningGuard warnings;
    SetupWindow window(trustingTools());
    PublishingSetupSheet* sheet = window.openSheet();
    ASSERT_NE(sheet, nullptr);
    const PublishingConnection connection = server->connection(remoteFolder);
    fillForm(*sheet, connection, PublishServerPeer::password());
    // The success text ends in a line break here and lacks the "Settings saved" sentence, because
    // the keyring failure follows it and the site stays unchanged.
    const QString tested =
        "Connection successful. Login and remote-folder access verified. No files uploaded.\n";
    const QString notKept = "The password could not be saved in the system keyring: No system keyring is "
                            "running on this computer.";
    // Save does not log in, so its status is the keyring sentence alone, while Test puts the login
    // result before it. Test comes round a second time to show that the earlier failures left
    // nothing behind that changes the answer.
    for (QPushButton* button : {sheet->testButton(), sheet->saveButton(), sheet->testButton()}) {
        SCOPED_TRACE(button->text().toStdString());
        // Each round starts with the switch off, at first by default and later because the failed
        // write turned it off, so one click turns it on.
        QTest::mouseClick(sheet->rememberSwitch(), Qt::LeftButton);
        ASSERT_TRUE(sheet->rememberSwitch()->isChecked());
        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return !sheet->model().isRunning(); }));
        EXPECT_EQ(sheet->statusLabel()->text(),
                  (button == sheet->testButton() ? tested : QString()) + notKept)
            << sheet->statusLabel()->text().toStdString();
        EXPECT_FALSE(sheet->rememberSwitch()->isChecked());
        EXPECT_FALSE(window.harness.site().publishingConnection.has_value());
    }
    // The last round left the switch off, so this save needs no keyring and the connection reaches
    // the site even though the bus is still unreachable.
    QTest::mouseClick(sheet->saveButton(), Qt::LeftButton);
    EXPECT_EQ(sheet->statusLabel()->text(), PublishingSetupModel::savedText);
    ASSERT_TRUE(window.harness.site().publishingConnection.has_value());
    EXPECT_EQ(*window.harness.site().publishingConnection, connection);
    if (busWasSet)
        qputenv("DBUS_SESSION_BUS_ADDRESS", previousBus);
    else
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
}

TEST_F(SetupSheetAgainstServer, WrongPasswordShowsTheRunnersErrorWithoutThePassword)
{
    const QtWarningGuard warnings;
    SetupWindow window(trustingTools());
    PublishingSetupSheet* sheet = window.openSheet();
    ASSERT_NE(sheet, nullptr);
    // A distinctive text, so that finding it in the status could only mean that the password
    // leaked into the message.
    const QString wrong = QStringLiteral("wrong-secret-4711");
    fillForm(*sheet, server->connection(remoteFolder), wrong);
    QTest::mouseClick(sheet->testButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !sheet->model().isRunning(); }));
    const QString status = sheet->statusLabel()->text();
    // The wording comes from the runner, so the test fixes only its limits: some text, not the
    // success text, and no password in it.
    EXPECT_FALSE(status.isEmpty());
    EXPECT_NE(status, successText);
    EXPECT_FALSE(status.contains(wrong)) << status.toStdString();
    // Plain text keeps markup in an error message from being interpreted by the label.
    EXPECT_EQ(sheet->statusLabel()->textFormat(), Qt::PlainText);
    EXPECT_FALSE(window.harness.site().publishingConnection.has_value());
}

TEST(PublishingSetupSheetTest, ProtocolChoiceResetsPortPasswordSwitchAndStatus)
{
    const QtWarningGuard warnings;
    SetupWindow window;
    PublishingSetupSheet* sheet = window.openSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->protocolPicker()->currentData().toString(), "ftps");
    EXPECT_EQ(sheet->portField()->text(), "21");
    EXPECT_EQ(sheet->remoteFolderField()->text(), ".");
    EXPECT_FALSE(sheet->loadButton()->isEnabled());
    // With the form still empty, the host is the first thing refused, although the username is
    // missing too.
    QTest::mouseClick(sheet->saveButton(), Qt::LeftButton);
    EXPECT_EQ(sheet->statusLabel()->text(),
              "Enter a hostname or IPv4 address without a URL prefix. The server name is empty.");
    EXPECT_TRUE(sheet->statusLabel()->isVisibleTo(sheet));

    typeInto(sheet->hostField(), "files.example.com");
    // Load needs both a host and a username. The host alone leaves the button disabled, and it
    // becomes enabled once "web" is typed below.
    EXPECT_FALSE(sheet->loadButton()->isEnabled());
    typeInto(sheet->usernameField(), "web");
    EXPECT_TRUE(sheet->loadButton()->isEnabled());
    typeInto(sheet->portField(), "2121");
    typeInto(sheet->passwordField(), "secret");
    QTest::mouseClick(sheet->rememberSwitch(), Qt::LeftButton);
    struct Case
    {
        const char* tag;
        const char* port;
    };
    // The picker starts at "ftps", and each Down key moves one entry on, so the cases must stay in
    // the picker's order. In the first round the typed port 2121 gives way to 990; the host is
    // kept throughout.
    for (const Case& c : {Case{"ftps-implicit", "990"}, Case{"ftp", "21"}, Case{"sftp", "22"}}) {
        QTest::keyClick(sheet->protocolPicker(), Qt::Key_Down);
        EXPECT_EQ(sheet->protocolPicker()->currentData().toString(), c.tag);
        EXPECT_EQ(sheet->portField()->text(), c.port) << c.tag;
        EXPECT_EQ(sheet->passwordField()->text(), "") << c.tag;
        EXPECT_FALSE(sheet->rememberSwitch()->isChecked()) << c.tag;
        EXPECT_FALSE(sheet->statusLabel()->isVisibleTo(sheet)) << c.tag;
        EXPECT_EQ(sheet->hostField()->text(), "files.example.com");
        EXPECT_EQ(sheet->captionLabel()->text(), sheet->model().caption());
        // Fills the password again and saves, so that the next change of protocol has a password
        // to clear and a status to hide.
        typeInto(sheet->passwordField(), "again");
        QTest::mouseClick(sheet->saveButton(), Qt::LeftButton);
    }
    // Text that is no number leaves the port, and the field shows it again when left.
    typeInto(sheet->portField(), "22x");
    // While "22x" is typed the model sees "2", then "22"; the final text is no number, so the port
    // stays at 22.
    EXPECT_EQ(sheet->model().connection().port, 22);
    // The signal is emitted by hand because the field does not really lose the focus here. The
    // sheet answers it by writing the model's port back over the unusable text.
    Q_EMIT sheet->portField()->editingFinished();
    EXPECT_EQ(sheet->portField()->text(), "22");
}

// A stored connection that breaks a rule says at once which field and why, in the words
// the publish sheet refuses it with, and again when saved; a new one is left to be filled in.
TEST(PublishingSetupSheetTest, AStoredConnectionThatIsRefusedSaysWhichFieldAndWhy)
{
    const QtWarningGuard warnings;
    // Builds an FTP connection in which only the host and the folder vary, so a refusal can come
    // only from one of those two. It is wrapped in an optional so that the cases can also say that
    // nothing is stored.
    const auto stored = [](const QString& host, const QString& folder) {
        PublishingConnection connection(QStringLiteral("ftp"));
        connection.host = host;
        connection.username = QStringLiteral("web");
        connection.remoteFolder = folder;
        return std::optional(connection);
    };
    struct Case
    {
        const char* name;
        std::optional<PublishingConnection> connection;
        QString status;
    };
    const Case cases[] = {
        {"folder with a line break", stored(QStringLiteral("files.example.com"), QStringLiteral("site\nold")),
         "Enter a remote folder without line breaks. The remote folder contains a line break."},
        {"host beginning with a hyphen", stored(QStringLiteral("-files.example.com"), QStringLiteral("site")),
         "Enter a hostname or IPv4 address without a URL prefix. The server name begins with \u201C-\u201D."},
        {"valid", stored(QStringLiteral("files.example.com"), QStringLiteral("site")), QString()},
        {"none stored", std::nullopt, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Website site;
        site.publishingConnection = c.connection;
        // A window for each case, because the stored connection is judged when the sheet opens,
        // before anything is typed or pressed.
        SetupWindow window({}, site);
        PublishingSetupSheet* sheet = window.openSheet();
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->statusLabel()->text(), c.status);
        // The label is shown exactly when it has something to say; the valid and the missing
        // connection both leave it hidden.
        EXPECT_EQ(sheet->statusLabel()->isVisibleTo(sheet), !c.status.isEmpty());
        if (c.status.isEmpty())
            continue;
        // Writes a picture of the refusal only when the environment variable names a path, so an
        // ordinary run leaves no file.
        if (const QString path = qEnvironmentVariable("TOVALEN_SETUP_REFUSAL_PICTURE"); !path.isEmpty())
            sheet->grab().save(path);
        QTest::mouseClick(sheet->saveButton(), Qt::LeftButton);
        EXPECT_EQ(sheet->statusLabel()->text(), c.status);
        // A refused save must leave the stored connection exactly as it was, including the part
        // that breaks the rule.
        EXPECT_EQ(window.harness.site().publishingConnection, c.connection);
    }
}

TEST(PublishingSetupSheetTest, WhileTestingOnlyCancelTestActs)
{
    const QtWarningGuard warnings;
    // A listener that accepts and never greets.
    QTcpServer silent;
    // Port 0 lets the system pick a free port, which is copied into the connection further down.
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    QList<QTcpSocket*> accepted;
    QObject::connect(&silent, &QTcpServer::newConnection,
                     [&] { accepted.append(silent.nextPendingConnection()); });
    SetupWindow window;
    PublishingSetupSheet* sheet = window.openSheet();
    ASSERT_NE(sheet, nullptr);
    PublishingConnection connection(QStringLiteral("ftp"));
    connection.host = QStringLiteral("127.0.0.1");
    connection.port = silent.serverPort();
    connection.username = QStringLiteral("web");
    // Two steps lead from "ftps" over "ftps-implicit" to "ftp". They come before the form is
    // filled, because each step resets the port and the password.
    QTest::keyClick(sheet->protocolPicker(), Qt::Key_Down);
    QTest::keyClick(sheet->protocolPicker(), Qt::Key_Down);
    ASSERT_EQ(sheet->protocolPicker()->currentData().toString(), "ftp");
    fillForm(*sheet, connection, QStringLiteral("pw"));
    QTest::mouseClick(sheet->testButton(), Qt::LeftButton);
    ASSERT_TRUE(sheet->model().isRunning());
    // Waits for the listener to receive the connection, so the cancel below interrupts a test that
    // is truly waiting on the network and not one that has yet to start.
    ASSERT_TRUE(waitUntil([&] { return !accepted.isEmpty(); }));
    EXPECT_TRUE(sheet->progressRow()->isVisibleTo(sheet));
    for (QWidget* disabled : std::initializer_list<QWidget*>{
             sheet->hostField(), sheet->passwordField(), sheet->loadButton(), sheet->forgetButton(),
             sheet->closeButton(), sheet->saveButton(), sheet->testButton()})
        EXPECT_FALSE(disabled->isEnabled());
    EXPECT_TRUE(sheet->cancelTestButton()->isEnabled());
    // Both ways of closing, the Escape key and close(), must be refused while the test runs.
    // Otherwise the sheet would vanish with its work unfinished.
    QTest::keyClick(sheet, Qt::Key_Escape);
    sheet->close();
    EXPECT_FALSE(window.sheetGone());
    EXPECT_TRUE(sheet->isVisible());

    QTest::mouseClick(sheet->cancelTestButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !sheet->model().isRunning(); }));
    EXPECT_EQ(sheet->statusLabel()->text(), "Connection test canceled.");
    EXPECT_FALSE(sheet->progressRow()->isVisibleTo(sheet));
    EXPECT_FALSE(sheet->cancelTestButton()->isEnabled());
    EXPECT_TRUE(sheet->closeButton()->isEnabled());
    EXPECT_FALSE(window.harness.site().publishingConnection.has_value());
    // The sockets are children of the listener. Deleting them while it still exists takes them off
    // its list of children, so they are not deleted twice.
    qDeleteAll(accepted);
}

namespace {

// A connection test that asks the trust question and succeeds only when trusted.
struct TrustingTest
{
    // The work function writes these on the connection test's thread while the assertions read
    // them on the main thread, hence the atomics.
    std::atomic<int> asked = 0;
    std::atomic<bool> ended = false;

    // The connection test returned here captures this object, so the object must outlive the
    // window that holds the tools; the tests declare it first. The keyring holds no password, and
    // any attempt to write to it fails the test.
    PublishingTools tools()
    {
        PublishingTools tools;
        tools.keyring =
            PasswordKeyring{[](const QString&) { return QString(); },
                            [](const QString&, const QString&) { ADD_FAILURE() << "keyring written"; },
                            [](const QString&) {}};
        tools.connectionTest = [this](const PublishingConnection&,
                                      const QString&) -> ConnectionTestRun::Work {
            // The work ignores the connection and the password, so the outcome rests on the answer
            // to the trust question alone. The question contains a <b> tag to show whether the
            // alert treats the text as markup.
            return [this](const ConnectionTestRun::Trust& trust, const CancellationToken&) {
                ++asked;
                const bool trusted =
                    trust(QStringLiteral("The authenticity of host '<b>127.0.0.1</b>' can't be "
                                         "established.\nAre you sure you want to continue "
                                         "connecting (yes/no/[fingerprint])?"));
                // Set before the throw, so that a refused run counts as ended just like a trusted
                // one.
                ended = true;
                if (!trusted)
                    throw Error(QStringLiteral("Tovalen.SFTP"), 255,
                                QStringLiteral("Host key verification failed."));
            };
        };
        return tools;
    }
};

// Three steps down from "ftps" reach "sftp". The protocol is chosen first, and the password is
// left empty for callers that need one to type.
PublishingSetupSheet* openSFTPSheet(SetupWindow& window)
{
    PublishingSetupSheet* sheet = window.openSheet();
    if (!sheet)
        return nullptr;
    for (int step = 0; step < 3; ++step)
        QTest::keyClick(sheet->protocolPicker(), Qt::Key_Down);
    typeInto(sheet->hostField(), "127.0.0.1");
    typeInto(sheet->usernameField(), "web");
    return sheet;
}

} // namespace

TEST(PublishingSetupSheetTest, TrustAlertDecidesTheTest)
{
    struct Case
    {
        const char* name;
        // Acts on the open alert as a user would. The status beside it also decides whether a
        // saved connection is expected: only the success text goes with one.
        std::function<void(QMessageBox&)> answer;
        QString status;
    };
    const QList<Case> cases = {
        {"trust",
         [](QMessageBox& alert) {
             for (QAbstractButton* button : alert.buttons())
                 if (button->text() == "Trust Server")
                     QTest::mouseClick(button, Qt::LeftButton);
         },
         successText},
        {"cancel",
         [](QMessageBox& alert) {
             for (QAbstractButton* button : alert.buttons())
                 if (button->text() == "Cancel")
                     QTest::mouseClick(button, Qt::LeftButton);
         },
         "Host key verification failed."},
        {"escape", [](QMessageBox& alert) { QTest::keyClick(&alert, Qt::Key_Escape); },
         "Host key verification failed."},
        // Return presses the default, the safe answer.
        {"return", [](QMessageBox& alert) { QTest::keyClick(&alert, Qt::Key_Return); },
         "Host key verification failed."},
    };
    // Every case gets its own window and counter, so the check for exactly one question starts
    // from zero and no trust carries over from the case before.
    for (const Case& c : cases) {
        const QtWarningGuard warnings;
        TrustingTest trusting;
        SetupWindow window(trusting.tools());
        PublishingSetupSheet* sheet = openSFTPSheet(window);
        ASSERT_NE(sheet, nullptr);
        QTest::mouseClick(sheet->testButton(), Qt::LeftButton);
        // The question is raised from the test's thread, so the alert appears some time after the
        // click and has to be waited for.
        ASSERT_TRUE(waitUntil([&] { return sheet->trustAlert() != nullptr; })) << c.name;
        QMessageBox& alert = *sheet->trustAlert();
        EXPECT_EQ(alert.text(), "Trust this SFTP server?");
        EXPECT_TRUE(alert.informativeText().endsWith(
            "\n\nCompare this fingerprint with your hosting provider before trusting it."));
        EXPECT_TRUE(alert.informativeText().contains("'<b>127.0.0.1</b>'"));
        // This is the object name Qt gives the label for the informative text. QMessageBox offers
        // no accessor for it, so the text format can be checked only by finding the label itself.
        const QLabel* informative = alert.findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"));
        ASSERT_NE(informative, nullptr);
        EXPECT_EQ(informative->textFormat(), Qt::PlainText);
        EXPECT_EQ(alert.defaultButton()->text(), "Cancel");
        ASSERT_NE(alert.escapeButton(), nullptr);
        EXPECT_EQ(alert.escapeButton()->text(), "Cancel");
        // A second button marked as default could take the Return key, so Cancel must be the only
        // one.
        for (QAbstractButton* button : alert.buttons())
            EXPECT_EQ(static_cast<QPushButton*>(button)->isDefault(), button->text() == "Cancel")
                << button->text().toStdString();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&alert));
        if (const QByteArray path = qgetenv("TOVALEN_TRUST_ALERT_PICTURE"); !path.isEmpty())
            alert.grab().save(QString::fromLocal8Bit(path));
        c.answer(alert);
        ASSERT_TRUE(waitUntil([&] { return !sheet->model().isRunning(); })) << c.name;
        EXPECT_EQ(sheet->statusLabel()->text(), c.status) << c.name;
        EXPECT_EQ(window.harness.site().publishingConnection.has_value(), c.status == successText) << c.name;
        EXPECT_EQ(trusting.asked, 1);
    }
}

// Closing the sheet while the alert is up answers "no"; the test's end is dropped.
TEST(PublishingSetupSheetTest, ClosingDuringTheTrustQuestionSavesNothingAndLeavesNoThread)
{
    const QtWarningGuard warnings;
    TrustingTest trusting;
    SetupWindow window(trusting.tools());
    // Watched through a QPointer, because the test ends by checking that the sheet has really been
    // deleted.
    QPointer<PublishingSetupSheet> sheet = openSFTPSheet(window);
    ASSERT_TRUE(sheet);
    // With a password typed and the switch on, a wrongly accepted result would try to write to the
    // keyring, and that write fails the test.
    typeInto(sheet->passwordField(), "secret");
    QTest::mouseClick(sheet->rememberSwitch(), Qt::LeftButton);
    QTest::mouseClick(sheet->testButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return sheet->trustAlert() != nullptr; }));
    QPointer<QMessageBox> alert = sheet->trustAlert();
    // The window closes its sheets, for example when the document closes.
    window.harness.view->closePublishing();
    // The sheet and the alert are removed by deferred deletion, which processing ordinary events
    // does not necessarily carry out, so those events are sent explicitly on each pass.
    ASSERT_TRUE(waitUntil([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return !sheet && !alert;
    }));
    // The sheet's end joined the test's thread.
    EXPECT_TRUE(trusting.ended);
    // Delivers whatever the ended test may still have queued, so that a late result would show up
    // as a saved connection in the check below.
    QCoreApplication::processEvents();
    EXPECT_FALSE(window.harness.site().publishingConnection.has_value());
}

TEST(PublishingSetupSheetTest, PictureOfTheSheet)
{
    const QtWarningGuard warnings;
    SetupWindow window;
    PublishingSetupSheet* sheet = window.openSheet();
    ASSERT_NE(sheet, nullptr);
    typeInto(sheet->hostField(), "files.example.com");
    typeInto(sheet->usernameField(), "web");
    typeInto(sheet->remoteFolderField(), "<b>x</b>");
    typeInto(sheet->passwordField(), "secret");
    QTest::mouseClick(sheet->saveButton(), Qt::LeftButton);
    const QImage picture = sheet->grab().toImage();
    // The picture is measured in device pixels. Dividing by the ratio gives the sheet's logical
    // width, so 1080 pixels at a ratio of 2 also count as 540.
    EXPECT_EQ(picture.width() / sheet->devicePixelRatioF(), 540);
    EXPECT_FALSE(sheet->passwordField()->displayText().contains("secret"));
    EXPECT_FALSE(sheet->passwordField()->accessibleName().contains("secret"));
    if (const QByteArray path = qgetenv("TOVALEN_SETUP_SHEET_PICTURE"); !path.isEmpty())
        picture.save(QString::fromLocal8Bit(path));
}

// Return in a field presses no button: nothing is saved or tested, and Esc closes.
TEST(PublishingSetupSheetTest, ReturnInAFieldTriggersNoButton)
{
    const QtWarningGuard warnings;
    SetupWindow window;
    PublishingSetupSheet* sheet = window.openSheet();
    ASSERT_NE(sheet, nullptr);
    typeInto(sheet->hostField(), "files.example.com");
    typeInto(sheet->usernameField(), "web");
    for (QLineEdit* field : {sheet->hostField(), sheet->passwordField(), sheet->portField()}) {
        field->setFocus();
        QTest::keyClick(field, Qt::Key_Return);
        // Save and Test both leave a status, so an empty one after Return shows that neither was
        // pressed.
        EXPECT_EQ(sheet->statusLabel()->text(), "");
        EXPECT_FALSE(sheet->model().isRunning());
        EXPECT_FALSE(window.sheetGone());
    }
    // Push buttons inside a QDialog are auto-default unless told otherwise, and Return in a field
    // would then press one of them. Every button in the sheet therefore has to have this turned
    // off.
    for (QPushButton* button : sheet->findChildren<QPushButton*>())
        EXPECT_FALSE(button->autoDefault() || button->isDefault()) << button->text().toStdString();
    EXPECT_FALSE(window.harness.site().publishingConnection.has_value());
    QTest::keyClick(sheet->hostField(), Qt::Key_Escape);
    EXPECT_TRUE(window.sheetGone());
}
