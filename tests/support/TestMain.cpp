// Shared main of the library's test executables: a QCoreApplication exists for
// the whole run, as it does in the application, so Qt has adopted the process
// locale from the environment before any test runs.
#include "TemporaryHome.h"
#include "WithoutUserTransferSettings.h"

#include <QCoreApplication>
#include <QGuiApplication>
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
    QStandardPaths::setTestModeEnabled(true);
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
