// The real executable, ended by a signal as at a logout or a closed terminal: it
// winds down as after Quit and takes the copies of the user's images with it; what
// a killed run leaves behind goes at the next start. A process whose event loop
// does not answer the signal ends all the same, and still removes those copies.
//
// A process still building its window does not answer within the watchdog's limit
// on a slow or busy machine, and rightly ends by the signal then: the signals meant
// for the event loop are sent once the window has drawn itself, which the process
// says on its output when asked to.
#include "PicturePageSite.h"
#include "ShellTestSupport.h"

#include "window/WindowFrameMemory.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>
#include <gtest/gtest.h>

#include <csignal>
#include <functional>

using namespace tovalen;
using namespace tovalen::test;

namespace {

class ApplicationEnd : public ::testing::Test
{
protected:
    QTemporaryDir temporary;
    QTemporaryDir home;
    QTemporaryDir runtime;
    QTemporaryDir documents;

    void SetUp() override { writePackage(sampleSite(), package()); }

    QString package() const { return documents.filePath(QStringLiteral("Sample.tovalen")); }

    // A private temporary folder and home for each run, as each test process has.
    void start(QProcess& application, const QStringList& arguments,
               const QString& program = QStringLiteral(TOVALEN_EXECUTABLE),
               const QString& platform = QStringLiteral("offscreen")) const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", platform);
        environment.insert("QTWEBENGINE_DISABLE_SANDBOX", "1");
        environment.insert("TMPDIR", temporary.path());
        environment.insert("HOME", home.path());
        environment.insert("XDG_RUNTIME_DIR", runtime.path());
        environment.insert("QT_LOGGING_RULES", "tovalen.window.info=true");
        environment.remove("XDG_CONFIG_HOME");
        environment.remove("XDG_DATA_HOME");
        application.setProcessEnvironment(environment);
        application.setProcessChannelMode(QProcess::MergedChannels);
        application.start(program, arguments);
        ASSERT_TRUE(application.waitForStarted(10000)) << application.errorString().toStdString();
    }

    QStringList assetFolders() const
    {
        return QDir(temporary.path())
            .entryList({QStringLiteral("Tovalen-Asset-*")}, QDir::Dirs | QDir::Hidden);
    }

    // Polls the state the test waits for; false when the limit passed first.
    static bool becomes(const std::function<bool()>& state, int limitMilliseconds = 60000)
    {
        QElapsedTimer clock;
        clock.start();
        while (!state()) {
            if (clock.elapsed() > limitMilliseconds)
                return false;
            QTest::qWait(20);
        }
        return true;
    }

    // Waits until the application's window has drawn itself (from then on its event
    // loop runs); `output` gathers what the process wrote.
    static void waitUntilDrawn(QProcess& application, QByteArray& output)
    {
        static const QByteArray drawn = "window drawn";
        ASSERT_TRUE(becomes([&] {
            output += application.readAll();
            return output.contains(drawn) || application.state() == QProcess::NotRunning;
        }));
        ASSERT_TRUE(output.contains(drawn)) << output.toStdString();
    }

    // Opens the package and waits until its window has drawn itself, the copy of its
    // image exists and the folder names its owner (a folder without that record is
    // one still being made).
    void startWithImage(QProcess& application, QByteArray& output, const QString& path = QString(),
                        const QString& platform = QStringLiteral("offscreen")) const
    {
        start(application, {path.isEmpty() ? package() : path}, QStringLiteral(TOVALEN_EXECUTABLE), platform);
        waitUntilDrawn(application, output);
        ASSERT_TRUE(becomes([this] {
            const QStringList folders = assetFolders();
            return !folders.isEmpty() &&
                   QFileInfo::exists(temporary.filePath(folders.first() + QStringLiteral("/.owner")));
        })) << output.toStdString();
    }

    static void endWith(QProcess& application, int signal)
    {
        ASSERT_EQ(::kill(pid_t(application.processId()), signal), 0);
        ASSERT_TRUE(application.waitForFinished(60000));
    }
};

} // namespace

TEST_F(ApplicationEnd, AStopSignalEndsItAsQuitDoes)
{
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        QProcess application;
        QByteArray output;
        ASSERT_NO_FATAL_FAILURE(startWithImage(application, output));
        endWith(application, signal);
        output += application.readAll();
        EXPECT_EQ(application.exitStatus(), QProcess::NormalExit) << output.toStdString();
        EXPECT_EQ(application.exitCode(), 0) << output.toStdString();
        EXPECT_EQ(assetFolders(), QStringList());
    }
}

TEST_F(ApplicationEnd, WhatAKilledRunLeftGoesAtTheNextStart)
{
    QProcess killed;
    QByteArray killedOutput;
    ASSERT_NO_FATAL_FAILURE(startWithImage(killed, killedOutput));
    endWith(killed, SIGKILL);
    const QStringList left = assetFolders();
    ASSERT_FALSE(left.isEmpty());

    // One of a run that is still going stays.
    const QString inUse = temporary.filePath(QStringLiteral("Tovalen-Asset-") +
                                             QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
    ASSERT_TRUE(QDir().mkdir(inUse));
    QFile owner(inUse + QStringLiteral("/.owner"));
    ASSERT_TRUE(owner.open(QIODevice::WriteOnly));
    owner.write(QByteArray::number(QCoreApplication::applicationPid()));
    owner.close();

    QProcess next;
    start(next, {});
    QByteArray output;
    ASSERT_NO_FATAL_FAILURE(waitUntilDrawn(next, output));
    EXPECT_TRUE(becomes([&] {
        const QStringList now = assetFolders();
        return std::none_of(left.begin(), left.end(),
                            [&](const QString& name) { return now.contains(name); });
    })) << output.toStdString();
    EXPECT_TRUE(QFileInfo::exists(inUse));
    endWith(next, SIGTERM);
    output += next.readAll();
    EXPECT_EQ(next.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(next.exitCode(), 0) << output.toStdString();
}

TEST_F(ApplicationEnd, AStopSignalEndsAProcessWhoseEventLoopIsBusy)
{
    // A handler that never returns never lets the event loop read the signal: the
    // process ends by the signal itself, without winding down. A flood of posted
    // events may let it through or not; either way the process ends.
    const struct
    {
        QString how;
        int signal;
        bool endsBySignal;
    } cases[] = {{"spinning", SIGTERM, true},
                 {"spinning", SIGINT, true},
                 {"spinning", SIGHUP, true},
                 {"flooding", SIGTERM, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how.toStdString() + ", " + strsignal(c.signal));
        QProcess busy;
        start(busy, {c.how}, QStringLiteral(TOVALEN_BUSY_EVENT_LOOP));
        QByteArray output;
        // The child names its image once it holds it and its loop is about to turn busy.
        ASSERT_TRUE(becomes([&] {
            output += busy.readAll();
            return output.contains('\n') || busy.state() == QProcess::NotRunning;
        })) << output.toStdString();
        const QString image = QString::fromLocal8Bit(output).section(u'\n', 0, 0);
        ASSERT_TRUE(QFileInfo::exists(image)) << output.toStdString();
        ASSERT_EQ(assetFolders().size(), 1);

        endWith(busy, c.signal);
        if (c.endsBySignal) {
            EXPECT_EQ(busy.exitStatus(), QProcess::CrashExit);
            EXPECT_EQ(busy.exitCode(), c.signal);
        }
        EXPECT_FALSE(QFileInfo::exists(QFileInfo(image).path()));
        EXPECT_EQ(assetFolders(), QStringList());
    }
}

TEST_F(ApplicationEnd, AStopSignalEndsAWindowReopenedAtItsRememberedFrame)
{
    // A site of pictures, columns and a table, and a frame remembered from the last
    // run at which its home page once drew with a scroll bar that kept taking itself
    // away again, on a screen with room for the frame.
    const QString pictures = documents.filePath(QStringLiteral("Harbour.tovalen"));
    writePackage(picturePageSite(), pictures);
    QSettings(home.filePath(QStringLiteral(".config/Tovalen/Tovalen.conf")), QSettings::IniFormat)
        .setValue(WindowFrameMemory::settingsKey, QStringLiteral("40 40 1100 720"));
    const QString screens = temporary.filePath(QStringLiteral("screens.json"));
    QFile screensFile(screens);
    ASSERT_TRUE(screensFile.open(QIODevice::WriteOnly));
    screensFile.write(R"({"screens": [{"name": "Wide", "x": 0, "y": 0, "width": 1920, "height": 1080,
                          "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    screensFile.close();

    // The window is placed at its frame as the event loop starts: a signal sent once
    // it has first drawn itself may find it still laying itself out, and must be taken
    // all the same.
    QProcess application;
    QByteArray output;
    ASSERT_NO_FATAL_FAILURE(
        startWithImage(application, output, pictures, QStringLiteral("offscreen:configfile=") + screens));
    endWith(application, SIGTERM);
    output += application.readAll();
    EXPECT_EQ(application.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(application.exitCode(), 0) << output.toStdString();
    EXPECT_EQ(assetFolders(), QStringList());
}
