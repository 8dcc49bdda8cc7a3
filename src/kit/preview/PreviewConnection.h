#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>
#include <chrono>

class QTcpSocket;

namespace tovalen {

// One accepted connection of the preview server: gathers the request header block
// (at most 16384 bytes), sends one answer and closes. A peer that closes early or
// stays connected past the time limit is dropped without an answer.
class PreviewConnection : public QObject
{
    Q_OBJECT

public:
    static constexpr qsizetype maximumRequestBytes = 16384;
    static constexpr qsizetype receiveBytes = 8192;

    // Takes the socket over; the limit runs from now, whatever the connection is doing.
    PreviewConnection(QTcpSocket* socket, QString canonicalRoot, QString token,
                      std::chrono::milliseconds timeLimit, QObject* parent = nullptr);

    // Reads what has arrived so far; call once the owner listens to `closed`.
    void start();
    // Drops the connection at once, without an answer.
    void cancel();

Q_SIGNALS:
    // The connection is gone; the owner forgets it and deletes it later.
    void closed();

private:
    void receive();
    void peerGone();
    void reply(const QByteArray& message);

    QTcpSocket* m_socket;
    QString m_root;
    QString m_token;
    QByteArray m_received;
    QTimer m_limit;
    bool m_answered = false;
    bool m_closed = false;
};

} // namespace tovalen
