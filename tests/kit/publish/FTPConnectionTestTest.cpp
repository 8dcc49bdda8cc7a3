#include "publish/FTPConnectionTest.h"

#include "WaitUntil.h"
#include "common/CancelledError.h"
#include "common/FileError.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <csignal>
#include <functional>
#include <thread>

using namespace tovalen;

namespace {

PublishingConnection ftp(const QString& protocol = QStringLiteral("ftp"))
{
    PublishingConnection c(protocol);
    c.host = QStringLiteral("127.0.0.1");
    c.username = QStringLiteral("web");
    return c;
}

// Processes of the group that are not zombies (an orphan's zombie waits for init).
int livingGroupMembers(pid_t group)
{
    int count = 0;
    const QStringList entries = QDir("/proc").entryList({"[0-9]*"}, QDir::Dirs);
    for (const QString& entry : entries) {
        QFile stat("/proc/" + entry + "/stat");
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        // "pid (name) state ppid pgrp ..."; the name may hold spaces.
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 2 && fields[2].toInt() == group && fields[0] != "Z")
            ++count;
    }
    return count;
}

// A stand-in for curl: a shell script that records how it was run, then does what
// the test asks.
class FakeCurlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        ASSERT_TRUE(QDir(root.path()).mkpath("tmp"));
        ASSERT_TRUE(QDir(root.path()).mkpath("record"));
        previousTemp = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(tempFolder()));
    }

    void TearDown() override
    {
        qputenv("TMPDIR", previousTemp);
        EXPECT_TRUE(QDir(tempFolder()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
            << "a scratch folder was left behind";
    }

    QString tempFolder() const { return root.filePath("tmp"); }
    QString record(const QString& name) const { return root.filePath("record/" + name); }

    QByteArray recorded(const QString& name) const
    {
        QFile file(record(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The script records its arguments, environment, input, process id and where its
    // standard error goes, then runs the body.
    CurlProgram fakeCurl(const QString& body)
    {
        const QString path = root.filePath("curl");
        QFile script(path);
        EXPECT_TRUE(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
        const QString r = root.filePath("record");
        script.write(QStringLiteral("#!/bin/sh\n"
                                    "printf '%s\\n' \"$@\" > '%1/args'\n"
                                    "tr '\\000' '\\n' < /proc/$$/environ > '%1/env'\n"
                                    "cat > '%1/stdin'\n"
                                    "error=$(readlink /proc/$$/fd/2)\n"
                                    "echo \"$error\" > '%1/error-path'\n"
                                    "stat -c %a \"$(dirname \"$error\")\" > '%1/folder-mode'\n"
                                    "stat -c %a \"$error\" > '%1/error-mode'\n"
                                    "echo $$ > '%1/pid.tmp' && mv '%1/pid.tmp' '%1/pid'\n")
                         .arg(r)
                         .toUtf8() +
                     body.toUtf8() + "\n");
        script.close();
        script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        CurlProgram program;
        program.executable = path;
        return program;
    }

    // Runs execute and gives back the error it threw, if any.
    template <typename E = Error> std::optional<E> failure(const std::function<void()>& run)
    {
        try {
            run();
        } catch (const E& error) {
            return error;
        }
        return std::nullopt;
    }

    QTemporaryDir root;
    QByteArray previousTemp;
    CancellationToken token;
};

} // namespace

// Of the user's environment only the standard certificate-authority and proxy
// variables reach curl, in the spellings curl reads; never the password.
TEST_F(FakeCurlTest, PassesTheTextOnStandardInputWithAFixedEnvironment)
{
    CurlProgram program = fakeCurl("echo 'curl: (0) noise' >&2; exit 0");
    program.extraConfiguration = "cacert = \"/ca.pem\"\n";
    QProcessEnvironment user;
    user.insert("CURL_CA_BUNDLE", "/etc/company/ca.pem");
    user.insert("https_proxy", "http://proxy.example:3128");
    user.insert("NO_PROXY", "localhost,127.0.0.1");
    user.insert("ftps_proxy", "socks5h://proxy.example:1080");
    user.insert("http_proxy", "http://proxy.invalid:3128");
    user.insert("HOME", root.path());
    user.insert("PATH", "/opt/evil/bin");
    user.insert("LD_PRELOAD", "/tmp/evil.so");
    user.insert("CURL_HOME", root.path());
    user.insert("TOVALEN_PASSWORD", "secret");
    program.userEnvironment = user;
    FTPConnectionTest::execute("url = \"ftp://127.0.0.1:21/\"\nuser = \"web:secret\"\n", ftp(), "secret",
                               token, program);

    EXPECT_EQ(recorded("args"), "-q\n--config\n-\n");
    EXPECT_EQ(recorded("stdin"),
              "url = \"ftp://127.0.0.1:21/\"\nuser = \"web:secret\"\ncacert = \"/ca.pem\"\n");
    QList<QByteArray> environment = recorded("env").trimmed().split('\n');
    std::sort(environment.begin(), environment.end());
    EXPECT_EQ(environment, (QList<QByteArray>{"CURL_CA_BUNDLE=/etc/company/ca.pem", "LC_ALL=C",
                                              "NO_PROXY=localhost,127.0.0.1", "PATH=/usr/bin:/bin",
                                              "ftps_proxy=socks5h://proxy.example:1080",
                                              "https_proxy=http://proxy.example:3128"}));
    EXPECT_FALSE(recorded("env").contains("secret"));

    // Without a given environment, the process's own is read when curl starts.
    qputenv("SSL_CERT_DIR", "/etc/company/certs");
    qputenv("TOVALEN_UNRELATED", "x");
    FTPConnectionTest::execute("url = \"ftp://127.0.0.1:21/\"\n", ftp(), "secret", token,
                               fakeCurl("exit 0"));
    qunsetenv("SSL_CERT_DIR");
    qunsetenv("TOVALEN_UNRELATED");
    EXPECT_TRUE(recorded("env").split('\n').contains("SSL_CERT_DIR=/etc/company/certs"));
    EXPECT_FALSE(recorded("env").contains("TOVALEN_UNRELATED"));

    const QString errorPath = QString::fromUtf8(recorded("error-path").trimmed());
    EXPECT_TRUE(QRegularExpression(
                    "^" + QRegularExpression::escape(tempFolder()) +
                    "/Tovalen-FTPS-[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}/error$")
                    .match(errorPath)
                    .hasMatch())
        << errorPath.toStdString();
    EXPECT_EQ(recorded("folder-mode").trimmed(), "700");
    EXPECT_EQ(recorded("error-mode").trimmed(), "600");
}

TEST_F(FakeCurlTest, NonZeroStatusGivesTheRedactedOutput)
{
    struct Case
    {
        const char* name;
        QString protocol;
        QByteArray output;
        QString password;
        int status;
        QString description;
    };
    const QByteArray longOutput(13000, 'x');
    const QByteArray cutCharacter = QByteArray(11999, 'y') + "\xC3\xBC" + "tail";
    const QByteArray cutThreeBytes = QByteArray(11998, 'y') + "\xE2\x82\xAC" + "tail";
    const QByteArray cutFourBytes = QByteArray(11997, 'y') + "\xF0\x9F\x98\x80" + "tail";
    const std::vector<Case> cases = {
        {"ftp", "ftp", "curl: (67) Access denied: 530\n", "pw", 67,
         "FTP connection failed.\ncurl: (67) Access denied: 530\n"},
        {"explicit ftps", "ftps", "curl: (9) no such folder", "pw", 9,
         "FTPS connection failed.\ncurl: (9) no such folder"},
        {"implicit ftps", "ftps-implicit", "", "pw", 35, "FTPS connection failed.\n"},
        // An authority this computer does not trust: said once more in plain words.
        {"untrusted certificate", "ftps",
         "curl: (60) SSL certificate problem: unable to get local issuer certificate\nMore details here: "
         "https://curl.se/docs/sslcerts.html\n\n",
         "pw", 60,
         "FTPS connection failed.\ncurl: (60) SSL certificate problem: unable to get local issuer "
         "certificate\nMore details here: https://curl.se/docs/sslcerts.html\nThe server’s certificate is not "
         "trusted by this computer."},
        {"password twice", "ftp", "s3cr3t! and s3cr3t!; S3CR3T! stays", "s3cr3t!", 1,
         "FTP connection failed.\n[redacted] and [redacted]; S3CR3T! stays"},
        {"empty password", "ftp", "nothing to hide", "", 2, "FTP connection failed.\nnothing to hide"},
        {"long output", "ftp", longOutput, "pw", 3, "FTP connection failed.\n" + QString(12000, u'x')},
        {"character cut at the limit", "ftp", cutCharacter, "pw", 4,
         "FTP connection failed.\n" + QString(11999, u'y') + QChar(0xFFFD)},
        {"3-byte character cut at the limit", "ftp", cutThreeBytes, "pw", 4,
         "FTP connection failed.\n" + QString(11998, u'y') + QChar(0xFFFD)},
        {"4-byte character cut at the limit", "ftp", cutFourBytes, "pw", 4,
         "FTP connection failed.\n" + QString(11997, u'y') + QChar(0xFFFD)},
    };
    for (const Case& c : cases) {
        QFile output(root.filePath("output"));
        ASSERT_TRUE(output.open(QIODevice::WriteOnly | QIODevice::Truncate));
        output.write(c.output);
        output.close();
        const CurlProgram program =
            fakeCurl(QStringLiteral("cat '%1' >&2; exit %2").arg(output.fileName()).arg(c.status));
        const auto error = failure(
            [&] { FTPConnectionTest::execute("silent\n", ftp(c.protocol), c.password, token, program); });
        ASSERT_TRUE(error) << c.name;
        EXPECT_EQ(error->domain(), "Tovalen.FTPS") << c.name;
        EXPECT_EQ(error->code(), c.status) << c.name;
        EXPECT_EQ(error->text(), c.description) << c.name;
    }
}

TEST_F(FakeCurlTest, AChildKilledBySignalIsAFailure)
{
    const CurlProgram program = fakeCurl("echo dying >&2; kill -KILL $$");
    const auto error = failure([&] { FTPConnectionTest::execute("silent\n", ftp(), "pw", token, program); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain(), "Tovalen.FTPS");
    EXPECT_EQ(error->code(), 128 + SIGKILL);
    EXPECT_EQ(error->text(), "FTP connection failed.\ndying\n");
}

TEST_F(FakeCurlTest, CancelledBeforeTheLaunchStartsNothing)
{
    const CurlProgram program = fakeCurl("exit 0");
    token.cancel();
    EXPECT_TRUE(failure<CancelledError>(
        [&] { FTPConnectionTest::execute("silent\n", ftp(), "pw", token, program); }));
    EXPECT_FALSE(QFile::exists(record("pid")));
}

TEST_F(FakeCurlTest, CancellingAChildThatIgnoresTerminationKillsAndReapsIt)
{
    // The ignored signal is inherited: only a kill of the whole group ends the
    // background sleeper.
    const CurlProgram program =
        fakeCurl("trap '' TERM\nsleep 1000 &\ntouch '" + record("ready") + "'\nwhile :; do sleep 0.05; done");
    bool childReady = false;
    std::thread canceller([&] {
        childReady = test::waitUntil([&] { return QFile::exists(record("ready")); });
        token.cancel();
    });
    const bool cancelled = failure<CancelledError>([&] {
                               FTPConnectionTest::execute("silent\n", ftp(), "pw", token, program);
                           }).has_value();
    canceller.join();
    EXPECT_TRUE(childReady) << "the fake curl never got ready";
    EXPECT_TRUE(cancelled);
    const pid_t pid = recorded("pid").trimmed().toInt();
    ASSERT_GT(pid, 0);
    errno = 0;
    EXPECT_EQ(::kill(pid, 0), -1);
    EXPECT_EQ(errno, ESRCH) << "the child was neither killed nor reaped";
    // A group kill is delivered asynchronously: give the members a moment to die.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (livingGroupMembers(pid) > 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(livingGroupMembers(pid), 0) << "a process of the child's group is still running";
}

TEST_F(FakeCurlTest, ACancellationAfterASuccessfulExitStillWins)
{
    // The child exits with status 0 only once the token is cancelled, so the runner
    // may see the exit before it sees the cancellation: the cancellation must win.
    const CurlProgram program =
        fakeCurl("while [ ! -e '" + record("cancelled") + "' ]; do sleep 0.01; done\nexit 0");
    bool childStarted = false;
    std::thread canceller([&] {
        childStarted = test::waitUntil([&] { return QFile::exists(record("pid")); });
        token.cancel();
        QFile marker(record("cancelled"));
        marker.open(QIODevice::WriteOnly);
    });
    const bool cancelled = failure<CancelledError>([&] {
                               FTPConnectionTest::execute("silent\n", ftp(), "pw", token, program);
                           }).has_value();
    canceller.join();
    EXPECT_TRUE(childStarted) << "the fake curl never started";
    EXPECT_TRUE(cancelled);
}

TEST_F(FakeCurlTest, AChildThatClosesItsInputEarlyDoesNotKillTheApplication)
{
    CurlProgram program = fakeCurl("exit 0");
    // Replace the recording script: this one closes its input at once.
    QFile script(program.executable);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
    script.write("#!/bin/sh\nexec 0<&-\nexit 0\n");
    script.close();
    program.extraConfiguration = QString(4 * 1024 * 1024, u'#') + u'\n';
    const auto error =
        failure<FileError>([&] { FTPConnectionTest::execute("silent\n", ftp(), "pw", token, program); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), FileError::WriteUnknown);
}

TEST_F(FakeCurlTest, AMissingProgramFailsToLaunch)
{
    CurlProgram program;
    program.executable = root.filePath("no-such-curl");
    const auto error =
        failure<FileError>([&] { FTPConnectionTest::execute("silent\n", ftp(), "pw", token, program); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), FileError::ReadNoSuchFile);
}

TEST_F(FakeCurlTest, ConcurrentRunsUseTheirOwnFolders)
{
    const CurlProgram program = fakeCurl("readlink /proc/$$/fd/2 >> '" + record("paths") + "'; sleep 0.3");
    std::thread other(
        [&] { FTPConnectionTest::execute("silent\n", ftp(), "pw", CancellationToken(), program); });
    FTPConnectionTest::execute("silent\n", ftp(), "pw", token, program);
    other.join();
    const QList<QByteArray> paths = recorded("paths").trimmed().split('\n');
    ASSERT_EQ(paths.size(), 2);
    EXPECT_NE(paths[0], paths[1]);
}

TEST_F(FakeCurlTest, TheConnectionTestRefusesConnectionsItCannotDescribe)
{
    const CurlProgram program = fakeCurl("exit 0");
    PublishingConnection absent = ftp();
    absent.protocolName.reset();
    PublishingConnection invalid = ftp();
    invalid.port = 0;
    const std::vector<std::pair<PublishingConnection, QString>> cases = {
        {ftp("sftp"), "pw"}, {absent, "pw"}, {invalid, "pw"}, {ftp(), "pw\nurl = \"ftp://elsewhere/\""}};
    for (const auto& [connection, password] : cases) {
        const auto error =
            failure<FileError>([&] { FTPConnectionTest::run(connection, password, token, program); });
        ASSERT_TRUE(error);
        EXPECT_EQ(error->code(), FileError::ValidationMissingMandatoryProperty);
    }
    EXPECT_FALSE(QFile::exists(record("pid")));

    FTPConnectionTest::run(ftp("ftps"), "pw", token, program);
    EXPECT_TRUE(recorded("stdin").startsWith(
        "url = \"ftp://127.0.0.1:21/\"\nuser = \"web:pw\"\nssl-reqd\nftp-pasv\n"));
}
