/*
 * Runs one preview at a time: a snapshot in a private folder, served on the loopback address under
 * a token made for that run. open() ends the run before, writes the snapshot and goes on to
 * serve(), which listens and reports the address. accept() gives each socket a connection object,
 * held in m_connections until it closes or the run ends. Failures of these steps go through
 * fail(), which clears the run before it reports.
 */
#include "preview/PreviewService.h"

#include "common/Error.h"
#include "common/PrivateFolder.h"
#include "preview/PreviewConnection.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

namespace tovalen {

namespace {

Error listenerError(const QTcpServer& listener)
{
    return Error(QStringLiteral("QtNetwork"), int(listener.serverError()), listener.errorString());
}

} // namespace

PreviewService::PreviewService(SnapshotWriter writeSnapshot, std::chrono::milliseconds connectionLimit,
                               std::shared_ptr<std::atomic<qint64>> heldBytes)
    : m_writeSnapshot(std::move(writeSnapshot)), m_connectionLimit(connectionLimit),
      m_heldBytes(std::move(heldBytes))
{}

void PreviewService::open(const Website& site, const Page& page, const Completion& completion)
{
    shutdown();
    QString pageFile;
    try {
        // The site goes one level down in a folder only this user may enter, since
        // the temporary folder is shared and the export makes its own folder.
        m_folder = createPrivateTemporaryFolder(QStringLiteral("Browser"));
        const QString siteFolder = QDir(m_folder).filePath(QStringLiteral("site"));
        // m_folder is already set here, so if the export throws, fail() still removes what was
        // written.
        pageFile = m_writeSnapshot(site, page, siteFolder);
        // Taken after the export, because the canonical path of a missing folder is empty.
        // Requests are compared with this resolved form.
        m_canonicalRoot = QFileInfo(siteFolder).canonicalFilePath();
    } catch (...) {
        return fail(std::current_exception(), completion);
    }
    serve(pageFile, completion);
}

void PreviewService::serve(const QString& pageFile, const Completion& completion)
{
    m_listener = new QTcpServer(this);
    // Port 0 lets the system pick a free port, which serverPort() gives below.
    if (!m_listener->listen(QHostAddress(QHostAddress::LocalHost), 0))
        return fail(std::make_exception_ptr(listenerError(*m_listener)), completion);
    m_token = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    connect(m_listener, &QTcpServer::newConnection, this, &PreviewService::accept);
    // An error from the listener of an ended run must not stop a newer one. The lambda keeps a
    // copy of completion, so it can be called again with an error after the address was reported.
    const QPointer<QTcpServer> listener = m_listener;
    connect(m_listener, &QTcpServer::acceptError, this, [this, listener, completion] {
        if (listener == m_listener)
            fail(std::make_exception_ptr(listenerError(*m_listener)), completion);
    });
    Q_EMIT runningChanged(true);
    const QString address = QStringLiteral("http://127.0.0.1:") + QString::number(m_listener->serverPort()) +
                            u'/' + m_token + u'/' + pageFile;
    completion(QUrl(address), nullptr);
}

void PreviewService::accept()
{
    // One signal may stand for several waiting sockets. m_listener is tested on each turn because
    // shutdown() sets it to null.
    while (m_listener && m_listener->hasPendingConnections()) {
        QTcpSocket* socket = m_listener->nextPendingConnection();
        const QUuid id = QUuid::createUuid();
        auto* connection =
            new PreviewConnection(socket, m_canonicalRoot, m_token, m_connectionLimit, m_heldBytes, this);
        m_connections.insert(id, connection);
        // Connected before start(), so a close during start() is not missed. deleteLater() lets
        // the connection finish the signal it is sending.
        connect(connection, &PreviewConnection::closed, this, [this, id, connection] {
            m_connections.remove(id);
            connection->deleteLater();
        });
        connection->start();
    }
}

void PreviewService::fail(std::exception_ptr error, const Completion& completion)
{
    // Done first, so completion finds the run cleared and may call open() again.
    shutdown();
    completion(QUrl(), error);
}

void PreviewService::shutdown()
{
    Q_EMIT runningChanged(false);
    if (m_listener) {
        m_listener->close();
        // Not a plain delete: fail() can get here from the listener's own acceptError signal.
        m_listener->deleteLater();
        m_listener = nullptr;
    }
    // The member is emptied and each connection disconnected before cancel(), so a closed signal
    // sent from there cannot change the hash during the loop.
    const auto connections = std::exchange(m_connections, {});
    for (PreviewConnection* connection : connections) {
        connection->disconnect(this);
        connection->cancel();
        connection->deleteLater();
    }
    if (!m_folder.isEmpty())
        removeFolderQuietly(std::exchange(m_folder, QString()));
    m_canonicalRoot.clear();
    m_token.clear();
}

} // namespace tovalen
