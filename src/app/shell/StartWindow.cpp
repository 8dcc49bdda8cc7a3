/*
 * Gives the first window its title and its starting size.
 */
#include "shell/StartWindow.h"

#include "shell/ApplicationInfo.h"

namespace tovalen {

StartWindow::StartWindow(QWidget* parent) : QMainWindow(parent)
{
    setWindowTitle(applicationDisplayName());
    resize(1080, 680);
}

} // namespace tovalen
