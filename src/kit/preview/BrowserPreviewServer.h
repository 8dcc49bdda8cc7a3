#pragma once

#include "model/Website.h"

#include <QObject>
#include <QThread>
#include <QUrl>
#include <atomic>
#include <chrono>
#include <exception>
#include <functional>
#include <memory>

namespace tovalen {

class PreviewService;

// Serves a snapshot of the website to the user's browser over HTTP/1.1 on
// 127.0.0.1, at a port the system picks, under a random path token, until stopped
// or opened again. Read-only, GET and HEAD only, one request per connection. All
// listener and connection work runs on the server's own thread; `isRunning`
// changes on the thread that owns this object.
class BrowserPreviewServer : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isRunning READ isRunning NOTIFY runningChanged)

public:
    // Called on the server's thread with the page's address, or with the error
    // (address empty); callers hop to their own thread.
    using Completion = std::function<void(const QUrl& address, std::exception_ptr error)>;
    // Writes the website into `folder` (creating it) and returns the page's file name.
    using SnapshotWriter = std::function<QString(const Website&, const Page&, const QString& folder)>;

    // The site export without image optimisation.
    static QString exportSnapshot(const Website& site, const Page& page, const QString& folder);

    explicit BrowserPreviewServer(QObject* parent = nullptr);
    // Tests shorten the connection limit and add files to the snapshot.
    BrowserPreviewServer(SnapshotWriter writeSnapshot, std::chrono::milliseconds connectionLimit,
                         QObject* parent = nullptr);
    ~BrowserPreviewServer() override;

    // Ends any earlier run, exports the website and serves it; returns at once.
    void open(const Website& site, const Page& page, Completion completion);
    // Ends the run; returns at once. Safe when nothing runs and from any thread.
    void stop();

    bool isRunning() const { return m_running; }

    // The bytes that the server's connections hold for their peers and have not yet
    // handed to the system: answers wait in memory only a piece at a time. Any thread.
    qint64 heldBytes() const { return *m_heldBytes; }

Q_SIGNALS:
    void runningChanged(bool running);

private:
    void setRunning(bool running);

    std::shared_ptr<std::atomic<qint64>> m_heldBytes = std::make_shared<std::atomic<qint64>>(0);
    QThread m_thread;
    PreviewService* m_service;
    bool m_running = false;
};

} // namespace tovalen
