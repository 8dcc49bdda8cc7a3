#include "shell/ApplicationStart.h"

#include "preview/PreviewSchemeHandler.h"

#include <QCoreApplication>

namespace tovalen {

void prepareBeforeApplicationObject()
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    PreviewSchemeHandler::registerScheme();
}

} // namespace tovalen
