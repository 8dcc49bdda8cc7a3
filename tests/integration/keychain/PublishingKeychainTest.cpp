// The keychain store against a real Secret Service (gnome-keyring on a private
// session bus, see with-secret-service), and without any.
#include "../PeerTools.h"

#include "publish/ConnectionRules.h"
#include "publish/PublishingKeychain.h"

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QUuid>
#include <qt6keychain/keychain.h>

using namespace tovalen;

namespace {

// The environment decides how these tests end without a keyring: a skip reason skips them, while a
// plain run outside the script fails in SetUp. In both cases the test body does not run, so it
// cannot reach the keyring of the person running it.
class SecretServiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsSet("TOVALEN_SECRET_SERVICE_SKIP"))
            GTEST_SKIP() << qEnvironmentVariable("TOVALEN_SECRET_SERVICE_SKIP").toStdString();
        ASSERT_EQ(qEnvironmentVariable("TOVALEN_SECRET_SERVICE"), "running")
            << "run these tests through tests/integration/keychain/with-secret-service";
    }

    // Accounts unique to the test, so that runs never see each other's items.
    static QString account(const QString& protocolPrefix = QString())
    {
        // Id128 gives 32 hex digits without braces or dashes, so account("ftps:") is "ftps:web-",
        // those digits and "@fileshost:21".
        return protocolPrefix + "web-" + QUuid::createUuid().toString(QUuid::Id128) + "@fileshost:21";
    }

    static PublishingConnection connection(const QString& protocol, const QString& user, const QString& host)
    {
        PublishingConnection c(protocol);
        c.host = host;
        c.username = user;
        // The same port throughout, so connections made here differ just in protocol, user and
        // host.
        c.port = 2121;
        return c;
    }

    // How many items the keyring holds for the account, as its own tool lists them.
    static int itemCount(const QString& account)
    {
        // Without --all the tool stops at the first match, and a duplicate would go unnoticed.
        const peer::ToolResult result =
            peer::runTool("/usr/bin/secret-tool",
                          {"search", "--all", "server", PublishingKeychain::service, "user", account});
        int count = 0;
        // Each item starts with a line holding its path in square brackets, and those lines are
        // counted. Output and errors are joined so that the count does not depend on which stream
        // the tool writes to.
        for (const QByteArray& line : QByteArray(result.output + result.errors).split('\n'))
            count += line.startsWith('[') ? 1 : 0;
        return count;
    }
};

// What the keyring's own tool prints for the account's password.
QByteArray lookedUp(const QString& account)
{
    // The bytes are returned undecoded, so that a test can tell plain UTF-8 from Base64.
    return peer::runTool("/usr/bin/secret-tool",
                         {"lookup", "server", PublishingKeychain::service, "user", account})
        .output;
}

// Returns the error that run throws, or nothing when it gets through. An exception of another type
// passes on to the test framework, which fails the test.
std::optional<Error> failureOf(const std::function<void()>& run)
{
    try {
        run();
    } catch (const Error& error) {
        return error;
    }
    return std::nullopt;
}

} // namespace

TEST_F(SecretServiceTest, SavingTwiceKeepsOneItem)
{
    const QString name = account("ftps:");
    PublishingKeychain::savePassword(name, "first");
    // The second password differs and holds a non-ASCII letter, quotes and a backslash, so the
    // read below shows both that it replaced the first and that it came back unharmed.
    PublishingKeychain::savePassword(name, QStringLiteral("s\u00E9cond \"pass\\word\""));
    EXPECT_EQ(PublishingKeychain::password(name), QStringLiteral("s\u00E9cond \"pass\\word\""));
    ASSERT_EQ(peer::missingProgram({"/usr/bin/secret-tool"}), "")
        << "libsecret-tools is needed to count items";
    EXPECT_EQ(itemCount(name), 1);
    // A control for the count above: a longer account name finds nothing, so the search compares
    // whole names.
    EXPECT_EQ(itemCount(name + "x"), 0);
}

// A password read back through the store alone would look right in whatever form it was written,
// so another tool reads it as well.
TEST_F(SecretServiceTest, OtherKeyringToolsSeeThePasswordItself)
{
    ASSERT_EQ(peer::missingProgram({"/usr/bin/secret-tool"}), "") << "libsecret-tools is needed";
    const QString name = account("sftp:");
    // The last character lies outside the 16-bit range: two units in a QString, four bytes in
    // UTF-8.
    const QString password = QStringLiteral("p\u00E4ss w\u00F6rd \"\\ \U0001F511");
    PublishingKeychain::savePassword(name, password);
    EXPECT_EQ(QString::fromUtf8(lookedUp(name)), password);
    EXPECT_EQ(PublishingKeychain::password(name), password);
}

// Earlier versions wrote the UTF-8 bytes as Base64 (QtKeychain's binary items).
TEST_F(SecretServiceTest, AnItemWrittenAsBase64StillLoadsAndIsReplacedByText)
{
    ASSERT_EQ(peer::missingProgram({"/usr/bin/secret-tool"}), "") << "libsecret-tools is needed";
    const QString name = account("ftps:");
    const QString old = QStringLiteral("\u00F6ld secret");
    {
        // Written with QtKeychain directly, since savePassword() now writes text. The job lives on
        // the stack, so it must not delete itself when it finishes.
        QKeychain::WritePasswordJob job(PublishingKeychain::service);
        job.setAutoDelete(false);
        job.setKey(name);
        job.setBinaryData(old.toUtf8());
        // The job reports back through the event loop, so a local loop waits for it. The
        // connection is made before start(), so the signal cannot be missed.
        QEventLoop loop;
        QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
        job.start();
        loop.exec();
        ASSERT_EQ(job.error(), QKeychain::NoError) << job.errorString().toStdString();
    }
    // Without this the load below could pass on an item that was text from the start.
    ASSERT_EQ(lookedUp(name), old.toUtf8().toBase64()) << "the item is not in the old form";
    EXPECT_EQ(PublishingKeychain::password(name), old);

    PublishingKeychain::savePassword(name, "new secret");
    EXPECT_EQ(lookedUp(name), "new secret");
    EXPECT_EQ(PublishingKeychain::password(name), "new secret");
    // One item means that the text took the place of the Base64 item under the same account,
    // instead of standing beside it.
    EXPECT_EQ(itemCount(name), 1) << "the Base64 item stayed behind";
}

TEST_F(SecretServiceTest, MissingItemsReadEmptyAndRemoveCleanly)
{
    const QString name = account();
    EXPECT_EQ(PublishingKeychain::password(name), QString());
    // Removing what is not there must not throw, neither before the first save nor, as at the end,
    // after an earlier removal.
    PublishingKeychain::removePassword(name);

    PublishingKeychain::savePassword(name, "secret");
    EXPECT_EQ(PublishingKeychain::password(name), "secret");
    PublishingKeychain::removePassword(name);
    EXPECT_EQ(PublishingKeychain::password(name), QString());
    PublishingKeychain::removePassword(name);
}

TEST_F(SecretServiceTest, AccountsFollowProtocolUserHostAndPort)
{
    // A number from a fresh UUID keeps the accounts of separate runs apart, as account() does for
    // the other tests.
    const QString user = "web" + QString::number(QUuid::createUuid().data1);
    PublishingKeychain::savePassword(credentialAccount(connection("ftps", user, "FilesHost")), "explicit");
    PublishingKeychain::savePassword(credentialAccount(connection("sftp", user, "fileshost")), "sftp");

    struct Case
    {
        PublishingConnection connection;
        QString password;
    };
    // The host matches in any letter case: saved as "FilesHost", found as "FILESHOST". The user
    // name does not, and each protocol has an entry of its own, so implicit FTPS and plain FTP
    // find nothing although explicit FTPS has a password.
    const std::vector<Case> cases = {
        {connection("ftps", user, "fileshost"), "explicit"},
        {connection("ftps", user, "FILESHOST"), "explicit"},
        {connection("ftps-implicit", user, "fileshost"), ""},
        {connection("ftp", user, "fileshost"), ""},
        {connection("sftp", user, "FilesHost"), "sftp"},
        {connection("ftps", user.toUpper(), "fileshost"), ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PublishingKeychain::password(credentialAccount(c.connection)), c.password)
            << credentialAccount(c.connection).toStdString();
    }
}

// Runs on its own (see tests/CMakeLists.txt): the session bus named below does not
// exist, so no Secret Service can answer.
TEST(KeychainWithoutSecretService, EveryCallFailsWithoutWritingAFile)
{
    // The environment is changed before the first keychain call and stays changed for the process.
    // Home, configuration and data all point into this folder, so a password file written as a
    // fallback would turn up in the search at the end.
    QTemporaryDir home;
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + QFile::encodeName(home.filePath("no-bus")));
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath("config")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath("data")));

    const QString name = "ftps:web@fileshost:21";
    const std::vector<std::pair<const char*, std::function<void()>>> calls = {
        {"save", [&] { PublishingKeychain::savePassword(name, "secret-password"); }},
        {"read", [&] { PublishingKeychain::password(name); }},
        {"remove", [&] { PublishingKeychain::removePassword(name); }},
    };
    for (const auto& [label, call] : calls) {
        const std::optional<Error> error = failureOf(call);
        ASSERT_TRUE(error) << label;
        EXPECT_EQ(error->domain(), "Tovalen.Keychain") << label;
        EXPECT_NE(error->code(), PublishingKeychain::success) << label;
        // "Not found" would be wrong here: a caller could take a keyring that cannot be reached
        // for an account without a password.
        EXPECT_NE(error->code(), PublishingKeychain::itemNotFound) << label;
        EXPECT_FALSE(error->text().trimmed().isEmpty()) << label;
        // The save call is given this password, and an error text may end up on screen or in a
        // log.
        EXPECT_FALSE(error->text().contains("secret-password")) << label;
        std::cout << label << ": " << error->code() << " " << error->text().toStdString() << "\n";
    }
    // Hidden files are asked for explicitly, because QDir::Files alone leaves them out.
    QDirIterator files(home.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    EXPECT_FALSE(files.hasNext()) << "a file was written: " << files.next().toStdString();
}
