/*
 * Sets up a throwaway user, two host keys and a private configuration, then runs a real sshd with
 * them on the loopback address. start() fills skipReason when a precondition is missing and
 * failure when a later step goes wrong; if both are empty after it, the server has greeted.
 * launch() builds its configuration from the port, the user and a key file, so start() must have
 * made these before anyone calls it to change keys. Both launch() and the destructor go through
 * stop(), so at most one sshd runs per peer.
 */
#include "SSHServerPeer.h"

#include "PeerTools.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <unistd.h>

// bounded() leaves out its upper end, so the suffix runs from 100000 to 999998. The random part
// makes a clash with an existing account unlikely, which would make useradd fail.
SSHServerPeer::SSHServerPeer()
    : user("tovalen" + QString::number(QRandomGenerator::global()->bounded(100000, 999999)))
{}

void SSHServerPeer::start()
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
    // useradd runs with -M and makes no home folder, so it is made here and handed to the user by
    // chown below.
    QDir(folder.path()).mkpath("home/site");
    QDir().mkpath("/run/sshd");
    // Both keys exist before the first launch, so a later launch("otherkey") needs no further
    // preparation.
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
    // Set before the next steps can fail, so the destructor removes the user even then, and does
    // not touch an account that useradd refused to make.
    userMade = true;
    // chpasswd reads "user:password" lines from standard input, which keeps the password out of
    // the process list. The colon after the user in chown's argument also sets the group to the
    // user's login group.
    if (peer::runTool("/usr/sbin/chpasswd", {}, (user + ":" + password() + "\n").toUtf8()).exitCode != 0 ||
        peer::runTool("/bin/chown", {"-R", user + ":", home()}).exitCode != 0) {
        failure = "the user could not be prepared";
        return;
    }
    // sshd cannot be told to take any free port, so it gets one that was free a
    // moment ago, and another should a process have taken that one meanwhile.
    for (int attempt = 0; attempt < 10; ++attempt) {
        port = freePort();
        failure = launch("hostkey");
        // Success (an empty text) and other failures end the loop at once. After ten taken ports,
        // failure keeps the text of portTaken.
        if (failure != portTaken)
            return;
    }
}

int SSHServerPeer::freePort()
{
    // Port 0 lets the system choose. The probe closes when it goes out of scope, which frees the
    // port for sshd.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

QString SSHServerPeer::quoted(QString path)
{
    // Backslashes go first: a"b becomes a\"b, but in the other order the backslash just added
    // would be doubled.
    path.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\""));
    return u'"' + path + u'"';
}

QString SSHServerPeer::launch(const QString& key)
{
    // The old sshd must give up the port first, because a relaunch with another key uses the same
    // one.
    stop();
    QFile config(file("sshd_config"));
    config.open(QIODevice::WriteOnly | QIODevice::Truncate);
    // The last arg() fills %2 and %3 in one pass, so a percent sign in the path is not taken for a
    // placeholder.
    config.write(QStringLiteral("Port %1\nListenAddress 127.0.0.1\nHostKey %2\nPidFile none\nStrictModes no\n"
                                "UsePAM no\nPasswordAuthentication yes\nKbdInteractiveAuthentication no\n"
                                "PubkeyAuthentication no\nPermitRootLogin no\nAllowUsers %3\n"
                                "Subsystem sftp internal-sftp\nLogLevel ERROR\n")
                     .arg(port)
                     .arg(quoted(file(key)), user)
                     .toUtf8());
    config.close();
    sshd.setProcessChannelMode(QProcess::SeparateChannels);
    // -D keeps sshd in the foreground, so QProcess controls the server itself; -e sends its log to
    // standard error, which is read below when it stops early.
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

void SSHServerPeer::stop()
{
    // Does nothing when sshd is not running, so it may be called repeatedly.
    if (sshd.state() != QProcess::NotRunning) {
        sshd.terminate();
        if (!sshd.waitForFinished(5000)) {
            sshd.kill();
            sshd.waitForFinished();
        }
    }
}

SSHServerPeer::~SSHServerPeer()
{
    // The order matters: userdel refuses a user who still has running processes.
    stop();
    if (userMade)
        peer::runTool("/usr/sbin/userdel", {user});
}
