#include "preview/PreviewConnection.h"

#include "preview/PreviewRequest.h"

#include <QTcpSocket>

namespace tovalen {

PreviewConnection::PreviewConnection(QTcpSocket* socket, QString canonicalRoot, QString token,
                                     std::chrono::milliseconds timeLimit, QObject* parent)
    : QObject(parent), m_socket(socket), m_root(std::move(canonicalRoot)), m_token(std::move(token))
{
    m_socket->setParent(this);
    m_limit.setSingleShot(true);
    connect(&m_limit, &QTimer::timeout, this, &PreviewConnection::cancel);
    m_limit.start(timeLimit);
    connect(m_socket, &QTcpSocket::readyRead, this, &PreviewConnection::receive);
    connect(m_socket, &QTcpSocket::disconnected, this, &PreviewConnection::peerGone);
    connect(m_socket, &QTcpSocket::errorOccurred, this, &PreviewConnection::peerGone);
}

void PreviewConnection::start()
{
    receive(); // bytes may have arrived before the signals were connected
}

void PreviewConnection::cancel()
{
    if (m_closed)
        return;
    m_closed = true;
    m_limit.stop();
    m_socket->disconnect(this);
    m_socket->abort();
    Q_EMIT closed();
}

void PreviewConnection::receive()
{
    while (!m_answered && !m_closed && m_socket->bytesAvailable() > 0) {
        m_received += m_socket->read(receiveBytes);
        if (m_received.size() > maximumRequestBytes)
            return reply(PreviewReply::error(PreviewReply::HeaderTooLarge).message());
        if (PreviewRequest::isComplete(m_received))
            return reply(PreviewRequest::answer(m_received, m_root, m_token).message());
    }
}

void PreviewConnection::peerGone()
{
    // Once answered, the close after the flush (or a failed send) ends the connection;
    // before that, a final packet may still sit unread.
    if (!m_answered)
        receive();
    cancel();
}

void PreviewConnection::reply(const QByteArray& message)
{
    m_answered = true;
    m_received.clear();
    m_socket->write(message);
    // Closes once everything is written; `disconnected` then ends the connection.
    m_socket->disconnectFromHost();
    if (m_socket->state() == QAbstractSocket::UnconnectedState)
        cancel();
}

} // namespace tovalen
