// The SFTP connection test against a real sshd on 127.0.0.1 with a throwaway host
// key and a throwaway user, both made and removed by the tests.
#include "PeerTools.h"
#include "SSHServerPeer.h"

#include "common/CancelledError.h"
#include "common/Sha256.h"
#include "publish/SFTPConnectionTest.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

#include <cstring>

#include <pwd.h>
#include <sys/mount.h>
#include <unistd.h>

using namespace tovalen;

namespace {

// A snapshot of a folder: names and content digests of everything in it.
QStringList snapshot(const QString& path)
{
    QStringList entries;
    // The marker keeps a missing folder distinct from an empty one, so creating the folder also
    // counts as a change.
    if (!QFileInfo::exists(path))
        return {"<absent>"};
    QDirIterator it(path, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString name = it.next();
        QFile file(name);
        // Folders cannot be opened as files and get "-" in place of a digest, so their names still
        // count.
        entries << name + " " + (file.open(QIODevice::ReadOnly) ? sha256Hex(file.readAll()) : QString("-"));
    }
    // The iterator promises no order, and the lists are compared element by element.
    entries.sort();
    return entries;
}

// Gives each test its own known-hosts file and scratch folder under a fresh temporary folder, so
// no test inherits a key another one trusted. TearDown then checks that the scratch folder is
// empty and that the user's own ~/.ssh is as SetUp found it.
class SFTPPeerTest : public SSHServerTest
{
protected:
    void SetUp() override
    {
        SSHServerTest::SetUp();
        // A skip or a fatal failure in the base SetUp only returns from that function, so it has
        // to be checked here before going on.
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(QDir(local.path()).mkpath("tmp"));
        // A "%" and a space in the path: ssh must read it as one literal file name.
        program.knownHostsFile = local.filePath("data 100%h/Tovalen/sftp-known-hosts");
        program.scratchBases = {local.filePath("tmp")};
        // The home folder comes from the password database, as OpenSSH itself finds it, and not
        // from the HOME variable.
        userSSH = QString::fromLocal8Bit(::getpwuid(::getuid())->pw_dir) + "/.ssh";
        userSSHBefore = snapshot(userSSH);
    }

    void TearDown() override
    {
        // GoogleTest runs TearDown even after a skip in SetUp; userSSHBefore was not filled then,
        // and the comparison would fail for no reason.
        if (!sshServer->skipReason.isEmpty())
            return;
        EXPECT_EQ(peer::folderEntries(local.filePath("tmp")), QStringList())
            << "a scratch folder was left behind";
        EXPECT_EQ(snapshot(userSSH), userSSHBefore) << "the user's own ~/.ssh changed";
    }

    static PublishingConnection connection(const QString& folder = "site")
    {
        PublishingConnection c(QStringLiteral("sftp"));
        c.host = "127.0.0.1";
        c.port = sshServer->port;
        c.username = sshServer->user;
        c.remoteFolder = folder;
        return c;
    }

    // Runs the connection test and returns the Error it throws, or nullopt when it succeeds.
    // Exceptions of other types pass through and fail the test.
    std::optional<Error> failureOf(const SFTPConnectionTest::TrustCallback& trust,
                                   const PublishingConnection& c = connection(),
                                   const QString& pw = SSHServerPeer::password())
    {
        try {
            SFTPConnectionTest::run(c, pw, trust, token, program);
        } catch (const Error& error) {
            return error;
        }
        return std::nullopt;
    }

    // Trusts the server once, as the user would.
    void trustServer()
    {
        // The first question gets a yes and a second one would get a no. Expecting exactly 1 also
        // catches a run that never asked.
        int questions = 0;
        SFTPConnectionTest::run(
            connection(), SSHServerPeer::password(), [&](const QString&) { return ++questions == 1; }, token,
            program);
        ASSERT_EQ(questions, 1);
    }

    QTemporaryDir local;
    SFTPProgram program;
    CancellationToken token;
    QString userSSH;
    QStringList userSSHBefore;
};

// Reports a failure without throwing, then answers no so that the run ends instead of trusting the
// key. ADD_FAILURE is usable here because, unlike the ASSERT macros, it does not need a function
// returning void.
const SFTPConnectionTest::TrustCallback mustNotAsk = [](const QString& question) {
    ADD_FAILURE() << "unexpected question: " << question.toStdString();
    return false;
};

} // namespace

TEST_F(SFTPPeerTest, AnUnknownKeyIsAskedAboutAndRememberedWhenTrusted)
{
    QString question;
    SFTPConnectionTest::run(
        connection(), SSHServerPeer::password(),
        [&](const QString& q) {
            question = q;
            return true;
        },
        token, program);
    EXPECT_TRUE(question.contains("Are you sure you want to continue connecting")) << question.toStdString();
    EXPECT_TRUE(question.contains("SHA256:")) << "the fingerprint is part of the question";
    QFile knownHosts(program.knownHostsFile);
    ASSERT_TRUE(knownHosts.open(QIODevice::ReadOnly)) << "the literal path with its percent sign was used";
    EXPECT_TRUE(knownHosts.readAll().contains(QString("[127.0.0.1]:%1").arg(sshServer->port).toUtf8()));

    // Both runs rely on the key remembered above: any question now is a failure. The second one
    // uses "." as the remote folder.
    SFTPConnectionTest::run(connection(), SSHServerPeer::password(), mustNotAsk, token, program);
    SFTPConnectionTest::run(connection("."), SSHServerPeer::password(), mustNotAsk, token, program);
}

TEST_F(SFTPPeerTest, RefusingTheKeyFails)
{
    const std::optional<Error> error = failureOf([](const QString&) { return false; });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain(), "Tovalen.SFTP");
    EXPECT_NE(error->code(), 0);
    EXPECT_TRUE(error->text().startsWith("SFTP test failed.\n")) << error->text().toStdString();
    // QFileInfo gives size 0 for a missing file, so both an absent and an empty known-hosts file
    // pass.
    EXPECT_FALSE(QFileInfo(program.knownHostsFile).size() > 0) << "a refused key was remembered";
}

TEST_F(SFTPPeerTest, WrongPasswordAndMissingFolderFail)
{
    // With the key already known, the failures below can only come from the password or the
    // folder, not from a refused key.
    trustServer();
    struct Case
    {
        const char* name;
        PublishingConnection connection;
        QString password;
    };
    const std::vector<Case> cases = {
        {"wrong password", connection(), "wrong \"secret\" password"},
        {"missing folder", connection("no such folder"), SSHServerPeer::password()},
    };
    for (const Case& c : cases) {
        const std::optional<Error> error = failureOf(mustNotAsk, c.connection, c.password);
        ASSERT_TRUE(error) << c.name;
        EXPECT_EQ(error->domain(), "Tovalen.SFTP") << c.name;
        EXPECT_NE(error->code(), 0) << c.name;
        EXPECT_TRUE(error->text().startsWith("SFTP test failed.\n")) << error->text().toStdString();
        // The message must not reveal the password, neither the wrong one nor the correct one used
        // with the missing folder.
        EXPECT_FALSE(error->text().contains(c.password)) << c.name;
    }
}

TEST_F(SFTPPeerTest, ARotatedHostKeyIsRefused)
{
    trustServer();
    // The server comes back with a different host key while the known-hosts file still holds the
    // first one. An empty string from launch means it started.
    ASSERT_EQ(sshServer->launch("otherkey"), QString());
    const std::optional<Error> error = failureOf(mustNotAsk);
    // The usual key is put back before the result is asserted: the server is shared, and a failed
    // assertion would return early and leave the other key in place for later tests.
    ASSERT_EQ(sshServer->launch("hostkey"), QString());
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain(), "Tovalen.SFTP");
    EXPECT_TRUE(error->text().contains("HOST IDENTIFICATION HAS CHANGED")) << error->text().toStdString();
}

TEST_F(SFTPPeerTest, CancellingWhileTheQuestionIsShownEndsTheRun)
{
    const std::optional<Error> error = failureOf([&](const QString&) {
        // The cancel arrives while the callback is still running, and the answer is yes all the
        // same. The cancellation has to win: the error carries its domain and the key is not
        // remembered.
        token.cancel();
        return true;
    });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain(), CancelledError::errorDomain);
    EXPECT_FALSE(QFileInfo(program.knownHostsFile).size() > 0);
}

TEST_F(SFTPPeerTest, TheAskpassProgramRunsWhereTheTemporaryFolderIsNoexec)
{
    const QString noexec = local.filePath("noexec");
    QDir().mkpath(noexec);
    // Mounting needs privileges that an ordinary user lacks, so a refusal skips the test rather
    // than failing it.
    if (::mount("tovalen-noexec", QFile::encodeName(noexec).constData(), "tmpfs", MS_NOEXEC, "size=1m") != 0)
        GTEST_SKIP() << "a noexec tmpfs cannot be mounted here: " << std::strerror(errno);
    // The default choice of folders, with the temporary folder on the noexec mount.
    program.scratchBases = {noexec, local.filePath("tmp")};
    // The outcome is stored, not asserted, so that the unmount below is reached whatever happens.
    const bool succeeded = !failureOf([](const QString&) { return true; }).has_value();
    // The listing has to be taken while the tmpfs is mounted; afterwards the path shows the empty
    // folder underneath, and leftovers would go unseen. TearDown looks only at "tmp", so this
    // mount needs its own check.
    const QStringList left = peer::folderEntries(noexec);
    ::umount(QFile::encodeName(noexec).constData());
    EXPECT_TRUE(succeeded);
    EXPECT_EQ(left, QStringList());
}
