#pragma once

#include "model/Website.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QUuid>
#include <atomic>
#include <chrono>
#include <exception>
#include <functional>
#include <memory>

class QTcpServer;

namespace tovalen {

class PreviewConnection;

// The preview server's work on its own thread: the snapshot, the listener and the
// connections of the current run. Every member is touched only on that thread.
class PreviewService : public QObject
{
    Q_OBJECT

public:
    using Completion = std::function<void(const QUrl& address, std::exception_ptr error)>;
    // Writes the website into `folder` (which it creates) and returns the page's file name.
    using SnapshotWriter = std::function<QString(const Website&, const Page&, const QString& folder)>;

    // `heldBytes` follows what all connections hold unsent.
    PreviewService(SnapshotWriter writeSnapshot, std::chrono::milliseconds connectionLimit,
                   std::shared_ptr<std::atomic<qint64>> heldBytes);

    void open(const Website& site, const Page& page, const Completion& completion);
    void shutdown();

Q_SIGNALS:
    void runningChanged(bool running);

private:
    void serve(const QString& pageFile, const Completion& completion);
    void accept();
    void fail(std::exception_ptr error, const Completion& completion);

    SnapshotWriter m_writeSnapshot;
    std::chrono::milliseconds m_connectionLimit;
    std::shared_ptr<std::atomic<qint64>> m_heldBytes;
    QTcpServer* m_listener = nullptr;
    QString m_folder;        // the private folder of the run, removed at shutdown
    QString m_canonicalRoot; // the exported site inside it, links resolved
    QString m_token;
    QHash<QUuid, PreviewConnection*> m_connections;
};

} // namespace tovalen
