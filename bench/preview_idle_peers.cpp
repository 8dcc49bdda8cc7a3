// Memory of the preview server while 300 peers ask for a 7.4 MB image and never read
// it: prints the resident memory before they connect, once all of them are being
// answered, after one more peer has read the whole image, and after they have left.
// Exits 1 when the idle peers cost 100 MB or more.
#include "preview/BrowserPreviewServer.h"

#include "ProcessMemory.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTextStream>
#include <QThread>

#include <arpa/inet.h>
#include <future>
#include <memory>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

using namespace tovalen;

namespace {

constexpr int idlePeers = 300;
// If each of the 300 peers held its own copy, that would be 300 * 7,400,000 = 2.22 GB, about 2117
// MiB, far above the 100 MiB limit tested at the end.
constexpr qsizetype imageBytes = 7400000;

// Covers this whole process, in which the server runs beside the peers' sockets; data queued in
// the kernel's socket buffers is not part of it.
qint64 residentKiB()
{
    return bench::processMemoryKiB("VmRSS");
}

// A connected socket that sent its request; -1 when that failed.
int requestFrom(quint16 port, const QByteArray& request)
{
    const int peer = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // A partly sent request counts as failed too. MSG_NOSIGNAL turns a connection the server has
    // closed into an error return instead of a SIGPIPE that would end the process.
    if (::connect(peer, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::send(peer, request.constData(), size_t(request.size()), MSG_NOSIGNAL) != request.size()) {
        ::close(peer);
        return -1;
    }
    return peer;
}

// Peeks without blocking, so the byte stays queued and the peer still has read nothing. A closed
// connection (0) and an error or empty queue (-1) both count as no answer.
bool answerArrived(int peer)
{
    char byte = 0;
    return ::recv(peer, &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 1;
}

// Polls only the peers from index `from` on, as earlier groups were already seen answered; gives
// up after 60 s.
bool waitForAnswers(const std::vector<int>& peers, size_t from)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 60000) {
        if (std::all_of(peers.begin() + qsizetype(from), peers.end(), answerArrived))
            return true;
        QThread::msleep(5);
    }
    return false;
}

// Blocks until the server closes the connection or an error ends the loop, so the total includes
// the response headers as well as the image.
qint64 readAll(int peer)
{
    qint64 total = 0;
    char buffer[65536];
    for (ssize_t n; (n = ::recv(peer, buffer, sizeof buffer, 0)) > 0;)
        total += n;
    return total;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QTextStream out(stdout);
    QByteArray image(imageBytes, Qt::Uninitialized);
    for (qsizetype i = 0; i < image.size(); ++i)
        image[i] = char((i * 2654435761u) >> 13);

    // The export callback reads `image` by reference, so the array must stay filled until the site
    // has been opened.
    BrowserPreviewServer server(
        [&](const Website& site, const Page& page, const QString& folder) {
            const QString name = BrowserPreviewServer::exportSnapshot(site, page, folder);
            QFile file(QDir(folder).filePath(QStringLiteral("photo.jpg")));
            if (!file.open(QIODevice::WriteOnly) || file.write(image) != image.size())
                throw std::runtime_error("image not written");
            return name;
        },
        std::chrono::minutes(5));
    const Website site;
    std::promise<QUrl> opened;
    server.open(site, site.pages.first(),
                [&](const QUrl& address, std::exception_ptr) { opened.set_value(address); });
    // Blocks the main thread with no event loop running, until the callback delivers the address;
    // an empty one ends the run with 2.
    const QUrl address = opened.get_future().get();
    if (address.isEmpty())
        return 2;
    const quint16 port = quint16(address.port());
    // Section 1 is the first path component: "/abc/index.html" gives "abc", hence "GET
    // /abc/photo.jpg".
    const QByteArray request =
        "GET /" + address.path().section(u'/', 1, 1).toLatin1() + "/photo.jpg HTTP/1.1\r\n\r\n";
    // Dropped before the baseline is read, since this copy would otherwise count in the server's
    // own process.
    image = QByteArray();

    const qint64 before = residentKiB();
    QElapsedTimer timer;
    timer.start();
    std::vector<int> peers;
    // In groups that fit the listener's backlog, so that no connection waits for a retry.
    while (peers.size() < size_t(idlePeers)) {
        const size_t from = peers.size();
        for (int i = 0; i < 25; ++i) {
            const int peer = requestFrom(port, request);
            if (peer < 0)
                return 2;
            peers.push_back(peer);
        }
        // Each group of 25 must be answered before the next connects, which makes 12 groups for
        // 300 peers.
        if (!waitForAnswers(peers, from))
            return 2;
    }
    const qint64 idle = residentKiB();
    const qint64 held = server.heldBytes();
    const double connectMs = double(timer.nsecsElapsed()) / 1e6;

    timer.restart();
    const int reader = requestFrom(port, request);
    const qint64 received = readAll(reader);
    const double readMs = double(timer.nsecsElapsed()) / 1e6;
    ::close(reader);
    const qint64 afterRead = residentKiB();

    for (const int peer : peers)
        ::close(peer);
    QThread::sleep(1); // the server notices the closed connections
    const qint64 left = residentKiB();
    server.stop();

    out << "resident before: " << before << " KiB\n"
        << idlePeers << " idle peers of a " << imageBytes << "-byte image: " << idle << " KiB (+"
        << (idle - before) / 1024 << " MiB), all answered after " << QString::number(connectMs, 'f', 1)
        << " ms, " << held << " bytes of it unsent in the server's connections\n"
        << "one more peer read " << received << " bytes in " << QString::number(readMs, 'f', 1)
        << " ms: " << afterRead << " KiB\n"
        << "after the idle peers left: " << left << " KiB\n";
    // Compared in KiB: growth of 102399 passes, 102400 fails.
    return idle - before < 100 * 1024 ? 0 : 1;
}
