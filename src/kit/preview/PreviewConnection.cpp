#include "preview/PreviewConnection.h"

#include "preview/PreviewRequest.h"

#include <QTcpSocket>

namespace tovalen {

PreviewConnection::PreviewConnection(QTcpSocket* socket, QString canonicalRoot, QString token,
                                     std::chrono::milliseconds timeLimit,
                                     std::shared_ptr<std::atomic<qint64>> heldBytes, QObject* parent)
    : QObject(parent), m_socket(socket), m_root(std::move(canonicalRoot)), m_token(std::move(token)),
      m_heldBytes(std::move(heldBytes))
{
    m_socket->setParent(this);
    // A fixed send buffer: left to itself the system grows it to megabytes for a peer
    // that does not read, in kernel memory that no piece-by-piece sending can save.
    m_socket->setSocketOption(QAbstractSocket::SendBufferSizeSocketOption, systemSendBufferBytes);
    m_limit.setSingleShot(true);
    connect(&m_limit, &QTimer::timeout, this, &PreviewConnection::cancel);
    m_limit.start(timeLimit);
    connect(m_socket, &QTcpSocket::readyRead, this, &PreviewConnection::receive);
    connect(m_socket, &QTcpSocket::disconnected, this, &PreviewConnection::peerGone);
    connect(m_socket, &QTcpSocket::errorOccurred, this, &PreviewConnection::peerGone);
}

PreviewConnection::~PreviewConnection()
{
    if (m_heldBytes)
        *m_heldBytes -= m_counted;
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
    m_body.reset();
    countHeldBytes();
    Q_EMIT closed();
}

void PreviewConnection::receive()
{
    while (!m_answered && !m_closed && m_socket->bytesAvailable() > 0) {
        m_received += m_socket->read(receiveBytes);
        if (m_received.size() > maximumRequestBytes)
            return reply(PreviewReply::error(PreviewReply::HeaderTooLarge));
        if (PreviewRequest::isComplete(m_received))
            return reply(PreviewRequest::answer(m_received, m_root, m_token));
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

void PreviewConnection::reply(PreviewReply answer)
{
    m_answered = true;
    m_received.clear();
    m_socket->write(answer.header());
    // Also once nothing is left to read: it keeps the count of held bytes while they drain.
    connect(m_socket, &QTcpSocket::bytesWritten, this, &PreviewConnection::sendMore);
    if (answer.hasBody()) {
        m_body = std::move(answer.file);
        m_bodyLeft = answer.contentLength;
        return sendMore();
    }
    countHeldBytes();
    finish();
}

void PreviewConnection::sendMore()
{
    countHeldBytes();
    if (m_closed || m_bodyLeft == 0 || m_socket->bytesToWrite() > 0)
        return;
    const QByteArray piece = m_body->read(std::min(sendPieceBytes, m_bodyLeft));
    // A file cut short, or unreadable, cannot keep the length already promised.
    if (piece.isEmpty())
        return cancel();
    m_bodyLeft -= piece.size();
    m_socket->write(piece);
    countHeldBytes();
    if (m_bodyLeft == 0) {
        m_body.reset();
        finish();
    }
}

void PreviewConnection::finish()
{
    // Closes once everything is written; `disconnected` then ends the connection.
    m_socket->disconnectFromHost();
    if (m_socket->state() == QAbstractSocket::UnconnectedState)
        cancel();
}

void PreviewConnection::countHeldBytes()
{
    if (!m_heldBytes)
        return;
    const qint64 now = m_closed ? 0 : m_socket->bytesToWrite();
    *m_heldBytes += now - m_counted;
    m_counted = now;
}

} // namespace tovalen
