#include "preview/WebEnginePreviewPlugin.h"

#include "preview/WebEnginePreview.h"

#include <QQuickWindow>
#include <QSGRendererInterface>

namespace tovalen {

WebEnginePreviewPlugin::WebEnginePreviewPlugin()
{
    // The web view draws through a Qt Quick widget. Drawing with OpenGL, that widget
    // renders into a texture, and the first such widget in a window makes Qt destroy
    // the window and make it again with an OpenGL surface: the whole window goes
    // black for a moment and the page comes later. Composed in software, the page is
    // an image the widget paints like any other widget, so the window keeps its
    // surface and its pixels, and the engine needs no OpenGL driver at all. The page
    // has no scripts, so nothing on it would gain from the graphics processor. Set
    // before the engine starts, which reads it once.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
}

std::unique_ptr<WebPreviewEngine> WebEnginePreviewPlugin::create(WebPreviewEngineSetup setup, QWidget* parent)
{
    return std::make_unique<WebEnginePreview>(std::move(setup), parent);
}

} // namespace tovalen
