#include "preview/WebPreviewModule.h"

#include "common/MainThreadPost.h"
#include "preview/WebEngineGraphicsSharing.h"
#include "preview/WebPreviewEngineFactory.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QOpenGLContext>
#include <QPluginLoader>
#include <QPointer>
#include <QThread>

namespace tovalen {

QString WebPreviewModule::defaultPath()
{
    const QString installed =
        QCoreApplication::applicationDirPath() + QStringLiteral("/" TOVALEN_WEB_PREVIEW_MODULE_INSTALLED);
    if (QFileInfo::exists(installed))
        return installed;
    return QStringLiteral(TOVALEN_WEB_PREVIEW_MODULE_BUILT);
}

WebPreviewModule::WebPreviewModule(QString path) : m_path(std::move(path)) {}

void WebPreviewModule::load(QObject* owner, std::function<void()> loaded)
{
    if (m_loading)
        return;
    m_loading = true;
    // Made here, on the main thread, and only read there.
    const auto alive = std::make_shared<const QPointer<QObject>>(owner);
    // A thread of its own rather than the shared pool, whose threads Qt's raster
    // painting waits for. The libraries' static initialisers run on it too: the web
    // engine's only checks that the application's shared OpenGL context is in place,
    // which it has been since the application object started.
    QThread* worker = QThread::create([this, path = m_path, alive, loaded = std::move(loaded)] {
        // Asked once the application has begun to quit: what has not begun yet is
        // left undone, since nobody will see the preview.
        const auto quitting = [] { return QThread::currentThread()->isInterruptionRequested(); };
        if (quitting())
            return;
        auto loader = std::make_shared<QPluginLoader>(path);
        loader->setLoadHints(QLibrary::PreventUnloadHint);
        // The OpenGL driver that the engine's start makes the shared context load is
        // tens of megabytes more to relocate. A platform that cannot make contexts off
        // its main thread has the context made there, as the engine is made.
        if (loader->load() && !quitting() && QOpenGLContext::supportsThreadedOpenGL())
            WebEngineGraphicsSharing::prepareForEngine();
        if (quitting())
            return;
        // Handed over, so that it is used and ends on the main thread.
        loader->moveToThread(QCoreApplication::instance()->thread());
        postToMainThread([this, alive, loaded, loader] {
            if (!*alive)
                return;
            m_loader = loader;
            loaded();
        });
    });
    QObject::connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    // However the event loop ends (Quit, the last window closed, a stop signal), the
    // application waits for the thread before it goes on to end: left running, the
    // thread would make the OpenGL context on the X connection that the application
    // closes, or run the libraries' initialisers while the process's exit runs their
    // destructors. The owner may be gone long before; the thread never touches it.
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, worker, [worker] {
        worker->requestInterruption();
        worker->wait();
    });
    worker->start();
}

WebPreviewEngineFactory* WebPreviewModule::factory()
{
    if (m_made || !m_loader)
        return m_factory;
    m_made = true;
    QObject* root = m_loader->isLoaded() ? m_loader->instance() : nullptr;
    m_factory = qobject_cast<WebPreviewEngineFactory*>(root);
    if (!root)
        m_failure = m_path + u'\n' + m_loader->errorString();
    else if (!m_factory)
        m_failure = m_path + QStringLiteral("\nThis is not the preview's module.");
    return m_factory;
}

} // namespace tovalen
