/*
 * Runs a PreviewService on a thread of its own. Opening and stopping are posted to that thread,
 * return at once and run in the order posted; running changes are posted back, so m_running is
 * written on this object's thread alone.
 */
#include "preview/BrowserPreviewServer.h"

#include "preview/PreviewService.h"
#include "render/HTMLRenderer.h"
#include "render/HTMLRendererExport.h"

namespace tovalen {

namespace {

constexpr std::chrono::seconds connectionLimit(15);

} // namespace

QString BrowserPreviewServer::exportSnapshot(const Website& site, const Page& page, const QString& folder)
{
    HTMLRenderer::exportSite(site, folder, ImageExportOptions(false, 2400, 0.85),
                             [](double, const QString&) {});
    return HTMLRenderer::filename(page, site);
}

BrowserPreviewServer::BrowserPreviewServer(QObject* parent)
    : BrowserPreviewServer(&BrowserPreviewServer::exportSnapshot, connectionLimit, parent)
{}

BrowserPreviewServer::BrowserPreviewServer(SnapshotWriter writeSnapshot,
                                           std::chrono::milliseconds connectionLimit, QObject* parent)
    : QObject(parent), m_service(new PreviewService(std::move(writeSnapshot), connectionLimit, m_heldBytes))
{
    m_thread.setObjectName(QStringLiteral("Tovalen.browserPreview"));
    m_service->moveToThread(&m_thread);
    // Deferred deletions still run as the thread finishes, so the service is gone before wait()
    // returns.
    connect(&m_thread, &QThread::finished, m_service, &QObject::deleteLater);
    connect(m_service, &PreviewService::runningChanged, this, &BrowserPreviewServer::setRunning,
            Qt::QueuedConnection);
    m_thread.start();
}

// A completion runs on the server's thread and must not destroy this object: the blocking call
// would wait for itself.
BrowserPreviewServer::~BrowserPreviewServer()
{
    // Owners stop the server first; this only makes sure no folder or socket outlives it.
    QMetaObject::invokeMethod(m_service, &PreviewService::shutdown, Qt::BlockingQueuedConnection);
    // Only now: shutdown needs the event loop that quit() ends.
    m_thread.quit();
    m_thread.wait();
}

void BrowserPreviewServer::open(const Website& site, const Page& page, Completion completion)
{
    // Captured by copy, since the caller's references may be gone when this runs.
    QMetaObject::invokeMethod(
        m_service, [service = m_service, site, page, completion] { service->open(site, page, completion); },
        Qt::QueuedConnection);
}

void BrowserPreviewServer::stop()
{
    QMetaObject::invokeMethod(m_service, &PreviewService::shutdown, Qt::QueuedConnection);
}

void BrowserPreviewServer::setRunning(bool running)
{
    // A repeated state is dropped, so listeners hear changes alone.
    if (m_running == running)
        return;
    m_running = running;
    Q_EMIT runningChanged(running);
}

} // namespace tovalen
