// Transfers through curl against a real FTP server (plain, explicit and implicit
// TLS) on 127.0.0.1, started by the tests with a throwaway certificate authority.
#include "PeerTools.h"
#include "WaitUntil.h"

#include "common/CancelledError.h"
#include "publish/FTPConnectionTest.h"
#include "publish/TransferConfiguration.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <thread>

using namespace tovalen;

namespace {

// The quote, the backslash and the space all need care inside a quoted value of a curl
// configuration, so every login in these tests also checks the escaping.
const QString password = QStringLiteral("p\"w\\d x");

// Owns the Python FTP server process and the temporary folder it serves. Problems are recorded,
// not thrown: skipReason means that the machine lacks a program or module, failure means that the
// start went wrong. The ports are filled only when both stay empty.
struct FTPServerPeer
{
    QTemporaryDir folder;
    QProcess process;
    QMap<QString, int> ports; // "ftp", "ftps", "ftps-implicit", "slow"
    QString skipReason;
    QString failure;

    QString home() const { return folder.filePath("home"); }
    QString file(const QString& name) const { return folder.filePath(name); }

    // Prepares the folder and the certificates first, since the server gets their paths as
    // arguments, then sends it the password and waits for its line of ports.
    void start()
    {
        skipReason = peer::ftpServerUnavailableReason();
        if (!skipReason.isEmpty())
            return;
        QDir(folder.path()).mkpath("home/site");
        // Only the "trusted" authority signs the certificate that the server presents. "other" is
        // there for clients that must refuse it.
        for (const QString name : {"trusted", "other"}) {
            if (const QString error = peer::makeCertificates(folder.path(), name); !error.isEmpty()) {
                failure = error;
                return;
            }
        }
        // Standard output stays readable here for the line of ports, while the server's error
        // messages appear in the test's own output.
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start("/usr/bin/python3", {TOVALEN_INTEGRATION_DIR "/ftp_server.py", home(), "web",
                                           file("trusted-server.pem"), file("trusted-server.key")});
        process.write(password.toUtf8() + "\n");
        // One read may bring only part of the line, so this waits until a newline has arrived. It
        // gives up when the server exits or stays silent for 20 seconds.
        while (!process.canReadLine() && process.waitForReadyRead(20000)) {
        }
        // An answer such as "ports 2101 2102 2103 2104" gives five words, the numbers being plain
        // ftp, explicit TLS, implicit TLS and the slow listener. If nothing arrived, the empty
        // line splits into a single word and is recorded as a failure below.
        const QList<QByteArray> words = process.readLine().trimmed().split(' ');
        if (words.size() != 5 || words[0] != "ports") {
            failure = "the FTP server did not start";
            return;
        }
        ports = {{"ftp", words[1].toInt()},
                 {"ftps", words[2].toInt()},
                 {"ftps-implicit", words[3].toInt()},
                 {"slow", words[4].toInt()}};
    }

    // Stops the server before the members go, so the temporary folder is not removed under a
    // running process. It gets five seconds to end by itself before it is killed.
    ~FTPServerPeer()
    {
        if (process.state() != QProcess::NotRunning) {
            process.terminate();
            if (!process.waitForFinished(5000)) {
                process.kill();
                process.waitForFinished();
            }
        }
    }
};

// One server serves all tests of a suite: it is made in SetUpTestSuite and deleted in
// TearDownTestSuite, so files that one test uploads are still there for the next.
FTPServerPeer* server = nullptr;

class FTPPeerTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        server = new FTPServerPeer;
        server->start();
    }
    static void TearDownTestSuite()
    {
        delete server;
        server = nullptr;
    }

    // A machine without the needed programs skips the tests, while a server that should have
    // started but did not fails them.
    void SetUp() override
    {
        if (!server->skipReason.isEmpty())
            GTEST_SKIP() << server->skipReason.toStdString();
        ASSERT_TRUE(server->failure.isEmpty()) << server->failure.toStdString();
        ASSERT_TRUE(QDir(local.path()).mkpath("tmp"));
        // Scratch folders made under TMPDIR now land in a folder of this test's own, which
        // TearDown expects to find empty.
        previousTemp = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(local.filePath("tmp")));
    }

    void TearDown() override
    {
        // A skipped SetUp returned before it saved TMPDIR, so restoring it here would overwrite
        // the variable with an empty value.
        if (!server->skipReason.isEmpty())
            return;
        qputenv("TMPDIR", previousTemp);
        EXPECT_EQ(peer::folderEntries(local.filePath("tmp")), QStringList())
            << "a scratch folder was left behind";
    }

    // Takes one of the keys of the server's ports. "slow" is no protocol of its own but plain FTP
    // on the throttled port, which is why protocolName is set back to "ftp" once the port has been
    // looked up.
    static PublishingConnection connection(const QString& protocol, const QString& folder = "site")
    {
        PublishingConnection c(protocol);
        c.host = "127.0.0.1";
        c.port = server->ports.value(protocol == "slow" ? "slow" : protocol);
        if (protocol == "slow")
            c.protocolName = "ftp";
        c.username = "web";
        c.remoteFolder = folder;
        return c;
    }

    // Makes curl accept only servers signed by the named authority, through a line added to its
    // configuration. With "other" the same server must be refused.
    static CurlProgram trusting(const QString& authority = "trusted")
    {
        CurlProgram program;
        program.extraConfiguration = "cacert = \"" + server->file(authority + "-ca.pem") + "\"\n";
        return program;
    }

    // Creates the parent folders too, so a name like "stage/images/logo b.png" works. The file is
    // closed on return, so the bytes are on disk before a caller hands the path to curl.
    QString writeLocal(const QString& name, const QByteArray& bytes)
    {
        const QString path = local.filePath(name);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    // A file that cannot be opened gives a marker instead of empty bytes, so it cannot pass for an
    // empty file in a comparison.
    static QByteArray readFile(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    // Returns the error for the caller to inspect, or nothing when the run succeeded. Only E is
    // caught: an exception of another type goes on to the test and fails it.
    template <typename E = Error> static std::optional<E> failureOf(const std::function<void()>& run)
    {
        try {
            run();
        } catch (const E& error) {
            return error;
        }
        return std::nullopt;
    }

    QTemporaryDir local;
    QByteArray previousTemp;
    // GoogleTest builds a new fixture for each test, so a token cancelled in one test does not
    // stop the transfers of another.
    CancellationToken token;
};

class FTPTransferTest : public FTPPeerTest, public ::testing::WithParamInterface<const char*>
{
protected:
    QString protocol() const { return QString::fromLatin1(GetParam()); }
    // Explicit and implicit TLS share the "FTPS" wording; only plain "ftp" differs.
    QString expectedPrefix() const
    {
        return protocol() == "ftp" ? "FTP connection failed.\n" : "FTPS connection failed.\n";
    }
};

// Values run from 0 to 255, so a large block will contain zero bytes and line endings, and a
// transfer that treated it as text would show up in the comparison.
QByteArray randomBytes(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (char& byte : bytes)
        byte = char(QRandomGenerator::global()->bounded(256));
    return bytes;
}

} // namespace

TEST_P(FTPTransferTest, TestUploadDownloadAndListing)
{
    const PublishingConnection conn = connection(protocol(), "site/" + protocol());
    // The connection test fails on a remote folder that does not exist, as the next test shows, so
    // the folder is made directly on the server's disk.
    QDir(server->home()).mkpath("site/" + protocol());
    FTPConnectionTest::run(conn, password, token, trusting());

    const QByteArray image = randomBytes(150000);
    const QString imagePath = writeLocal("stage/images/logo b.png", image);
    const QString pagePath = writeLocal("stage/index.html", "<!doctype html>");
    // The image goes first, into an "images" folder that nobody has made, so the upload itself has
    // to create it. The space in the name must survive as well.
    for (const auto& [file, remote] :
         {std::pair{imagePath, QString("images/logo b.png")}, {pagePath, "index.html"}}) {
        const std::optional<QString> upload = uploadConfiguration(conn, password, file, remote);
        ASSERT_TRUE(upload);
        FTPConnectionTest::execute(*upload, conn, password, token, trusting());
    }
    // Read from the server's disk and not through FTP, so a fault shared by upload and download
    // cannot hide.
    EXPECT_EQ(readFile(server->home() + "/site/" + protocol() + "/images/logo b.png"), image);

    const QString download = local.filePath("download.png");
    // The last argument chooses between fetching a file (false) and listing a folder (true).
    FTPConnectionTest::execute(*readConfiguration(conn, password, download, "images/logo b.png", false), conn,
                               password, token, trusting());
    EXPECT_EQ(readFile(download), image);

    const QString listing = local.filePath("listing");
    FTPConnectionTest::execute(*readConfiguration(conn, password, listing, "", true), conn, password, token,
                               trusting());
    // Compared as sets, because the order of names in a listing does not matter.
    EXPECT_EQ(listedNames(readFile(listing)), (QSet<QString>{"images", "index.html"}));
    FTPConnectionTest::execute(*readConfiguration(conn, password, listing, "images", true), conn, password,
                               token, trusting());
    EXPECT_EQ(listedNames(readFile(listing)), (QSet<QString>{"logo b.png"}));
}

TEST_P(FTPTransferTest, WrongPasswordAndMissingFolderFailWithCurlsCode)
{
    struct Case
    {
        const char* name;
        PublishingConnection connection;
        QString password;
        int code;
    };
    // The codes are curl's own exit codes: 67 when the login is refused, 9 when the remote folder
    // cannot be entered.
    const std::vector<Case> cases = {
        {"wrong password", connection(protocol()), QStringLiteral("wr0ng \"pass\""), 67},
        {"missing folder", connection(protocol(), "no-such-folder"), password, 9},
    };
    for (const Case& c : cases) {
        const auto error =
            failureOf([&] { FTPConnectionTest::run(c.connection, c.password, token, trusting()); });
        ASSERT_TRUE(error) << c.name;
        EXPECT_EQ(error->domain(), "Tovalen.FTPS") << c.name;
        EXPECT_EQ(error->code(), c.code) << c.name << ": " << error->text().toStdString();
        EXPECT_TRUE(error->text().startsWith(expectedPrefix())) << error->text().toStdString();
        EXPECT_GT(error->text().size(), expectedPrefix().size()) << "curl's own error text is shown";
        // Error texts are shown to the user, so the password that was tried must not appear in
        // them.
        EXPECT_FALSE(error->text().contains(c.password)) << c.name;
    }
}

// The names are also keys of the server's ports. Each parameterized test runs three times, once
// for each way of connecting.
INSTANTIATE_TEST_SUITE_P(Protocols, FTPTransferTest, ::testing::Values("ftp", "ftps", "ftps-implicit"));

TEST_F(FTPPeerTest, AnUntrustedCertificateIsRefused)
{
    for (const QString protocol : {"ftps", "ftps-implicit"}) {
        // The other authority, and the system's own bundle: neither signed the server.
        for (const CurlProgram& program : {trusting("other"), CurlProgram()}) {
            const auto error =
                failureOf([&] { FTPConnectionTest::run(connection(protocol), password, token, program); });
            ASSERT_TRUE(error) << protocol.toStdString();
            EXPECT_EQ(error->domain(), "Tovalen.FTPS");
            // Code 60 is curl's failed certificate check. Testing for it keeps an unrelated
            // failure, such as a refused login (67), from passing as a refusal of the certificate.
            EXPECT_EQ(error->code(), 60) << error->text().toStdString();
            EXPECT_TRUE(error->text().startsWith("FTPS connection failed.\n"));
        }
    }
}

// Hands the generated texts straight to curl, without FTPConnectionTest in between, so that its
// exit code and its error output can be seen unfiltered.
TEST_F(FTPPeerTest, GeneratedTextsAreAcceptedByCurlWithoutWarnings)
{
    const QString file = writeLocal("stage/page.html", "<p>hello</p>");
    for (const QString protocol : {"ftp", "ftps", "ftps-implicit"}) {
        const PublishingConnection conn = connection(protocol);
        // The order matters: the upload creates the folder and the page that the two reads after
        // it ask for.
        const QList<std::optional<QString>> texts = {
            ftpConfiguration(conn, password),
            uploadConfiguration(conn, password, file, protocol + "/page.html"),
            readConfiguration(conn, password, local.filePath("page.html"), protocol + "/page.html", false),
            readConfiguration(conn, password, local.filePath("listing"), protocol, true),
        };
        for (const std::optional<QString>& text : texts) {
            ASSERT_TRUE(text);
            QProcess curl;
            // Replaces the whole environment, so proxy settings or a language of the machine
            // cannot change what curl does or prints.
            QProcessEnvironment environment;
            environment.insert("PATH", "/usr/bin:/bin");
            environment.insert("LC_ALL", "C");
            curl.setProcessEnvironment(environment);
            // "-q" keeps curl from reading the user's own configuration file and works only as the
            // first argument. "--config -" reads the text from standard input, which ends when the
            // write channel is closed.
            curl.start("/usr/bin/curl", {"-q", "--config", "-"});
            curl.write((*text + trusting().extraConfiguration).toUtf8());
            curl.closeWriteChannel();
            ASSERT_TRUE(curl.waitForFinished(60000));
            EXPECT_EQ(curl.exitCode(), 0) << text->toStdString();
            // curl reports unknown or doubtful options as warnings here while still exiting with
            // 0, so the exit code alone would not be enough.
            EXPECT_EQ(curl.readAllStandardError(), QByteArray()) << text->toStdString();
        }
    }
    // Each protocol overwrites the same two local files, so these checks see the result of the
    // last one, "ftps-implicit".
    EXPECT_EQ(readFile(local.filePath("page.html")), "<p>hello</p>");
    EXPECT_EQ(listedNames(readFile(local.filePath("listing"))), QSet<QString>{"page.html"});
}

TEST_F(FTPPeerTest, CancellingATransferReturnsPromptly)
{
    // The slow listener takes uploads at 4 KiB/s: this one would run for minutes.
    const PublishingConnection conn = connection("slow");
    // 1 MiB at 4 KiB/s takes 256 seconds, which leaves ample time to cancel in the middle.
    const QString file = writeLocal("stage/big.bin", randomBytes(1024 * 1024));
    const QString remote = server->home() + "/site/big.bin";
    // The canceller takes a size above zero as the sign that the upload has begun, so an older
    // copy must not be there.
    QFile::remove(remote);
    std::chrono::steady_clock::time_point cancelledAt;
    bool uploadBegan = false;
    // The upload blocks the main thread, so a second one watches the file on the server's disk and
    // cancels at the first bytes. It also cancels when none arrive within 60 seconds, so the test
    // still ends.
    std::thread canceller([&] {
        uploadBegan = test::waitUntil([&] { return QFileInfo(remote).size() > 0; }, std::chrono::seconds(60));
        cancelledAt = std::chrono::steady_clock::now();
        token.cancel();
    });
    const auto error = failureOf<CancelledError>([&] {
        FTPConnectionTest::execute(*uploadConfiguration(conn, password, file, "big.bin"), conn, password,
                                   token, CurlProgram());
    });
    // Taken before the join, so that waiting for the thread is not counted as curl's time.
    const auto returnedAt = std::chrono::steady_clock::now();
    // The thread writes uploadBegan and cancelledAt, which may be read only after it has ended.
    canceller.join();
    EXPECT_TRUE(uploadBegan) << "no byte of the upload reached the server";
    EXPECT_TRUE(error);
    // Reported, not asserted: how long curl took to stop after the cancellation.
    RecordProperty(
        "milliseconds_to_return",
        int(std::chrono::duration_cast<std::chrono::milliseconds>(returnedAt - cancelledAt).count()));
    // A file shorter than the source shows that the transfer was cut off and did not run to its
    // end.
    EXPECT_LT(QFileInfo(remote).size(), 1024 * 1024);
}
