/*
 * Runs the SFTP connection test against a shell script standing where the sftp program would be.
 * The script stores its standard input, environment and arguments in a temporary folder, then runs
 * a body chosen by the test, which can put questions to the program named in SSH_ASKPASS and set
 * the exit status. The tests read those files afterwards, or the error that run() throws.
 * fakeSFTP() has to come before run(), because it sets the executable. Two tests look at the
 * arguments alone and start no process.
 */
#include "publish/SFTPConnectionTest.h"

#include "common/CancelledError.h"
#include "common/FileError.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QTemporaryDir>

using namespace tovalen;

namespace {

// The values are chosen to show mistakes: a port other than 22, capitals in the host, and a folder
// with a space and quotes that must be escaped in the batch.
PublishingConnection sftpConnection()
{
    PublishingConnection c(QStringLiteral("sftp"));
    c.host = QStringLiteral("FilesHost");
    c.port = 2222;
    c.username = QStringLiteral("webuser");
    c.remoteFolder = QStringLiteral("my \"site\"");
    return c;
}

// A stand-in for sftp that asks the askpass program the questions a test gives and
// records the answers, its batch and its environment.
class FakeSFTPTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        ASSERT_TRUE(QDir(root.path()).mkpath("tmp"));
        // Scratch folders go below the test's own root, which lets TearDown() see whether a run
        // left one behind.
        program.scratchBases = {root.filePath("tmp")};
        program.knownHostsFile = root.filePath("data/Tovalen/sftp-known-hosts");
    }

    // Applies to every ending the tests produce: success, failure, timeout, cancellation and
    // refusal.
    void TearDown() override
    {
        EXPECT_TRUE(
            QDir(root.filePath("tmp")).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
            << "a scratch folder was left behind";
    }

    // Writes and selects the script. The common part comes before the body, so the records exist
    // even if the body fails or hangs. cat reads to the end of input, so the body starts only
    // after the batch has been sent completely.
    void fakeSFTP(const QString& body)
    {
        program.executable = root.filePath("sftp");
        QFile script(program.executable);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // /proc/$$/environ holds the environment the script was started with, so variables the
        // shell sets for itself do not appear. Its entries end in NUL, which tr turns into line
        // breaks.
        script.write("#!/bin/sh\ncat > '" + root.filePath("batch").toUtf8() + "'\n" +
                     "tr '\\000' '\\n' < /proc/$$/environ > '" + root.filePath("env").toUtf8() + "'\n" +
                     "printf '%s\\n' \"$@\" > '" + root.filePath("args").toUtf8() + "'\n" + body.toUtf8() +
                     "\n");
        script.close();
        script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    // A file that cannot be opened gives "<missing>", which tells a script that never ran from one
    // that recorded nothing.
    QByteArray recorded(const QString& name) const
    {
        QFile file(root.filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    // Returns the error of the expected type, or nothing if the run succeeds. An exception of
    // another type passes through and fails the test.
    template <typename E = Error>
    std::optional<E> failureOf(const SFTPConnectionTest::TrustCallback& trust, const QString& password = "pw",
                               const PublishingConnection& c = sftpConnection())
    {
        try {
            SFTPConnectionTest::run(c, password, trust, token, program);
        } catch (const E& error) {
            return error;
        }
        return std::nullopt;
    }

    QTemporaryDir root;
    SFTPProgram program;
    CancellationToken token;
};

} // namespace

TEST(SFTPConnectionTestArguments, EndWithUserPortBatchAndHost)
{
    const QStringList arguments =
        SFTPConnectionTest::arguments(sftpConnection(), "/data/Tovalen/sftp-known-hosts");
    // The fixed size guards the options that are not compared one by one: 12 up to and including
    // the known-hosts option, then 6 for user, port, batch and host.
    ASSERT_EQ(arguments.size(), 18);
    EXPECT_EQ(arguments.mid(0, 3), (QStringList{"-F", "/dev/null", "-oBatchMode=no"}));
    EXPECT_EQ(arguments[11], "-oUserKnownHostsFile=\"/data/Tovalen/sftp-known-hosts\"");
    EXPECT_EQ(arguments.mid(12), (QStringList{"-oUser=webuser", "-P", "2222", "-b", "-", "FilesHost"}));
}

TEST(SFTPConnectionTestArguments, KnownHostsPathIsQuotedAndPercentEscaped)
{
    // The percent sign is doubled because ssh expands % sequences in this option. Quote and
    // backslash each get a backslash, and the outer quotes keep the space within one path.
    EXPECT_EQ(SFTPConnectionTest::knownHostsOption("/home/a b/100%/x\"y\\z"),
              "-oUserKnownHostsFile=\"/home/a b/100%%/x\\\"y\\\\z\"");
}

TEST_F(FakeSFTPTest, AnswersEachQuestionAsTheProtocolSays)
{
    // The body asks five questions in turn and appends each answer to one file, so the order of
    // lines there is the order of the questions.
    fakeSFTP("a() { \"$SSH_ASKPASS\" \"$1\" >> '" + root.filePath("answers") +
             "'; }\n"
             "a \"webuser@FilesHost's PASSWORD: \"\n"
             "a 'Password again: '\n"
             "a \"Enter passphrase for key '/root/.ssh/id_ed25519': \"\n"
             "a 'The authenticity of host can'\\''t be established.\n"
             "ED25519 key fingerprint is SHA256:abc.\n"
             "Are you sure you want to continue connecting (yes/no/[fingerprint])? '\n"
             "a 'are you sure you want to continue connecting'\n"
             "exit 0");
    QStringList questions;
    SFTPConnectionTest::run(
        sftpConnection(), " p\\a\"s s ",
        [&](const QString& q) {
            questions << q;
            return true;
        },
        token, program);
    // One line per question: the password with its spaces, quote and backslash intact, empty for
    // the repeated password question, empty for the key passphrase, "yes" for the host key, and
    // empty for the second host-key question, which does not reach the callback.
    EXPECT_EQ(recorded("answers"), " p\\a\"s s \n\n\nyes\n\n");
    ASSERT_EQ(questions.size(), 1);
    EXPECT_TRUE(questions[0].contains("SHA256:abc")) << "the whole question reaches the callback";
    EXPECT_EQ(recorded("batch"), "cd \"my \\\"site\\\"\"\npwd\nbye\n");
    const QList<QByteArray> environment = recorded("env").split('\n');
    EXPECT_TRUE(environment.contains("SSH_ASKPASS_REQUIRE=force"));
    EXPECT_TRUE(environment.contains("DISPLAY=Tovalen"));
    EXPECT_TRUE(environment.contains("LC_ALL=C"));
    EXPECT_FALSE(recorded("env").contains("p\\a\"s s")) << "the password is not in the environment";
    EXPECT_FALSE(recorded("args").contains("p\\a\"s s")) << "the password is not on the command line";
}

TEST_F(FakeSFTPTest, RefusedKeyAndFailureShowTheRedactedOutput)
{
    // The script prints the answer it received and the password twice, so the error text shows
    // both that a refusal arrives as "no" and that each occurrence is redacted. Its exit status
    // becomes the error code.
    fakeSFTP("answer=$(\"$SSH_ASKPASS\" 'Are you sure you want to continue connecting (yes/no)? ')\n"
             "echo \"answer: $answer; secret: s3cret s3cret\"\nexit 255");
    const auto error = failureOf([](const QString&) { return false; }, "s3cret");
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain(), "Tovalen.SFTP");
    EXPECT_EQ(error->code(), 255);
    EXPECT_EQ(error->text(), "SFTP test failed.\nanswer: no; secret: [redacted] [redacted]\n");
}

// Both characters lie across byte 12000: after 11998 bytes two of three fit, and after 11997 three
// of four. The remaining bytes must give one replacement character together, not one each, and
// "tail" must be gone.
TEST_F(FakeSFTPTest, ACharacterCutAtTheOutputLimitShowsAsOneReplacementCharacter)
{
    const struct
    {
        const char* name;
        int before;            // bytes of "y" before the character
        const char* character; // as printf octal escapes
    } cases[] = {
        {"3-byte character", 11998, "\\342\\202\\254"},
        {"4-byte character", 11997, "\\360\\237\\230\\200"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fakeSFTP(QStringLiteral("head -c %1 /dev/zero | tr '\\000' y\nprintf '%2tail'\nexit 1")
                     .arg(c.before)
                     .arg(QString::fromLatin1(c.character)));
        const auto error = failureOf([](const QString&) { return true; });
        ASSERT_TRUE(error);
        EXPECT_EQ(error->text(),
                  "SFTP test failed.\n" + QString(c.before, u'y') + QChar(QChar::ReplacementCharacter));
    }
}

TEST_F(FakeSFTPTest, UnsafeValuesAreRefusedBeforeAnythingRuns)
{
    fakeSFTP("exit 0");
    PublishingConnection injected = sftpConnection();
    injected.remoteFolder = "site\n!touch /tmp/owned";
    PublishingConnection option = sftpConnection();
    option.host = "-oProxyCommand=touch /tmp/owned";
    // A line break in the folder would add a command to the batch, a host starting with a dash
    // would be read as an option, and a line break in the password would make two answer lines.
    for (const auto& [connection, password] : std::vector<std::pair<PublishingConnection, QString>>{
             {injected, "pw"}, {option, "pw"}, {sftpConnection(), "pw\nyes"}}) {
        const auto error = failureOf<FileError>([](const QString&) { return true; }, password, connection);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->code(), FileError::ValidationMissingMandatoryProperty);
    }
    // The batch is the first thing the script writes, so its absence shows that no case started
    // it.
    EXPECT_EQ(recorded("batch"), "<missing>");
}

TEST_F(FakeSFTPTest, TheLimitEndsAHangingRunButNotTheTrustQuestion)
{
    // The callback below sleeps 900 ms against a limit of 600 ms, and run() must still return
    // without an error.
    program.limit = std::chrono::milliseconds(600);
    fakeSFTP("\"$SSH_ASKPASS\" 'Are you sure you want to continue connecting? ' > /dev/null\nexit 0");
    // The user thinks for longer than the whole limit.
    SFTPConnectionTest::run(
        sftpConnection(), "pw",
        [](const QString&) {
            std::this_thread::sleep_for(std::chrono::milliseconds(900));
            return true;
        },
        token, program);

    // The script ignores SIGTERM and would sleep for 1000 seconds, so ending it takes more than a
    // request to terminate.
    fakeSFTP("trap '' TERM\nsleep 1000");
    const auto error = failureOf([](const QString&) { return true; });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain(), "Tovalen.SFTP");
    EXPECT_EQ(error->code(), 1);
    EXPECT_EQ(error->text(), "Connection test timed out.");
}

TEST_F(FakeSFTPTest, ACancellationDuringTheTrustQuestionWinsOverItsAnswer)
{
    fakeSFTP("\"$SSH_ASKPASS\" 'Are you sure you want to continue connecting? ' > '" +
             root.filePath("answer") + "'\nexit 0");
    EXPECT_TRUE(failureOf<CancelledError>([&](const QString&) {
        // Cancels and then agrees, so both outcomes are present at once and the cancellation must
        // win.
        token.cancel();
        return true;
    }));
    // The shell creates the answer file even when no answer comes, so the content is what counts,
    // not whether the file exists.
    EXPECT_NE(recorded("answer"), "yes\n");
}

// sftp gets the standard certificate-authority and proxy variables and what ssh needs
// to find the user's keys, and nothing else of the user's environment.
TEST_F(FakeSFTPTest, OnlyTheUsersTransferAndKeySettingsReachSFTP)
{
    fakeSFTP("exit 0");
    // Starts empty, so the result does not depend on the environment the tests run in.
    QProcessEnvironment user;
    user.insert("CURL_CA_BUNDLE", "/etc/company/ca.pem");
    user.insert("https_proxy", "http://proxy.example:3128");
    user.insert("HOME", "/home/someone");
    user.insert("SSH_AUTH_SOCK", "/run/agent.sock");
    user.insert("PATH", "/opt/evil/bin");
    user.insert("LD_PRELOAD", "/tmp/evil.so");
    user.insert("SSH_ASKPASS", "/tmp/other-askpass");
    program.userEnvironment = user;
    SFTPConnectionTest::run(sftpConnection(), "pw", [](const QString&) { return true; }, token, program);
    QStringList names;
    // The trim removes the last line break, which would otherwise add an empty name to the list.
    for (const QByteArray& line : recorded("env").trimmed().split('\n'))
        names << QString::fromUtf8(line.left(line.indexOf('=')));
    names.sort();
    // The whole list is compared, so any additional variable fails the test. LD_PRELOAD is
    // dropped, while PATH and SSH_ASKPASS appear with values other than the user's, as the checks
    // below show. https_proxy comes last because capitals sort before small letters.
    EXPECT_EQ(names, QStringList({"CURL_CA_BUNDLE", "DISPLAY", "HOME", "LC_ALL", "PATH", "SSH_ASKPASS",
                                  "SSH_ASKPASS_REQUIRE", "SSH_AUTH_SOCK", "TOVALEN_PROMPT_PIPE",
                                  "TOVALEN_RESPONSE_PIPE", "https_proxy"}))
        << recorded("env").toStdString();
    const QList<QByteArray> environment = recorded("env").split('\n');
    EXPECT_TRUE(environment.contains("PATH=/usr/bin:/bin"));
    EXPECT_TRUE(environment.contains("CURL_CA_BUNDLE=/etc/company/ca.pem"));
    EXPECT_FALSE(recorded("env").contains("/tmp/other-askpass"));
}
