// The journey's executable starts like the application: the same calls as
// src/app/main.cpp, then the journey's tests instead of the event loop. The tests
// make the document controller themselves, as main() does, and drive the windows
// through input events. The first run has a home folder of its own; the run that
// it restarts with the saved package keeps that home, as a user's restart would.
#include "JourneyFolder.h"
#include "QtMessageWatch.h"
#include "TemporaryHome.h"
#include "desktop/ApplicationInfo.h"
#include "model/MediaAsset.h"
#include "shell/ApplicationStart.h"
#include "shell/TerminationSignals.h"

#include <QApplication>
#include <QStandardPaths>
#include <gtest/gtest.h>
#include <iostream>
#include <optional>

int main(int argc, char** argv)
{
    std::optional<TemporaryHome> home;
    if (!tovalen::test::JourneyFolder::restarted())
        home.emplace();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    const tovalen::test::QtMessageWatch messages;
    // Before the application object, so that it sees only the document paths.
    ::testing::InitGoogleTest(&argc, argv);
    QStandardPaths::setTestModeEnabled(true);

    tovalen::prepareBeforeApplicationObject();
    QApplication application(argc, argv);
    tovalen::configureApplicationIdentity();
    const tovalen::TerminationSignals stopOnSignals;
    tovalen::MediaAsset::removeFoldersOfEndedProcesses();

    int result = RUN_ALL_TESTS();
    // Messages printed after the last test, while the application ends.
    QCoreApplication::processEvents();
    for (const QString& message : tovalen::test::QtMessageWatch::take()) {
        std::cerr << "Qt warning after the tests: " << message.toStdString() << '\n';
        result = 1;
    }
    return result;
}
