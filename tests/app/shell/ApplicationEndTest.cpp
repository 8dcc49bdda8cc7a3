// The real executable, ended by a signal as at a logout or a closed terminal: it
// winds down as after Quit and takes the copies of the user's images with it; what
// a killed run leaves behind goes at the next start.
#include "ShellTestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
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
    void start(QProcess& application, const QStringList& arguments) const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("QTWEBENGINE_DISABLE_SANDBOX", "1");
        environment.insert("TMPDIR", temporary.path());
        environment.insert("HOME", home.path());
        environment.insert("XDG_RUNTIME_DIR", runtime.path());
        environment.remove("XDG_CONFIG_HOME");
        environment.remove("XDG_DATA_HOME");
        application.setProcessEnvironment(environment);
        application.setProcessChannelMode(QProcess::MergedChannels);
        application.start(QStringLiteral(TOVALEN_EXECUTABLE), arguments);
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

    // Opens the package and waits until the copy of its image exists and the folder
    // names its owner (a folder without that record is one still being made).
    void startWithImage(QProcess& application) const
    {
        start(application, {package()});
        ASSERT_TRUE(becomes([this] {
            const QStringList folders = assetFolders();
            return !folders.isEmpty() &&
                   QFileInfo::exists(temporary.filePath(folders.first() + QStringLiteral("/.owner")));
        })) << application.readAll().toStdString();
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
        startWithImage(application);
        endWith(application, signal);
        const QByteArray output = application.readAll();
        EXPECT_EQ(application.exitStatus(), QProcess::NormalExit) << output.toStdString();
        EXPECT_EQ(application.exitCode(), 0) << output.toStdString();
        EXPECT_EQ(assetFolders(), QStringList());
    }
}

TEST_F(ApplicationEnd, WhatAKilledRunLeftGoesAtTheNextStart)
{
    QProcess killed;
    startWithImage(killed);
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
    EXPECT_TRUE(becomes([&] {
        const QStringList now = assetFolders();
        return std::none_of(left.begin(), left.end(),
                            [&](const QString& name) { return now.contains(name); });
    })) << next.readAll().toStdString();
    EXPECT_TRUE(QFileInfo::exists(inUse));
    endWith(next, SIGTERM);
    EXPECT_EQ(next.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(next.exitCode(), 0);
}
