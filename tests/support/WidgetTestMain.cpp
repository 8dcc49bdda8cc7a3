// Shared main of the application's test executables: no display and often root,
// so the offscreen platform and the web engine without its sandbox.
#include "TemporaryHome.h"
#include "WithoutUserTransferSettings.h"
#include "shell/ApplicationStart.h"

#include <QApplication>
#include <QStandardPaths>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    // Settings, data and caches of this process stay out of the real home folder and
    // out of the way of test processes running beside it.
    const TemporaryHome home;
    clearUserTransferSettings();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    tovalen::prepareBeforeApplicationObject();
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Tovalen"));
    QCoreApplication::setApplicationName(QStringLiteral("TovalenTests"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
