#include "shell/ApplicationInfo.h"
#include "shell/ApplicationStart.h"
#include "shell/StartWindow.h"

#include <QApplication>

int main(int argc, char** argv)
{
    tovalen::prepareBeforeApplicationObject();
    QApplication application(argc, argv);
    tovalen::configureApplicationIdentity();

    tovalen::StartWindow window;
    window.show();
    return application.exec();
}
