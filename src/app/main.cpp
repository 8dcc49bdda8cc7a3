#include "shell/ApplicationInfo.h"
#include "shell/StartWindow.h"

#include <QApplication>

int main(int argc, char** argv)
{
    // The web views need a shared OpenGL context, set before the application exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication application(argc, argv);
    tovalen::configureApplicationIdentity();

    tovalen::StartWindow window;
    window.show();
    return application.exec();
}
