/*
 * Runs the preview server on a loopback port and talks to it in raw HTTP bytes, so that statuses,
 * headers and the way connections end can be compared exactly. The main fixture passes the server
 * a snapshot writer that exports the site, adds files with awkward names and records the folder;
 * the tests read that folder to know what an answer must contain. The address given to the
 * completion supplies the port, the token and the page. A second fixture serves a file of
 * 7,400,000 bytes to watch how much the server holds, and a last test makes the writer throw.
 */
#include "preview/BrowserPreviewServer.h"
#include "preview/PreviewConnection.h"

#include "PreviewTestSupport.h"
#include "common/Error.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <mutex>

namespace tovalen {
namespace {

using test::exchange;
using test::OpenResult;
using test::RawClient;
using test::waitUntil;

// The image writer is a temporary and is gone by the end of its statement, before the buffer's
// bytes are returned.
QByteArray pngOf(QColor colour, int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "png").write(image);
    return bytes;
}

Website previewSite()
{
    Website site;
    site.title = QStringLiteral("Preview");
    const MediaAsset icon(pngOf(Qt::darkGreen, 300, 150), QStringLiteral("png"));
    site.assets.insert(icon.id(), icon);
    site.faviconAssetID = icon.id();
    Page about(QStringLiteral("About"));
    site.pages.append(about);
    return site;
}

// A short write throws as well, so that no test goes on with an incomplete file.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw std::runtime_error("test file not written");
}

// Exports for real, then adds the awkward names the path rules are about.
class SnapshotRecorder
{
public:
    // The returned function refers to this recorder, which therefore has to outlive the server
    // that calls it.
    BrowserPreviewServer::SnapshotWriter writer()
    {
        return [this](const Website& site, const Page& page, const QString& folder) {
            // The export comes first, because the files below go into the folder it fills. Its
            // return value is handed on as the writer's own result.
            const QString name = BrowserPreviewServer::exportSnapshot(site, page, folder);
            const QDir dir(folder);
            writeFile(dir.filePath(QStringLiteral("about us.html")), "<p>about us</p>");
            writeFile(dir.filePath(QStringLiteral("photo.JPG")), "capital");
            writeFile(dir.filePath(QStringLiteral("photo.jpeg")), "long");
            writeFile(dir.filePath(QStringLiteral("photo.jpg")), "jpeg");
            writeFile(dir.filePath(QStringLiteral("notes")), "none");
            // The first link leads out of the snapshot and must be refused; the second stays
            // inside and must be served.
            QFile::link(QStringLiteral("/etc/passwd"), dir.filePath(QStringLiteral("outside.html")));
            QFile::link(dir.filePath(QStringLiteral("styles.css")),
                        dir.filePath(QStringLiteral("alias.css")));
            // The folder is recorded once its files are in place. The lock allows the writer to
            // run on a different thread from the test that calls folders().
            std::lock_guard lock(m_mutex);
            m_folders.append(folder);
            return name;
        };
    }
    // Returns a copy made under the lock, so the caller can use the list while a later run adds to
    // it.
    QStringList folders()
    {
        std::lock_guard lock(m_mutex);
        return m_folders;
    }

private:
    std::mutex m_mutex;
    QStringList m_folders;
};

// Builds the complete header in its exact order. Answers are compared byte by byte, so a header
// line that is added, dropped or moved in the server has to be changed here too.
QByteArray header(const char* status, const char* type, qsizetype length)
{
    return QByteArray("HTTP/1.1 ") + status + "\r\nContent-Type: " + type +
           "\r\nContent-Length: " + QByteArray::number(length) +
           "\r\nCache-Control: no-store\r\nConnection: close\r\nX-Content-Type-Options: nosniff\r\n\r\n";
}

// Starts a server for each test and takes its address apart into the port, the token and the
// folder that the helpers use. The tests can thus assume that one run is open when they begin.
class BrowserPreviewServerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The limit of 400 ms keeps the test with idle peers short.
        m_server =
            std::make_unique<BrowserPreviewServer>(m_snapshots.writer(), std::chrono::milliseconds(400));
        // The result of open arrives through the completion, so the test waits for it in get
        // before it uses the address.
        OpenResult result;
        m_server->open(m_site, m_site.pages.first(), result.completion());
        const auto opened = result.get();
        ASSERT_FALSE(opened.error);
        m_address = opened.address;
        m_port = quint16(m_address.port());
        // The path starts with a slash, so piece 0 is empty and piece 1 is the token:
        // "/T/index.html" gives "T".
        m_token = m_address.path().section(u'/', 1, 1);
        m_folder = m_snapshots.folders().value(0);
    }

    void TearDown() override
    {
        if (m_server) {
            m_server->stop();
            m_server.reset();
        }
    }

    // The target is sent as given, without any encoding, so a test can pass a malformed path
    // unchanged.
    QByteArray get(const QByteArray& target, const char* method = "GET")
    {
        return exchange(m_port, QByteArray(method) + ' ' + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    }
    // Whether the port serves this run's page. A closed listener's port may be taken
    // by a process running beside the test at once, so a refused connection is not
    // what shows that the listener is gone.
    bool servesThisRun(quint16 port) const
    {
        // The request carries this run's token, so a different server that happened to have the
        // port would not be expected to answer it with 200.
        return exchange(port, "GET " + m_address.path().toLatin1() + " HTTP/1.1\r\n\r\n")
            .startsWith("HTTP/1.1 200 OK\r\n");
    }
    QByteArray underToken(const char* rest) const { return '/' + m_token.toLatin1() + '/' + rest; }
    // The word "missing" tells an absent file from an empty one; the table test below checks for
    // it before comparing answers.
    QByteArray fileBytes(const QString& relative) const
    {
        QFile file(QDir(m_folder).filePath(relative));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("missing");
    }

    Website m_site = previewSite();
    SnapshotRecorder m_snapshots;
    // Declared after m_snapshots and so destroyed before it, because the server holds a writer
    // that refers to the recorder.
    std::unique_ptr<BrowserPreviewServer> m_server;
    QUrl m_address;
    quint16 m_port = 0;
    QString m_token;
    QString m_folder;
};

TEST_F(BrowserPreviewServerTest, AddressNamesTheLoopbackPortTokenAndPageFile)
{
    EXPECT_EQ(m_address.scheme(), u"http");
    EXPECT_EQ(m_address.host(), u"127.0.0.1");
    EXPECT_NE(m_port, 0);
    // A UUID without braces has 32 hexadecimal digits and 4 hyphens.
    EXPECT_EQ(m_token.size(), 36);
    EXPECT_EQ(m_token, m_token.toUpper());
    EXPECT_EQ(m_address.path(), u'/' + m_token + u"/index.html");
    // The running flag is polled, since it need not be set at the moment the completion is called.
    EXPECT_TRUE(waitUntil([&] { return m_server->isRunning(); }));
    // The snapshot sits in a folder that only this user may enter.
    const QFileInfo privateFolder(QFileInfo(m_folder).path());
    EXPECT_TRUE(privateFolder.fileName().startsWith(u"Tovalen-Browser-"));
    // QFile permissions use one hexadecimal digit for each class of user, so 0x0077 covers the
    // group and all others. None of these bits may be set.
    EXPECT_EQ(privateFolder.permissions() & 0x0077, 0) << std::oct << int(privateFolder.permissions());
}

TEST_F(BrowserPreviewServerTest, GetAndHeadServeFilesWithTheFiveHeaderLines)
{
    // The query after the question mark is cut off, %20 becomes a space, and empty or "." pieces
    // of the path are skipped. The type goes by the exact extension: jpg is known, while JPG and
    // jpeg fall back to application/octet-stream, as does a name without an extension.
    const struct
    {
        const char* target;
        const char* file;
        const char* type;
    } cases[] = {
        {"index.html", "index.html", "text/html; charset=utf-8"},
        {"about.html", "about.html", "text/html; charset=utf-8"},
        {"styles.css?v=2", "styles.css", "text/css; charset=utf-8"},
        {"about%20us.html", "about us.html", "text/html; charset=utf-8"},
        {"favicon.ico", "favicon.ico", "image/x-icon"},
        {"favicon.png", "favicon.png", "image/png"},
        {"photo.jpg", "photo.jpg", "image/jpeg"},
        {"photo.JPG", "photo.JPG", "application/octet-stream"},
        {"photo.jpeg", "photo.jpeg", "application/octet-stream"},
        {"notes", "notes", "application/octet-stream"},
        {".//./styles.css", "styles.css", "text/css; charset=utf-8"},
        {"alias.css", "styles.css", "text/css; charset=utf-8"}, // a link that stays inside
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        const QByteArray body = fileBytes(QString::fromUtf8(c.file));
        ASSERT_NE(body, "missing");
        EXPECT_EQ(get(underToken(c.target)), header("200 OK", c.type, body.size()) + body);
        // HEAD returns the same header, including the length of the body, but not the body itself.
        EXPECT_EQ(get(underToken(c.target), "HEAD"), header("200 OK", c.type, body.size()));
    }
}

TEST_F(BrowserPreviewServerTest, RefusedPathsGet404)
{
    const QByteArray token = m_token.toLatin1();
    // The groups are paths without a file, a missing or wrong token, steps upwards in plain and
    // encoded form, backslashes, control characters, a link that leaves the snapshot, folders, and
    // escapes that are broken or not UTF-8. A wrong token and a missing file get the same answer.
    const QByteArray cases[] = {
        underToken(""),
        '/' + token,
        "/",
        "/index.html",
        "/" + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toLatin1() + "/index.html",
        underToken("missing.html"),
        underToken(QByteArray("../" + token.toLower() + "/index.html").constData()),
        underToken("assets/../../index.html"),
        underToken("%2e%2e/%2E%2E/etc/passwd"),
        underToken("..%2f..%2fetc%2fpasswd"),
        underToken("assets\\..\\index.html"),
        underToken("assets%5c..%5cindex.html"),
        underToken("index.html%00"),
        underToken("index.html%00.png"),
        underToken("index%0d%0a.html"),
        underToken("index%7f.html"),
        underToken("outside.html"),
        underToken("assets"),
        underToken("assets/"),
        underToken("%zz"),
        underToken("index.html%"),
        underToken("%c3%28.html"), // not UTF-8
    };
    for (const QByteArray& target : cases) {
        SCOPED_TRACE(target.toStdString());
        EXPECT_EQ(get(target), header("404 Not Found", "text/plain", 0));
        EXPECT_EQ(get(target, "HEAD"), header("404 Not Found", "text/plain", 0));
    }
}

TEST_F(BrowserPreviewServerTest, OtherMethodsAndMalformedRequestLinesGet405)
{
    const QByteArray index = underToken("index.html");
    // A request line needs three pieces: the method, the target and the version. Leaving out the
    // version or adding a fourth piece gives the same 405 as an unsupported method, and the method
    // is case-sensitive, so "get" and "Head" fail.
    const QByteArray cases[] = {
        "POST " + index + " HTTP/1.1\r\n\r\n",      "get " + index + " HTTP/1.1\r\n\r\n",
        "Head " + index + " HTTP/1.1\r\n\r\n",      "GET " + index + "\r\n\r\n",
        "GET " + index + " HTTP/1.1 extra\r\n\r\n", "\r\n\r\n",
    };
    for (const QByteArray& request : cases) {
        SCOPED_TRACE(request.toStdString());
        EXPECT_EQ(exchange(m_port, request), header("405 Method Not Allowed", "text/plain", 0));
    }
    // Extra spaces are not pieces of their own; the version is not examined.
    const QByteArray body = fileBytes(QStringLiteral("index.html"));
    EXPECT_EQ(exchange(m_port, "GET   " + index + "  HTTP/9\r\n\r\n"),
              header("200 OK", "text/html; charset=utf-8", body.size()) + body);
}

TEST_F(BrowserPreviewServerTest, RequestsUpTo16384BytesAreReadAndLongerOnesGet431)
{
    const QByteArray start = "GET " + underToken("index.html") + " HTTP/1.1\r\nX-Fill: ";
    // Fills the last header line so that the request has exactly the given size; the 4 stands for
    // the closing pair of line breaks.
    auto ofSize = [&](qsizetype total) -> QByteArray {
        return start + QByteArray(total - start.size() - 4, 'a') + "\r\n\r\n";
    };
    const QByteArray body = fileBytes(QStringLiteral("index.html"));

    // Checks the helper itself, since an error of one byte there would move the boundary being
    // tested.
    ASSERT_EQ(ofSize(16384).size(), 16384);
    EXPECT_EQ(exchange(m_port, ofSize(16384)),
              header("200 OK", "text/html; charset=utf-8", body.size()) + body);
    EXPECT_EQ(exchange(m_port, ofSize(16385)),
              header("431 Request Header Fields Too Large", "text/plain", 0));
    // Not valid UTF-8, so never complete: the limit ends it too.
    EXPECT_EQ(exchange(m_port, "GET \xff" + QByteArray(20000, 'b') + "\r\n\r\n"),
              header("431 Request Header Fields Too Large", "text/plain", 0));
}

TEST_F(BrowserPreviewServerTest, ARequestSplitOverSeveralPacketsIsAnswered)
{
    RawClient client(m_port);
    ASSERT_TRUE(client.connected());
    const QByteArray request = "GET " + underToken("styles.css") + " HTTP/1.1\r\nHost: x\r\n\r\n";
    // The first piece holds "GET /" and two characters of the token, so the server has to collect
    // the pieces until the blank line arrives.
    for (qsizetype i = 0; i < request.size(); i += 7) {
        ASSERT_TRUE(client.send(request.mid(i, 7)));
        QThread::msleep(5); // lets each piece arrive on its own
    }
    const QByteArray body = fileBytes(QStringLiteral("styles.css"));
    EXPECT_EQ(client.receiveAll(), header("200 OK", "text/css; charset=utf-8", body.size()) + body);
}

TEST_F(BrowserPreviewServerTest, PeersThatCloseEarlyOrStayIdleAreDroppedWithoutAnAnswer)
{
    {
        RawClient client(m_port);
        // One line break ends the request line but not the header. The blank line is still missing
        // when the peer finishes sending.
        ASSERT_TRUE(client.send("GET " + underToken("index.html") + " HTTP/1.1\r\n"));
        client.finishSending();
        bool closed = false;
        // An empty answer alone could also come from a connection that is still open, so the
        // closing is checked separately.
        EXPECT_EQ(client.receiveAll(&closed), QByteArray());
        EXPECT_TRUE(closed);
    }
    // The first peer sends nothing and the second only the start of a request. Both have to wait
    // for the time limit.
    for (const QByteArray& partial : {QByteArray(), QByteArray("GET /")}) {
        RawClient client(m_port); // the test server's limit is 400 ms instead of 15 s
        ASSERT_TRUE(client.send(partial));
        bool closed = false;
        EXPECT_EQ(client.receiveAll(&closed), QByteArray());
        EXPECT_TRUE(closed);
    }
}

TEST_F(BrowserPreviewServerTest, OpeningAgainEndsTheFirstRun)
{
    // Confirms that the helper succeeds while the run is alive; its false result later would mean
    // little without this.
    ASSERT_TRUE(servesThisRun(m_port));
    OpenResult second;
    m_server->open(m_site, m_site.pages[1], second.completion());
    const auto opened = second.get();
    ASSERT_FALSE(opened.error);
    EXPECT_TRUE(opened.address.path().endsWith(u"/about.html"));
    ASSERT_EQ(m_snapshots.folders().size(), 2);
    // Opening again removes the private folder around the first snapshot, not just the snapshot
    // inside it.
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(m_folder).path()));
    EXPECT_TRUE(QFileInfo::exists(m_snapshots.folders()[1]));

    // The first listener is closed, or answers nothing should the port come back.
    const quint16 port = quint16(opened.address.port());
    EXPECT_FALSE(servesThisRun(m_port));
    // The new run has a token of its own, so the old token is refused at the new port.
    EXPECT_EQ(exchange(port, "GET " + underToken("index.html") + " HTTP/1.1\r\n\r\n"),
              header("404 Not Found", "text/plain", 0));
    // This holds a request, despite its name.
    const QByteArray body = "GET " + opened.address.path().toLatin1() + " HTTP/1.1\r\n\r\n";
    EXPECT_TRUE(exchange(port, body).startsWith("HTTP/1.1 200 OK\r\n"));
}

TEST_F(BrowserPreviewServerTest, StopRemovesTheSnapshotAndClearsTheRunningFlag)
{
    ASSERT_TRUE(waitUntil([&] { return m_server->isRunning(); }));
    // Shows that the page was being served before stop, so that the later refusal can be put down
    // to stop.
    ASSERT_TRUE(servesThisRun(m_port));
    m_server->stop();
    EXPECT_TRUE(waitUntil([&] { return !m_server->isRunning(); }));
    // The folder is polled for, as it need not be gone when stop returns.
    EXPECT_TRUE(waitUntil([&] { return !QFileInfo::exists(QFileInfo(m_folder).path()); }));
    EXPECT_FALSE(servesThisRun(m_port));
    m_server->stop(); // nothing runs: harmless
}

namespace {

// A server whose snapshot also holds a photograph-sized file, with bytes that differ
// from piece to piece, and a connection limit no test reaches.
class BrowserPreviewServerLargeFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The value depends on the position and char keeps the low 8 bits, so a piece that is sent
        // twice, skipped or out of place makes the comparison fail.
        for (qsizetype i = 0; i < large.size(); ++i)
            large[i] = char((i * 2654435761u) >> 13);
        OpenResult result;
        server.open(site, site.pages.first(), result.completion());
        const auto opened = result.get();
        ASSERT_FALSE(opened.error);
        port = quint16(opened.address.port());
        target = '/' + opened.address.path().section(u'/', 1, 1).toLatin1() + "/large.jpg";
    }

    QByteArray request(const char* method = "GET") const
    {
        // The parentheses matter: they join the space and the target into a byte array first.
        // Without them, method + ' ' would move the pointer by 32 characters instead of joining
        // text.
        return method + (' ' + target) + " HTTP/1.1\r\n\r\n";
    }

    // This field and folder stand before server, so they still exist while the server, whose
    // writer refers to them, is being destroyed.
    QByteArray large = QByteArray(7400000, Qt::Uninitialized);
    QString folder;
    BrowserPreviewServer server{[this](const Website& site, const Page& page, const QString& into) {
                                    const QString name =
                                        BrowserPreviewServer::exportSnapshot(site, page, into);
                                    writeFile(QDir(into).filePath(QStringLiteral("large.jpg")), large);
                                    // Kept so that a test can change the served file on disk
                                    // during a transfer.
                                    folder = into;
                                    return name;
                                },
                                std::chrono::minutes(5)};
    Website site = previewSite();
    quint16 port = 0;
    QByteArray target;
};

} // namespace

TEST_F(BrowserPreviewServerLargeFile, PeersThatNeverReadHoldOnePieceEachWhileOthersGetAllOfIt)
{
    // If the server held the whole file for each of these peers, it would need about 2.2 GB, far
    // above the bound checked below.
    constexpr int idlePeers = 300;
    constexpr int batch = 25; // within the listener's backlog, so no connection waits for a retry
    const auto answered = [](const auto& peer) { return peer->hasBytesWaiting(); };
    std::vector<std::unique_ptr<RawClient>> idle;
    while (idle.size() < idlePeers) {
        for (int i = 0; i < batch; ++i) {
            idle.push_back(std::make_unique<RawClient>(port));
            ASSERT_TRUE(idle.back()->connected());
            ASSERT_TRUE(idle.back()->send(request()));
        }
        // Waits until each peer of the newest batch has received something, so that every answer
        // has begun before the held bytes are measured.
        ASSERT_TRUE(waitUntil([&] { return std::all_of(idle.end() - batch, idle.end(), answered); }));
    }
    // Each answer holds its header and at most one piece of the file, never the file.
    const qint64 bound = idlePeers * (PreviewConnection::sendPieceBytes + 1024);
    EXPECT_LE(server.heldBytes(), bound);

    // A peer that does read gets the complete file while the 300 others are stalled, so they must
    // not block it.
    EXPECT_EQ(exchange(port, request()), header("200 OK", "image/jpeg", large.size()) + large);
    EXPECT_EQ(exchange(port, request("HEAD")), header("200 OK", "image/jpeg", large.size()));
    EXPECT_LE(server.heldBytes(), bound);

    // Destroying the clients ends their connections, after which the server must let go of all the
    // bytes it held for them.
    idle.clear();
    EXPECT_TRUE(waitUntil([&] { return server.heldBytes() == 0; })) << server.heldBytes();
}

TEST_F(BrowserPreviewServerLargeFile, AFileCutShortWhileItIsSentEndsTheConnection)
{
    RawClient peer(port);
    ASSERT_TRUE(peer.send(request()));
    // By now the header with the full length is on its way and cannot be changed. When the file
    // turns out shorter, closing the connection is how the peer learns of it.
    ASSERT_TRUE(waitUntil([&] { return peer.hasBytesWaiting(); }));
    // The peer has not read yet, so most of the file is still to be read by the server.
    ASSERT_TRUE(QFile::resize(QDir(folder).filePath(QStringLiteral("large.jpg")), 1000));
    bool closed = false;
    const QByteArray received = peer.receiveAll(&closed);
    EXPECT_TRUE(closed);
    EXPECT_TRUE(received.startsWith(header("200 OK", "image/jpeg", large.size())));
    // The peer gets fewer bytes than the header promised, which marks the answer as incomplete.
    EXPECT_LT(received.size(), header("200 OK", "image/jpeg", large.size()).size() + large.size());
    EXPECT_TRUE(waitUntil([&] { return server.heldBytes() == 0; })) << server.heldBytes();
}

TEST(BrowserPreviewServerFailure, AFailedSnapshotReachesTheCompletionAndLeavesNothing)
{
    // Declared before the server because its writer stores the folder here by reference.
    QString attempted;
    BrowserPreviewServer server(
        [&](const Website&, const Page&, const QString& folder) -> QString {
            // Notes and creates the folder before throwing, so that the server has something to
            // remove.
            attempted = folder;
            QDir().mkdir(folder);
            throw Error(QStringLiteral("Tovalen.Export"), 7, QStringLiteral("no room"));
        },
        std::chrono::seconds(15));
    OpenResult result;
    const Website site;
    server.open(site, site.pages.first(), result.completion());
    const auto opened = result.get();
    ASSERT_TRUE(opened.error);
    EXPECT_TRUE(opened.address.isEmpty());
    try {
        // The error arrives as an exception pointer and is rethrown so that its code and text can
        // be read; both must be those the writer threw.
        std::rethrow_exception(opened.error);
    } catch (const Error& error) {
        EXPECT_EQ(error.code(), 7);
        EXPECT_EQ(error.text(), u"no room");
    }
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(attempted).path()));
    // Lets queued events run first, so that a running flag set late would still be noticed.
    QCoreApplication::processEvents();
    EXPECT_FALSE(server.isRunning());
}

} // namespace
} // namespace tovalen
