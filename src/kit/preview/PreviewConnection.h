#pragma once

#include "preview/PreviewReply.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <memory>

class QTcpSocket;

namespace tovalen {

// One accepted connection of the preview server: gathers the request header block
// (at most 16384 bytes), sends one answer and closes. A file's bytes are read and
// handed to the socket one piece at a time, each once the socket has written the
// one before, so a peer that does not read holds the header and one piece at most.
// A peer that closes early or stays connected past the time limit is dropped.
class PreviewConnection : public QObject
{
    Q_OBJECT

public:
    static constexpr qsizetype maximumRequestBytes = 16384;
    static constexpr qsizetype receiveBytes = 8192;
    static constexpr qint64 sendPieceBytes = 65536;
    static constexpr int systemSendBufferBytes = 262144;

    // Takes the socket over; the limit runs from now, whatever the connection is doing.
    // `heldBytes`, when given, follows what this connection holds unsent, across all
    // connections that share it.
    PreviewConnection(QTcpSocket* socket, QString canonicalRoot, QString token,
                      std::chrono::milliseconds timeLimit,
                      std::shared_ptr<std::atomic<qint64>> heldBytes = nullptr, QObject* parent = nullptr);
    ~PreviewConnection() override;

    // Reads what has arrived so far; call once the owner listens to `closed`.
    void start();
    // Drops the connection at once, without an answer or the rest of one.
    void cancel();

Q_SIGNALS:
    // The connection is gone; the owner forgets it and deletes it later.
    void closed();

private:
    void receive();
    void peerGone();
    void reply(PreviewReply answer);
    void sendMore();
    void finish();
    void countHeldBytes();

    QTcpSocket* m_socket;
    QString m_root;
    QString m_token;
    QByteArray m_received;
    QTimer m_limit;
    std::shared_ptr<QFile> m_body;
    qint64 m_bodyLeft = 0;
    std::shared_ptr<std::atomic<qint64>> m_heldBytes;
    qint64 m_counted = 0;
    bool m_answered = false;
    bool m_closed = false;
};

} // namespace tovalen
