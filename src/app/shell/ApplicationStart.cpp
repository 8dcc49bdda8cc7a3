#include "shell/ApplicationStart.h"

#include <QCoreApplication>

namespace tovalen {

void prepareBeforeApplicationObject()
{
    // The web engine shares its OpenGL context with the application's windows. It is
    // loaded only when a preview is first shown, long after the application object
    // exists, so the sharing must be asked for now, without the engine.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

} // namespace tovalen
