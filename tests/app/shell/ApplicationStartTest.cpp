#include "shell/ApplicationInfo.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>
#include <gtest/gtest.h>

using namespace tovalen;

// Starts the real executable with no display, as a fresh machine's scripts/run would
// (but offscreen), and checks that it keeps running with its window until closed.
TEST(Application, StartsOffscreenAndStopsWhenAsked)
{
    QProcess application;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("QTWEBENGINE_DISABLE_SANDBOX", "1");
    application.setProcessEnvironment(environment);
    application.setProcessChannelMode(QProcess::MergedChannels);
    application.start(QStringLiteral(TOVALEN_EXECUTABLE), {});
    ASSERT_TRUE(application.waitForStarted(10000)) << application.errorString().toStdString();

    // Still running after start-up means it reached the event loop with its window.
    EXPECT_FALSE(application.waitForFinished(3000)) << application.readAll().toStdString();
    ASSERT_EQ(application.state(), QProcess::Running);

    application.terminate();
    ASSERT_TRUE(application.waitForFinished(10000));
    EXPECT_EQ(application.exitStatus(), QProcess::NormalExit) << "SIGTERM ends it as Quit does";
    EXPECT_EQ(application.exitCode(), 0);
}
