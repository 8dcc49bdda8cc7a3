// Wall-clock comparison of the publish workflow with common tools, run by hand:
//   publish_benchmark plan WORKDIR      planning 1 GB in 2,000 files vs sha256sum
//   publish_benchmark ftps WORKDIR      500 files (~40 MB) to a loopback FTPS server:
//                                       first publish, republish unchanged, five
//                                       changed files, each vs lftp mirror -R
// WORKDIR must be empty or absent; the FTPS run needs tests/integration's server
// script, python3-pyftpdlib, openssl and lftp.
#include "common/CancellationToken.h"
#include "common/Error.h"
#include "common/FileWriting.h"
#include "publish/PublishFiles.h"
#include "publish/PublishHistory.h"
#include "publish/PublishPlan.h"
#include "publish/PublishUpload.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTextStream>

#include <cstdio>

using namespace tovalen;

namespace {

// Buffered and shared by the functions below. report() flushes after its line, so a figure appears
// as soon as it is measured; other messages wait for the next flush or for the end of the program.
QTextStream out(stdout);

void report(const QString& what, qint64 milliseconds)
{
    out << what << ": " << QString::number(double(milliseconds) / 1000.0, 'f', 3) << " s\n";
    out.flush();
}

// The first `pages` files lie at the top of the site, the rest in 20 asset folders by i % 20: with
// 60 pages, file 60 becomes assets/0/file-60.bin. The pages hold random bytes too, not HTML.
void generate(const QString& folder, int count, qint64 totalBytes, int pages)
{
    // The fixed seed repeats the same random sequence in every run, so runs can be compared.
    QRandomGenerator random(42);
    // Rounded down: 2^30 / 2000 gives 536,870 bytes a file, 1,824 bytes short of 1 GiB in all;
    // 40,000,000 / 500 is exactly 80,000.
    const qint64 each = totalBytes / count;
    for (int i = 0; i < count; ++i) {
        const QString name = i < pages ? QStringLiteral("page-%1.html").arg(i)
                                       : QStringLiteral("assets/%1/file-%2.bin").arg(i % 20).arg(i);
        QByteArray bytes(each, Qt::Uninitialized);
        random.fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
        PublishFiles::makeFolder(QFileInfo(folder + u'/' + name).path());
        writeFileAtomically(folder + u'/' + name, bytes);
    }
}

// Runs the work on the calling thread and returns whole milliseconds. An exception passes through,
// so a failed step prints no time.
qint64 timed(const std::function<void()>& work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.elapsed();
}

int plan(const QString& work)
{
    const QString site = work + "/site";
    generate(site, 2000, qint64(1) << 30, 100);
    QList<PublishFile> files;
    for (int round = 1; round <= 3; ++round) {
        report(QStringLiteral("PublishPlan::files, 2000 files, 1 GiB, round %1").arg(round),
               timed([&] { files = PublishPlan::files(site); }));
        // `files` was filled inside the timed call above. The path list is built between the two
        // measurements, so it counts for neither.
        QStringList paths;
        for (const PublishFile& file : files)
            paths << site + u'/' + file.path;
        report(QStringLiteral("sha256sum of the same files, round %1").arg(round), timed([&] {
                   QProcess sha;
                   // The null device takes 2,000 lines of checksums without a pipe that this
                   // process would have to drain.
                   sha.setStandardOutputFile(QProcess::nullDevice());
                   sha.start("/usr/bin/sha256sum", paths);
                   // -1 waits without limit; the default of 30 seconds could end the measurement
                   // before sha256sum is done.
                   sha.waitForFinished(-1);
               }));
    }
    return 0;
}

// Stops the FTPS server on every way out of ftps(), also when startServer() gives up halfway. The
// port stays 0 until the server has announced it.
struct Server
{
    QProcess process;
    int port = 0;

    ~Server()
    {
        process.terminate();
        process.waitForFinished();
    }
};

// Makes a throwaway certificate authority and a server certificate signed by it, starts the server
// and learns its port from the first line it prints. False when an openssl step fails or that line
// has an unexpected form.
bool startServer(const QString& work, Server& server)
{
    const QString script = QStringLiteral(TOVALEN_SOURCE_DIR "/tests/integration/publish_ftp_server.py");
    QDir().mkpath(work + "/home");
    // The clients connect to an IP address, so the certificate must carry it as a subject
    // alternative name. The file is closed before the last openssl step reads it.
    QFile ext(work + "/ext.cnf");
    ext.open(QIODevice::WriteOnly);
    ext.write("subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\n");
    ext.close();
    // The order matters: the authority's key and certificate, then the server's key and request,
    // then the signing, which needs the files of both. -nodes leaves the keys unencrypted, so
    // openssl asks for no passphrase.
    const QList<QStringList> steps = {
        {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", work + "/ca.key", "-out",
         work + "/ca.pem", "-days", "1", "-subj", "/CN=Bench CA", "-addext",
         "basicConstraints=critical,CA:TRUE"},
        {"req", "-newkey", "rsa:2048", "-nodes", "-keyout", work + "/server.key", "-out",
         work + "/server.csr", "-subj", "/CN=127.0.0.1"},
        {"x509", "-req", "-in", work + "/server.csr", "-CA", work + "/ca.pem", "-CAkey", work + "/ca.key",
         "-CAcreateserial", "-out", work + "/server.pem", "-days", "1", "-extfile", work + "/ext.cnf"}};
    for (const QStringList& step : steps) {
        // execute() returns a negative number when openssl cannot start or crashes, so that counts
        // as a failure too.
        if (QProcess::execute("/usr/bin/openssl", step) != 0)
            return false;
    }
    // Forwarded: with no event loop running here, a full pipe would stall the server.
    server.process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server.process.start("/usr/bin/python3", {script, work + "/log", work + "/home", "web",
                                              work + "/server.pem", work + "/server.key"});
    server.process.write("pw\n");
    // Output can arrive in pieces, so this waits for a whole line. The 20 seconds apply to each
    // wait, not to the total; a server that exits also ends the loop.
    while (!server.process.canReadLine() && server.process.waitForReadyRead(20000)) {
    }
    // Five words are expected, the third being the port. An empty answer splits into a single
    // empty word and is refused.
    const QList<QByteArray> words = server.process.readLine().trimmed().split(' ');
    if (words.size() != 5)
        return false;
    server.port = words[2].toInt();
    return true;
}

// Planning and loading the history are timed along with the upload, as lftp's own comparison is
// part of its time. The history is looked up by connection, so successive calls must pass the same
// one.
void ourPublish(const PublishingConnection& connection, const QString& site, const CurlProgram& program,
                const QString& label)
{
    report(label, timed([&] {
               PublishUpload::Inputs inputs;
               inputs.connection = connection;
               inputs.password = "pw";
               inputs.backupBeforeUpload = false;
               inputs.folder = site;
               inputs.program = program;
               const QList<PublishFile> files = PublishPlan::files(site);
               for (const PublishFile& file : files)
                   inputs.preparedPaths << file.path;
               inputs.uploadList = PublishPlan::changed(files, PublishHistory::load(connection));
               PublishUpload::run(inputs, {}, CancellationToken());
           }));
}

void lftpMirror(const QString& work, int port, const QString& site, const QString& remote,
                const QString& label)
{
    // Both the login and the file data must be encrypted, and the server is checked against the
    // authority from startServer(). Site and remote are filled in by one arg() call, so a percent
    // sign in the site's path is not taken for a placeholder.
    const QString commands =
        QStringLiteral("set ssl:ca-file %1/ca.pem; set ftp:ssl-force true; "
                       "set ftp:ssl-protect-data true; set ftp:passive-mode true; "
                       "open -u web,pw -p %2 127.0.0.1; mirror -R --no-perms %3 %4; quit")
            .arg(work)
            .arg(port)
            .arg(site, remote);
    report(label, timed([&] {
               QProcess lftp;
               lftp.setProcessChannelMode(QProcess::ForwardedChannels);
               lftp.start("/usr/bin/lftp", {"-c", commands});
               lftp.waitForFinished(-1);
               // Printed before the time, because report() gets its figure only after this work
               // has returned; the time still follows.
               if (lftp.exitCode() != 0)
                   out << "  lftp failed with status " << lftp.exitCode() << "\n";
           }));
}

// Changes pages 0, 7, 14, 21 and 28, which needs at least 29 pages; ftps() generates 60. Appending
// makes each file 7 bytes longer, so a comparison by size notices it as well.
void changeFive(const QString& site)
{
    for (int i = 0; i < 5; ++i) {
        const QString page = site + QStringLiteral("/page-%1.html").arg(i * 7);
        writeFileAtomically(page, QByteArray(PublishFiles::read(page) + "changed"));
    }
}

int ftps(const QString& work)
{
    Server server;
    if (!startServer(work, server)) {
        out << "the FTPS server did not start\n";
        return 1;
    }
    const QString site = work + "/site";
    generate(site, 500, 40 * 1000 * 1000, 60);
    PublishingConnection connection(QStringLiteral("ftps"));
    connection.host = "127.0.0.1";
    connection.port = server.port;
    connection.username = "web";
    connection.remoteFolder = "ours";
    CurlProgram program;
    program.extraConfiguration = "cacert = \"" + work + "/ca.pem\"\n";

    // Each tool has its own remote folder, so neither finds the other's files. The order counts:
    // the second pair needs the first upload in place and the files untouched, and changeFive()
    // runs once, so both tools then meet the same five changes.
    ourPublish(connection, site, program, "ours: first publish, 500 files");
    lftpMirror(work, server.port, site, "lftp", "lftp mirror -R: first publish, 500 files");
    ourPublish(connection, site, program, "ours: republish, nothing changed");
    lftpMirror(work, server.port, site, "lftp", "lftp mirror -R: republish, nothing changed");
    changeFive(site);
    ourPublish(connection, site, program, "ours: five changed files");
    lftpMirror(work, server.port, site, "lftp", "lftp mirror -R: five changed files");
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Moves the QStandardPaths locations to test folders, away from the user's own settings and
    // data.
    QStandardPaths::setTestModeEnabled(true);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 3 || (arguments[1] != "plan" && arguments[1] != "ftps")) {
        out << "usage: publish_benchmark plan|ftps WORKDIR\n";
        return 2;
    }
    // Made absolute because the path goes into the arguments and commands of other programs.
    const QString work = QDir(arguments[2]).absolutePath();
    if (QDir(work).exists() && !QDir(work).isEmpty()) {
        out << "WORKDIR must be empty\n";
        return 2;
    }
    QDir().mkpath(work);
    // Child processes inherit this, so lftp does not pick up settings from the user's home folder.
    qputenv("HOME", QFile::encodeName(work + "/home-local"));
    try {
        return arguments[1] == "plan" ? plan(work) : ftps(work);
    } catch (const Error& error) {
        out << "failed: " << error.text() << "\n";
        return 1;
    }
}
