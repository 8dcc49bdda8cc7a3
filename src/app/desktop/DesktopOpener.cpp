/*
 * Hands web addresses and folders to an external command and reports whether that seemed to work.
 * Addresses and folders are checked, then passed to run() as a single encoded URL. Revealing an
 * item can first ask a running file manager over the session bus, and falls back to opening the
 * folder that holds it. run() waits in a local event loop, so timers and other events may be
 * handled before it returns.
 */
#include "desktop/DesktopOpener.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <QTimer>

namespace tovalen {

namespace {

const QString fileManagerService = QStringLiteral("org.freedesktop.FileManager1");

bool showInFileManager(const QString& item)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Asked only when some program offers it, so that the bus does not start one
    // that is installed but not running.
    if (!bus.isConnected() || !bus.interface() || !bus.interface()->isServiceRegistered(fileManagerService))
        return false;
    QDBusMessage call =
        QDBusMessage::createMethodCall(fileManagerService, QStringLiteral("/org/freedesktop/FileManager1"),
                                       fileManagerService, QStringLiteral("ShowItems"));
    // ShowItems takes a list of URIs and then a startup ID.
    call << QStringList{QUrl::fromLocalFile(item).toString()} << QString();
    // Blocks for up to 3 seconds; an error or a timeout is no ReplyMessage, so reveal() goes on to
    // its fallback.
    return bus.call(call, QDBus::Block, 3000).type() == QDBusMessage::ReplyMessage;
}

} // namespace

DesktopOpener::DesktopOpener(QString command, bool askFileManager)
    : m_command(std::move(command)), m_askFileManager(askFileManager)
{}

bool DesktopOpener::openAddress(const QUrl& address) const
{
    const QString scheme = address.scheme();
    // Any other scheme, file among them, is refused before the command sees it. QUrl stores
    // schemes in lower case, so HTTP passes as well.
    if (!address.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https") &&
                               scheme != QLatin1String("mailto")))
        return false;
    return run(address.toString(QUrl::FullyEncoded));
}

bool DesktopOpener::openFolder(const QString& folder) const
{
    return QFileInfo(folder).isDir() && run(QUrl::fromLocalFile(folder).toString(QUrl::FullyEncoded));
}

bool DesktopOpener::reveal(const QString& item) const
{
    if (m_askFileManager && showInFileManager(item))
        return true;
    return openFolder(QFileInfo(item).absolutePath());
}

bool DesktopOpener::run(const QString& argument) const
{
    // Lives on by itself when it outlasts the wait: it is then the opened program's.
    auto* process = new QProcess;
    // The process itself is the receiver, so this connection outlasts run() and frees a program
    // that ends later.
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    process->setProgram(m_command);
    process->setArguments({argument});
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());

    QEventLoop loop;
    bool ended = false;
    bool failedToStart = false;
    // With the loop as context the connection ends when run() returns, so a later finish cannot
    // touch the locals captured by reference.
    QObject::connect(process, &QProcess::finished, &loop, [&] {
        ended = true;
        loop.quit();
    });
    QObject::connect(process, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError error) {
        // Other errors do not end the wait: a crash also emits finished(). A failed start does
        // not, which is why the process is deleted by hand below.
        if (error != QProcess::FailedToStart)
            return;
        failedToStart = true;
        loop.quit();
    });
    QTimer::singleShot(patience, &loop, &QEventLoop::quit);
    process->start();
    // start() can report failure before the loop runs, and a quit() before exec() has no effect,
    // so without this test the full wait would pass.
    if (!ended && !failedToStart)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (failedToStart) {
        process->deleteLater();
        return false;
    }
    // Still running when the wait is over counts as success.
    if (!ended)
        return true;
    return process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
}

} // namespace tovalen
