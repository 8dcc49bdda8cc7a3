/*
 * Checks a settings model for a publishing connection: editing it, saving it, trying a login, and
 * loading or forgetting a stored password. SetupFixture builds a real model around in-memory
 * parts: a list that receives saved connections, a RecordingKeyring, and a factory for test work
 * whose ending is picked beforehand. Results of persist() and of the keyring calls are checked as
 * soon as they return, whereas test() returns while the run is still going, so its ending has to
 * be awaited with waitUntil. Status text is the main evidence, backed by the saved list and the
 * recorded keyring calls.
 */
#include "publish/PublishingSetupModel.h"
#include "ExampleConnection.h"
#include "WaitUntil.h"
#include "common/CancelledError.h"
#include "common/Error.h"
#include "publish/ConnectionRules.h"
#include "publish/PublishingKeychain.h"

#include <QStringList>
#include <atomic>
#include <gtest/gtest.h>

using namespace tovalen;

namespace {

// Expected when both the login and the save succeed. With a failing keyring the last sentence
// gives way to the keyring's message on a second line.
const QString successText = QStringLiteral("Connection successful. Login and remote-folder access verified. "
                                           "No files uploaded. Settings saved with the site.");

// A keyring in memory that records every call and can fail or run a hook inside a call,
// as the real one runs queued calls while it waits.
struct RecordingKeyring
{
    // Passwords by account, the same string that credentialAccount() gives for a connection. Tests
    // may fill this directly, which leaves no entry in calls.
    QMap<QString, QString> items;
    // One entry for each call, such as "save " plus the account. The entry is made before the hook
    // and the failure, so a call that throws is still listed.
    QStringList calls;
    bool fails = false;
    // Runs inside each call after it is recorded and before it fails or touches items; empty means
    // no hook.
    std::function<void()> during;

    // The returned functions keep a pointer to this object, so it must stay in place for as long
    // as the model may call them.
    PasswordKeyring keyring()
    {
        // The shared start of all three operations. The order matters: record, run the hook, then
        // throw, so that a hook also runs within a call that is about to fail.
        auto enter = [this](const QString& call) {
            calls.append(call);
            if (during)
                during();
            // Status 7 with this message becomes "No system keyring is running on this computer.",
            // the text that the tests below expect. The throw happens before items is read or
            // changed.
            if (fails)
                throw PublishingKeychain::failure(
                    7, QStringLiteral("Cannot autolaunch D-Bus without X11 $DISPLAY"));
        };
        return PasswordKeyring{[this, enter](const QString& account) {
                                   // An unknown account gives a null string rather than an error,
                                   // and the model is expected to report that as no saved
                                   // password.
                                   enter("password " + account);
                                   return items.value(account);
                               },
                               [this, enter](const QString& account, const QString& password) {
                                   enter("save " + account);
                                   items.insert(account, password);
                               },
                               [this, enter](const QString& account) {
                                   enter("remove " + account);
                                   items.remove(account);
                               }};
    }
};

// The connection test the model starts, answered by the test.
enum class TestEnding
{
    Succeed,
    Fail,
    // Never ends by itself: a test that picks this has to call cancelTest(), or its wait runs out.
    WaitForCancel
};

// The order of members matters. The model is built from functions that point into this object, so
// it is declared last: the keyring and the list exist before it, and it is destroyed before them.
struct SetupFixture
{
    RecordingKeyring keyring;
    QList<PublishingConnection> saved;
    // Set this before calling test(), because the choice is copied when the work is created.
    TestEnding ending = TestEnding::Succeed;
    // Raised inside the work and polled by the test. It is atomic so that the two may be on
    // different threads.
    std::atomic<int> testsRun = 0;
    QString testedPassword;
    PublishingSetupModel model;

    explicit SetupFixture(PublishingConnection connection = test::ftps())
        : model(
              std::move(connection), [this](const PublishingConnection& c) { saved.append(c); },
              keyring.keyring(),
              [this](const PublishingConnection&, const QString& password) -> ConnectionTestRun::Work {
                  // Noted when the model asks for the work, not when the work runs, so it shows
                  // exactly what the model passed on.
                  testedPassword = password;
                  // A copy, so the running work does not read a member that the test could change
                  // meanwhile.
                  const TestEnding chosen = ending;
                  return [this, chosen](const ConnectionTestRun::Trust&,
                                        const CancellationToken& cancellation) {
                      ++testsRun;
                      if (chosen == TestEnding::Fail)
                          throw Error(QStringLiteral("Tovalen.FTPS"), 67, QStringLiteral("Login refused."));
                      // The condition cannot change, so the exception that sleepFor throws on
                      // cancellation is the way out. For Succeed the loop is skipped and the work
                      // simply returns.
                      while (chosen == TestEnding::WaitForCancel)
                          cancellation.sleepFor(std::chrono::milliseconds(10));
                  };
              })
    {}
};

} // namespace

TEST(PublishingSetupModelTest, NewSiteDefaults)
{
    SetupFixture fixture(PublishingConnection(QStringLiteral("ftps")));
    const PublishingSetupModel& model = fixture.model;
    EXPECT_EQ(model.protocolTag(), "ftps");
    EXPECT_EQ(model.connection().port, 21);
    EXPECT_EQ(model.connection().host, "");
    EXPECT_EQ(model.connection().username, "");
    EXPECT_EQ(model.connection().remoteFolder, ".");
    EXPECT_FALSE(model.connection().publicWebsiteURL.has_value());
    EXPECT_EQ(model.password(), "");
    EXPECT_FALSE(model.rememberPassword());
    EXPECT_EQ(model.status(), "");
    EXPECT_FALSE(model.isRunning());
    // With neither host nor username there is no account to look a password up under.
    // LoadAndForgetTexts shows the buttons enabled for a filled-in connection.
    EXPECT_FALSE(model.keychainButtonsEnabled());
    // Saving an untouched new site must stop at the empty host and leave the saved list alone.
    fixture.model.persist();
    EXPECT_EQ(model.status(), "Enter a hostname or IPv4 address without a URL prefix. The server name is empty.");
    EXPECT_TRUE(fixture.saved.isEmpty());
    // A stored connection without a protocol shows the SFTP choice.
    PublishingConnection bare = test::ftps();
    // Protocol name absent, not merely empty.
    bare.protocolName.reset();
    EXPECT_EQ(SetupFixture(bare).model.protocolTag(), "sftp");
}

struct ProtocolCase
{
    const char* tag;
    qint64 port;
    const char* caption;
};

class ProtocolChoiceTest : public ::testing::TestWithParam<ProtocolCase>
{};

TEST_P(ProtocolChoiceTest, ResetsPortPasswordSwitchAndStatusButKeepsTheRest)
{
    const ProtocolCase& c = GetParam();
    SetupFixture fixture;
    PublishingSetupModel& model = fixture.model;
    // Every value that the choice should reset is first moved away from its default, so a reset
    // that did nothing would show. 2121 is the default port of none of the protocols.
    model.setPortText("2121");
    model.setPublicAddress("https://example.com/");
    model.setPassword("secret");
    model.setRememberPassword(true);
    // Fills the status, so that the empty status after the choice proves it was cleared.
    model.persist();
    ASSERT_EQ(model.status(), PublishingSetupModel::savedText);
    model.chooseProtocol(c.tag);
    EXPECT_EQ(model.protocolTag(), c.tag);
    EXPECT_EQ(model.connection().port, c.port);
    EXPECT_EQ(model.password(), "");
    EXPECT_FALSE(model.rememberPassword());
    EXPECT_EQ(model.status(), "");
    // From here on come the values that must survive the choice: host, username and public
    // address.
    EXPECT_EQ(model.connection().host, "files.example.com");
    EXPECT_EQ(model.connection().username, "web");
    EXPECT_EQ(model.connection().publicWebsiteURL, "https://example.com/");
    EXPECT_TRUE(model.caption().startsWith(c.caption)) << model.caption().toStdString();
    EXPECT_FALSE(model.caption().contains("macOS"));
}

INSTANTIATE_TEST_SUITE_P(Choices, ProtocolChoiceTest,
                         ::testing::Values(ProtocolCase{"ftp", 21, "Plain FTP sends your password"},
                                           ProtocolCase{"ftps", 21, "FTPS requires encryption"},
                                           ProtocolCase{"ftps-implicit", 990, "FTPS requires encryption"},
                                           ProtocolCase{"sftp", 22,
                                                        "Passwords are never saved in the site file."}));

TEST(PublishingSetupModelTest, PortTextThatDoesNotParseLeavesThePort)
{
    struct Case
    {
        const char* text;
        qint64 port;
    };
    SetupFixture fixture;
    // The cases share one model and build on each other: "" is tried after 2121 and must leave
    // 2121, and "1.5" after 990 must leave 990. Text with a group separator does not parse either.
    // 70000 is taken over although it exceeds the highest TCP port, so setPortText() does no range
    // check.
    for (const Case& c : {Case{"2121", 2121}, Case{"", 2121}, Case{"21x", 2121}, Case{"2,121", 2121},
                          Case{"990", 990}, Case{"1.5", 990}, Case{"70000", 70000}}) {
        fixture.model.setPortText(c.text);
        EXPECT_EQ(fixture.model.connection().port, c.port) << c.text;
    }
}

TEST(PublishingSetupModelTest, SaveChecksInOrderAndTouchesTheKeyringOnlyWhenAsked)
{
    struct Case
    {
        const char* name;
        QString host;
        QString address;
        QString password;
        bool remember;
        bool keyringFails;
        QString status;
        int saves;
        QStringList keyringCalls;
    };
    // Computed from the unchanged sample connection. The cases that reach the keyring use
    // files.example.com, so the model must arrive at this same account.
    const QString account = credentialAccount(test::ftps());
    const QString addressMessage =
        "Enter a public website address beginning with https:// or http://, without login credentials.";
    // The first case has both a bad address and an empty host, and expects the address message,
    // which fixes the order of the checks. The case with an empty password has a failing keyring,
    // yet it must save, since there is nothing to store and the keyring is not asked.
    const QList<Case> cases = {
        {"address before host", "", "ftp://x", "pw", true, false, addressMessage, 0, {}},
        {"host", "", "", "pw", true, false,
         "Enter a hostname or IPv4 address without a URL prefix. The server name is empty.", 0, {}},
        {"remember off", "files.example.com", "", "pw", false, false, PublishingSetupModel::savedText, 1, {}},
        {"remember on, empty password",
         "files.example.com",
         "",
         "",
         true,
         true,
         PublishingSetupModel::savedText,
         1,
         {}},
        {"remember on",
         "files.example.com",
         "https://example.com",
         "pw",
         true,
         false,
         PublishingSetupModel::savedText,
         1,
         {"save " + account}},
        // Not kept without the password it was asked to keep; the switch goes off.
        {"keyring fails",
         "files.example.com",
         "",
         "pw",
         true,
         true,
         "The password could not be saved in the system keyring: No system keyring is running on this "
         "computer.",
         0,
         {"save " + account}},
    };
    for (const Case& c : cases) {
        SetupFixture fixture;
        fixture.keyring.fails = c.keyringFails;
        fixture.model.setHost(c.host);
        fixture.model.setPublicAddress(c.address);
        fixture.model.setPassword(c.password);
        fixture.model.setRememberPassword(c.remember);
        fixture.model.persist();
        EXPECT_EQ(fixture.model.status(), c.status) << c.name;
        EXPECT_EQ(fixture.saved.size(), c.saves) << c.name;
        EXPECT_EQ(fixture.keyring.calls, c.keyringCalls) << c.name;
        // What is handed to the save function must be the connection the model holds afterwards,
        // with nothing changed on one side alone.
        if (c.saves == 1) {
            EXPECT_EQ(fixture.saved[0], fixture.model.connection()) << c.name;
        }
        // Off only when the keyring was asked and failed.
        EXPECT_EQ(fixture.model.rememberPassword(),
                  c.remember && !(c.keyringFails && !c.keyringCalls.isEmpty()))
            << c.name;
    }
}

// The limit counts UTF-8 bytes, not characters. 3999 times "a" passes, while 3998 times "a" plus
// one two-byte letter is also 3999 characters but 4000 bytes, and is refused. Line breaks are
// refused at any length, and an empty password is accepted.
TEST(PublishingSetupModelTest, PasswordFormatIsCheckedBeforeAnyTest)
{
    struct Case
    {
        QString password;
        bool refused;
    };
    const QList<Case> cases = {{"", false},
                               {QString(3999, u'a'), false},
                               {QString(3998, u'a') + QChar(0xE9), true}, // 4000 bytes in UTF-8
                               {QString(4000, u'a'), true},
                               {"a\nb", true},
                               {"a\rb", true}};
    for (const Case& c : cases) {
        SetupFixture fixture;
        fixture.model.setPassword(c.password);
        fixture.model.test();
        // Asked straight after test() returns: a refused password must not start a run at all,
        // while an accepted one must already count as running.
        EXPECT_EQ(fixture.model.isRunning(), !c.refused) << c.password.size();
        if (c.refused) {
            EXPECT_EQ(fixture.model.status(), "This password format is not supported.");
            continue;
        }
        ASSERT_TRUE(test::waitUntil([&] { return !fixture.model.isRunning(); }));
        EXPECT_EQ(fixture.testedPassword, c.password);
    }
}

TEST(PublishingSetupModelTest, TestEndings)
{
    struct Case
    {
        const char* name;
        TestEnding ending;
        QString address;
        QString status;
        int saves;
    };
    // A successful login also saves, so it passes through the same address check as persist().
    // With a bad address the status shows that message alone and nothing is saved.
    const QList<Case> cases = {
        {"success saves", TestEnding::Succeed, "", successText, 1},
        {"success with a bad address saves nothing", TestEnding::Succeed, "mailto:x",
         "Enter a public website address beginning with https:// or http://, without login credentials.", 0},
        {"failure", TestEnding::Fail, "", "Login refused.", 0},
        {"cancel", TestEnding::WaitForCancel, "", "Connection test canceled.", 0},
    };
    for (const Case& c : cases) {
        SetupFixture fixture;
        fixture.ending = c.ending;
        fixture.model.setPublicAddress(c.address);
        fixture.model.test();
        // Holds even for work that succeeds at once, because its ending is not handled before the
        // test starts to wait.
        EXPECT_TRUE(fixture.model.isRunning());
        EXPECT_FALSE(fixture.model.keychainButtonsEnabled());
        if (c.ending == TestEnding::WaitForCancel) {
            // Cancel only once the work has started, so that the cancellation has to interrupt the
            // waiting loop and not a run that has yet to begin.
            ASSERT_TRUE(test::waitUntil([&] { return fixture.testsRun == 1; }));
            fixture.model.cancelTest();
        }
        ASSERT_TRUE(test::waitUntil([&] { return !fixture.model.isRunning(); })) << c.name;
        EXPECT_EQ(fixture.model.status(), c.status) << c.name;
        EXPECT_EQ(fixture.saved.size(), c.saves) << c.name;
    }
}

// A login that works with a keyring that does not: both facts, in that order, the
// settings not kept without their password and the switch left off, the same on
// every try; the next save keeps the settings alone.
TEST(PublishingSetupModelTest, ASuccessfulTestWithAFailingKeyringSaysBothEveryTime)
{
    SetupFixture fixture;
    fixture.keyring.fails = true;
    fixture.model.setHost("files.example.com");
    fixture.model.setPassword("pw");
    for (int attempt = 1; attempt <= 2; ++attempt) {
        SCOPED_TRACE(attempt);
        // Each failed attempt turns the switch off, so the second one needs it turned on again to
        // reach the keyring.
        fixture.model.setRememberPassword(true);
        fixture.model.test();
        ASSERT_TRUE(test::waitUntil([&] { return !fixture.model.isRunning(); }));
        EXPECT_EQ(
            fixture.model.status(),
            "Connection successful. Login and remote-folder access verified. No files uploaded.\n"
            "The password could not be saved in the system keyring: No system keyring is running on this "
            "computer.");
        EXPECT_TRUE(fixture.saved.isEmpty());
        EXPECT_FALSE(fixture.model.rememberPassword());
    }
    // With the switch off the keyring is not asked again.
    fixture.keyring.calls.clear();
    fixture.model.persist();
    EXPECT_EQ(fixture.model.status(), PublishingSetupModel::savedText);
    EXPECT_EQ(fixture.saved.size(), 1);
    EXPECT_TRUE(fixture.keyring.calls.isEmpty());
}

TEST(PublishingSetupModelTest, LoadAndForgetTexts)
{
    SetupFixture fixture;
    PublishingSetupModel& model = fixture.model;
    // Taken from the model's own connection, so the password inserted below lies where the model
    // will look.
    const QString account = credentialAccount(model.connection());
    EXPECT_TRUE(model.keychainButtonsEnabled());
    model.loadSavedPassword();
    EXPECT_EQ(model.status(), "No saved password for this server and username.");
    EXPECT_FALSE(model.rememberPassword());
    fixture.keyring.items.insert(account, "kept");
    model.loadSavedPassword();
    EXPECT_EQ(model.status(), "Saved password loaded.");
    EXPECT_EQ(model.password(), "kept");
    EXPECT_TRUE(model.rememberPassword());
    // Forgetting also empties the password field and turns the switch off, not just the keyring
    // entry.
    model.forgetSavedPassword();
    EXPECT_EQ(model.status(), "Saved password removed.");
    EXPECT_EQ(model.password(), "");
    EXPECT_FALSE(model.rememberPassword());
    // Removing an entry that no longer exists counts as success and gives the same text.
    model.forgetSavedPassword();
    EXPECT_EQ(model.status(), "Saved password removed.");

    model.setPassword("typed");
    // From here on both operations fail, and neither may wipe what the user typed.
    fixture.keyring.fails = true;
    model.loadSavedPassword();
    EXPECT_EQ(model.status(), "No system keyring is running on this computer.");
    EXPECT_EQ(model.password(), "typed");
    model.forgetSavedPassword();
    EXPECT_EQ(model.password(), "typed");
}

// A test that ends after its sheet has gone must neither save nor write the keyring.
TEST(PublishingSetupModelTest, TestEndingAfterLeavingIsDropped)
{
    SetupFixture fixture;
    fixture.ending = TestEnding::Succeed;
    fixture.model.setPassword("pw");
    fixture.model.setRememberPassword(true);
    fixture.model.test();
    // The run is fetched and connected before leave(), while the model still hands it out.
    ASSERT_NE(fixture.model.currentTest(), nullptr);
    bool ended = false;
    QObject::connect(fixture.model.currentTest(), &ConnectionTestRun::finished, [&] { ended = true; });
    fixture.model.leave();
    // Without waiting for the real ending, the checks below would pass merely because nothing had
    // ended yet.
    ASSERT_TRUE(test::waitUntil([&] { return ended; }));
    EXPECT_TRUE(fixture.saved.isEmpty());
    EXPECT_TRUE(fixture.keyring.calls.isEmpty());
    EXPECT_EQ(fixture.model.password(), "");
    EXPECT_EQ(fixture.model.status(), "");
}

// The keyring waits in a nested event loop: the sheet may close during the call.
TEST(PublishingSetupModelTest, LeavingDuringAKeyringCallStopsEverythingAfterIt)
{
    // The sheet closes inside the save call, once with the call then succeeding and once with it
    // throwing. Neither path may save the connection or set a status.
    for (const bool fails : {false, true}) {
        SetupFixture fixture;
        fixture.keyring.fails = fails;
        // Runs before the fake stores the password. In the succeeding case the keyring therefore
        // still receives it, although the connection is not saved.
        fixture.keyring.during = [&] { fixture.model.leave(); };
        fixture.model.setPassword("pw");
        fixture.model.setRememberPassword(true);
        int changes = 0;
        // Connected after the setters, so changes counts what persist() emits and nothing from the
        // preparation.
        QObject::connect(&fixture.model, &PublishingSetupModel::changed, [&] { ++changes; });
        fixture.model.persist();
        EXPECT_TRUE(fixture.saved.isEmpty());
        EXPECT_EQ(fixture.model.status(), "");
        EXPECT_EQ(changes, 0);
    }
}
