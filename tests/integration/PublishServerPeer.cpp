/*
 * Starts a Python FTP server as a child process and describes it to the tests. What it knows comes
 * from two places: the line of ports the server prints at startup, and the log file, read afresh
 * on each query. The constructor reports trouble through skipReason or failure, and the port table
 * then stays empty, so both need checking before a connection is built.
 */
#include "PublishServerPeer.h"

#include "PeerTools.h"

#include <QDir>
#include <QFile>

PublishServerPeer::PublishServerPeer(bool hideDotFiles)
{
    skipReason = peer::ftpServerUnavailableReason();
    if (!skipReason.isEmpty())
        return;
    QDir(m_folder.path()).mkpath("home");
    if (const QString error = peer::makeCertificates(m_folder.path(), "publish"); !error.isEmpty()) {
        failure = error;
        return;
    }
    QStringList arguments = {TOVALEN_INTEGRATION_DIR "/publish_ftp_server.py", m_folder.filePath("log")};
    if (hideDotFiles)
        arguments << "--hide-dot-files";
    arguments << home() << "web" << m_folder.filePath("publish-server.pem")
              << m_folder.filePath("publish-server.key");
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start("/usr/bin/python3", arguments);
    m_process.write(password().toUtf8() + "\n");
    // Output may arrive in pieces, so this waits for a whole line. A timeout or an early exit ends
    // the loop too, and the word check below then turns the missing line into a failure.
    while (!m_process.canReadLine() && m_process.waitForReadyRead(20000)) {
    }
    const QList<QByteArray> words = m_process.readLine().trimmed().split(' ');
    if (words.size() != 5 || words[0] != "ports") {
        failure = "the FTP server did not start";
        return;
    }
    // The order is fixed by the server's output: "ports 2101 2102 2103 2104" gives ftp 2101, ftps
    // 2102, ftps-implicit 2103 and slow 2104.
    m_ports = {{"ftp", words[1].toInt()},
               {"ftps", words[2].toInt()},
               {"ftps-implicit", words[3].toInt()},
               {"slow", words[4].toInt()}};
}

PublishServerPeer::~PublishServerPeer()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    // The process has to be gone before the members are destroyed, since its log lies in the
    // temporary folder.
    m_process.terminate();
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished();
    }
}

tovalen::PublishingConnection PublishServerPeer::connection(const QString& remoteFolder,
                                                            const QString& listener) const
{
    // "slow" names a listener, not a protocol: the connection is plain "ftp", while the port is
    // still looked up under "slow".
    tovalen::PublishingConnection c(listener == "slow" ? QStringLiteral("ftp") : listener);
    c.host = "127.0.0.1";
    c.port = m_ports.value(listener);
    c.username = "web";
    c.remoteFolder = remoteFolder;
    return c;
}

tovalen::CurlProgram PublishServerPeer::trusting() const
{
    tovalen::CurlProgram program;
    program.extraConfiguration = "cacert = \"" + m_folder.filePath("publish-ca.pem") + "\"\n";
    return program;
}

QStringList PublishServerPeer::log() const
{
    QFile file(m_folder.filePath("log"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

QStringList PublishServerPeer::commands(const QString& verb) const
{
    QStringList found;
    for (const QString& line : log()) {
        // The added space keeps a verb from matching a longer one that begins with it; a command
        // without arguments matches as a whole line.
        if (line == verb || line.startsWith(verb + u' '))
            found << line;
    }
    return found;
}

void PublishServerPeer::clearLog()
{
    QFile file(m_folder.filePath("log"));
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
}
