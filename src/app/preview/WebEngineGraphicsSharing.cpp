#include "preview/WebEngineGraphicsSharing.h"

#include <QCoreApplication>
#include <QOpenGLContext>
#include <QThread>
#include <mutex>

QT_BEGIN_NAMESPACE
// Exported by Qt's GUI library without a header: the only way to give the application
// a shared context of its own making. The web engine declares it the same way.
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);
QT_END_NAMESPACE

namespace tovalen::WebEngineGraphicsSharing {

namespace {

// The application-wide context, put in place empty and created on first need.
class DeferredShareContext : public QOpenGLContext
{
public:
    DeferredShareContext() { setFormat(QSurfaceFormat::defaultFormat()); }

    // Kept even when the platform has no OpenGL, as the application object would
    // keep its own, so that the engine sees the failure and draws without OpenGL.
    void createOnce()
    {
        std::call_once(m_tried, [this] {
            create();
            // Made on the calling thread; it lives as long as the context, on the main thread.
            if (QOpenGLContextGroup* group = shareGroup(); group && group->thread() == QThread::currentThread())
                group->moveToThread(QCoreApplication::instance()->thread());
        });
    }

private:
    std::once_flag m_tried;
};

// Runs while the application object starts, before it would make a context itself
// (it makes none when one is in place), once the platform and its screens exist.
void putDeferredContextInPlace()
{
    if (!QOpenGLContext::globalShareContext())
        qt_gl_set_global_share_context(new DeferredShareContext);
}

// Runs as the application object ends, after the web engine's own clean-up, which was
// registered later and so runs first.
void releaseDeferredContext()
{
    auto* context = dynamic_cast<DeferredShareContext*>(QOpenGLContext::globalShareContext());
    if (!context)
        return;
    qt_gl_set_global_share_context(nullptr);
    delete context;
}

} // namespace

void askBeforeApplicationObject()
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    qAddPreRoutine(putDeferredContextInPlace);
    qAddPostRoutine(releaseDeferredContext);
}

void prepareForEngine()
{
    if (auto* context = dynamic_cast<DeferredShareContext*>(QOpenGLContext::globalShareContext()))
        context->createOnce();
}

} // namespace tovalen::WebEngineGraphicsSharing
