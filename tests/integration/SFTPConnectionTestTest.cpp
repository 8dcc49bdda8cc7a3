// The SFTP connection test against a real sshd on 127.0.0.1 with a throwaway host
// key and a throwaway user, both made and removed by the tests.
#include "PeerTools.h"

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

const QString sftpPassword = QStringLiteral("sftp \"pass\\word\" 1");

struct SSHServerPeer
{
    QTemporaryDir folder;
    QString user = "tovalen" + QString::number(QRandomGenerator::global()->bounded(100000, 999999));
    QProcess sshd;
    int port = 0;
    bool userMade = false;
    QString skipReason;
    QString failure;

    QString file(const QString& name) const { return folder.filePath(name); }
    QString home() const { return folder.filePath("home"); }

    void start()
    {
        if (const QString missing =
                peer::missingProgram({"/usr/sbin/sshd", "/usr/bin/sftp", "/usr/bin/ssh-keygen",
                                      "/usr/sbin/useradd", "/usr/sbin/userdel", "/usr/sbin/chpasswd"});
            !missing.isEmpty()) {
            skipReason = missing + " is not installed";
            return;
        }
        if (::geteuid() != 0) {
            skipReason = "a throwaway user and sshd need root";
            return;
        }
        // The user's session must be able to walk to its home folder.
        QFile::setPermissions(folder.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                 QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                                 QFileDevice::ExeOther | QFileDevice::ReadGroup |
                                                 QFileDevice::ExeGroup);
        QDir(folder.path()).mkpath("home/site");
        QDir().mkpath("/run/sshd");
        for (const QString key : {"hostkey", "otherkey"}) {
            if (peer::runTool("/usr/bin/ssh-keygen", {"-q", "-t", "ed25519", "-N", "", "-f", file(key)})
                    .exitCode != 0) {
                failure = "ssh-keygen failed";
                return;
            }
        }
        if (peer::runTool("/usr/sbin/useradd", {"-M", "-d", home(), "-s", "/bin/sh", user}).exitCode != 0) {
            failure = "useradd failed";
            return;
        }
        userMade = true;
        if (peer::runTool("/usr/sbin/chpasswd", {}, (user + ":" + sftpPassword + "\n").toUtf8()).exitCode !=
                0 ||
            peer::runTool("/bin/chown", {"-R", user + ":", home()}).exitCode != 0) {
            failure = "the user could not be prepared";
            return;
        }
        // sshd cannot be told to take any free port, so it gets one that was free a
        // moment ago, and another should a process have taken that one meanwhile.
        for (int attempt = 0; attempt < 10; ++attempt) {
            port = freePort();
            failure = launch("hostkey");
            if (failure != portTaken)
                return;
        }
    }

    // The answer of launch() when sshd could not bind its port.
    static inline const QString portTaken = QStringLiteral("sshd could not bind its port");

    static int freePort()
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        return probe.serverPort();
    }

    // Quoted for sshd_config, which splits unquoted values at spaces.
    static QString quoted(QString path)
    {
        path.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\""));
        return u'"' + path + u'"';
    }

    QString launch(const QString& key)
    {
        stop();
        QFile config(file("sshd_config"));
        config.open(QIODevice::WriteOnly | QIODevice::Truncate);
        config.write(
            QStringLiteral("Port %1\nListenAddress 127.0.0.1\nHostKey %2\nPidFile none\nStrictModes no\n"
                           "UsePAM no\nPasswordAuthentication yes\nKbdInteractiveAuthentication no\n"
                           "PubkeyAuthentication no\nPermitRootLogin no\nAllowUsers %3\n"
                           "Subsystem sftp internal-sftp\nLogLevel ERROR\n")
                .arg(port)
                .arg(quoted(file(key)), user)
                .toUtf8());
        config.close();
        sshd.setProcessChannelMode(QProcess::SeparateChannels);
        sshd.start("/usr/sbin/sshd", {"-D", "-e", "-f", config.fileName()});
        if (!sshd.waitForStarted())
            return "sshd did not start";
        // Whatever else may answer on the port, only our sshd greets with its banner.
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 30000) {
            if (sshd.state() == QProcess::NotRunning) {
                const QByteArray errors = sshd.readAllStandardError();
                return errors.contains("Cannot bind") || errors.contains("Address already in use")
                           ? portTaken
                           : "sshd stopped: " + QString::fromLocal8Bit(errors);
            }
            QTcpSocket socket;
            socket.connectToHost(QHostAddress::LocalHost, quint16(port));
            if (socket.waitForConnected(100) && socket.waitForReadyRead(1000) &&
                socket.readLine().startsWith("SSH-2.0-"))
                return QString();
            QThread::msleep(50);
        }
        return "sshd does not listen";
    }

    void stop()
    {
        if (sshd.state() != QProcess::NotRunning) {
            sshd.terminate();
            if (!sshd.waitForFinished(5000)) {
                sshd.kill();
                sshd.waitForFinished();
            }
        }
    }

    ~SSHServerPeer()
    {
        stop();
        if (userMade)
            peer::runTool("/usr/sbin/userdel", {user});
    }
};

SSHServerPeer* sshServer = nullptr;

// A snapshot of a folder: names and content digests of everything in it.
QStringList snapshot(const QString& path)
{
    QStringList entries;
    if (!QFileInfo::exists(path))
        return {"<absent>"};
    QDirIterator it(path, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString name = it.next();
        QFile file(name);
        entries << name + " " + (file.open(QIODevice::ReadOnly) ? sha256Hex(file.readAll()) : QString("-"));
    }
    entries.sort();
    return entries;
}

class SFTPPeerTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        sshServer = new SSHServerPeer;
        sshServer->start();
    }
    static void TearDownTestSuite()
    {
        delete sshServer;
        sshServer = nullptr;
    }

    void SetUp() override
    {
        if (!sshServer->skipReason.isEmpty())
            GTEST_SKIP() << sshServer->skipReason.toStdString();
        ASSERT_TRUE(sshServer->failure.isEmpty()) << sshServer->failure.toStdString();
        ASSERT_TRUE(QDir(local.path()).mkpath("tmp"));
        // A "%" and a space in the path: ssh must read it as one literal file name.
        program.knownHostsFile = local.filePath("data 100%h/Tovalen/sftp-known-hosts");
        program.scratchBases = {local.filePath("tmp")};
        userSSH = QString::fromLocal8Bit(::getpwuid(::getuid())->pw_dir) + "/.ssh";
        userSSHBefore = snapshot(userSSH);
    }

    void TearDown() override
    {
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

    std::optional<Error> failureOf(const SFTPConnectionTest::TrustCallback& trust,
                                   const PublishingConnection& c = connection(),
                                   const QString& pw = sftpPassword)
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
        int questions = 0;
        SFTPConnectionTest::run(
            connection(), sftpPassword, [&](const QString&) { return ++questions == 1; }, token, program);
        ASSERT_EQ(questions, 1);
    }

    QTemporaryDir local;
    SFTPProgram program;
    CancellationToken token;
    QString userSSH;
    QStringList userSSHBefore;
};

const SFTPConnectionTest::TrustCallback mustNotAsk = [](const QString& question) {
    ADD_FAILURE() << "unexpected question: " << question.toStdString();
    return false;
};

} // namespace

TEST_F(SFTPPeerTest, AnUnknownKeyIsAskedAboutAndRememberedWhenTrusted)
{
    QString question;
    SFTPConnectionTest::run(
        connection(), sftpPassword,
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

    SFTPConnectionTest::run(connection(), sftpPassword, mustNotAsk, token, program);
    SFTPConnectionTest::run(connection("."), sftpPassword, mustNotAsk, token, program);
}

TEST_F(SFTPPeerTest, RefusingTheKeyFails)
{
    const std::optional<Error> error = failureOf([](const QString&) { return false; });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain(), "Tovalen.SFTP");
    EXPECT_NE(error->code(), 0);
    EXPECT_TRUE(error->text().startsWith("SFTP test failed.\n")) << error->text().toStdString();
    EXPECT_FALSE(QFileInfo(program.knownHostsFile).size() > 0) << "a refused key was remembered";
}

TEST_F(SFTPPeerTest, WrongPasswordAndMissingFolderFail)
{
    trustServer();
    struct Case
    {
        const char* name;
        PublishingConnection connection;
        QString password;
    };
    const std::vector<Case> cases = {
        {"wrong password", connection(), "wrong \"secret\" password"},
        {"missing folder", connection("no such folder"), sftpPassword},
    };
    for (const Case& c : cases) {
        const std::optional<Error> error = failureOf(mustNotAsk, c.connection, c.password);
        ASSERT_TRUE(error) << c.name;
        EXPECT_EQ(error->domain(), "Tovalen.SFTP") << c.name;
        EXPECT_NE(error->code(), 0) << c.name;
        EXPECT_TRUE(error->text().startsWith("SFTP test failed.\n")) << error->text().toStdString();
        EXPECT_FALSE(error->text().contains(c.password)) << c.name;
    }
}

TEST_F(SFTPPeerTest, ARotatedHostKeyIsRefused)
{
    trustServer();
    ASSERT_EQ(sshServer->launch("otherkey"), QString());
    const std::optional<Error> error = failureOf(mustNotAsk);
    ASSERT_EQ(sshServer->launch("hostkey"), QString());
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain(), "Tovalen.SFTP");
    EXPECT_TRUE(error->text().contains("HOST IDENTIFICATION HAS CHANGED")) << error->text().toStdString();
}

TEST_F(SFTPPeerTest, CancellingWhileTheQuestionIsShownEndsTheRun)
{
    const std::optional<Error> error = failureOf([&](const QString&) {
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
    if (::mount("tovalen-noexec", QFile::encodeName(noexec).constData(), "tmpfs", MS_NOEXEC, "size=1m") != 0)
        GTEST_SKIP() << "a noexec tmpfs cannot be mounted here: " << std::strerror(errno);
    // The default choice of folders, with the temporary folder on the noexec mount.
    program.scratchBases = {noexec, local.filePath("tmp")};
    const bool succeeded = !failureOf([](const QString&) { return true; }).has_value();
    const QStringList left = peer::folderEntries(noexec);
    ::umount(QFile::encodeName(noexec).constData());
    EXPECT_TRUE(succeeded);
    EXPECT_EQ(left, QStringList());
}
