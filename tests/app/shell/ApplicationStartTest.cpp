#include "window/WindowFrameMemory.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace tovalen;

namespace {

// The real executable started with no display, as a fresh machine's scripts/run would
// (but offscreen), with a home folder of its own.
class StartedApplication
{
public:
    explicit StartedApplication(const QString& platform)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", platform);
        environment.insert("QTWEBENGINE_DISABLE_SANDBOX", "1");
        environment.insert("HOME", m_home.path());
        environment.insert("XDG_CONFIG_HOME", m_home.path() + "/.config");
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start(QStringLiteral(TOVALEN_EXECUTABLE), {});
    }
    ~StartedApplication()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(10000);
        }
    }

    QProcess& process() { return m_process; }

    // The window stores its frame once the event loop has shown and placed it.
    bool storedItsWindowFrame() const
    {
        const QString file = m_home.path() + "/.config/Tovalen/Tovalen.conf";
        return QFileInfo::exists(file) &&
               QSettings(file, QSettings::IniFormat).contains(WindowFrameMemory::settingsKey);
    }

    // Waits until the window's frame is stored or the application has ended.
    bool reachesItsWindow()
    {
        const bool settled = QTest::qWaitFor(
            [&] { return storedItsWindowFrame() || m_process.state() == QProcess::NotRunning; }, 60000);
        return settled && storedItsWindowFrame() && m_process.state() == QProcess::Running;
    }

private:
    QTemporaryDir m_home;
    QProcess m_process;
};

} // namespace

TEST(Application, StartsOffscreenAndStopsWhenAsked)
{
    // Without a usable platform it ends before any window: the wait can tell the two apart.
    const struct
    {
        QString platform;
        bool reachesItsWindow;
    } cases[] = {{"offscreen", true}, {"no-such-platform", false}};
    for (const auto& c : cases) {
        StartedApplication application(c.platform);
        QProcess& process = application.process();
        ASSERT_TRUE(process.waitForStarted(10000)) << process.errorString().toStdString();
        ASSERT_EQ(application.reachesItsWindow(), c.reachesItsWindow)
            << c.platform.toStdString() << ": " << process.readAll().toStdString();
        if (!c.reachesItsWindow) {
            EXPECT_EQ(process.state(), QProcess::NotRunning) << c.platform.toStdString();
            continue;
        }
        process.terminate();
        ASSERT_TRUE(process.waitForFinished(10000));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << "SIGTERM ends it as Quit does";
        EXPECT_EQ(process.exitCode(), 0);
    }
}

namespace {

// The file names of the shared libraries mapped into a running process.
QStringList mappedLibraries(qint64 pid)
{
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    if (!maps.open(QIODevice::ReadOnly))
        return {};
    QStringList names;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const QString path = QString::fromLocal8Bit(line.mid(line.indexOf('/')));
        if (line.contains('/') && path.contains(QLatin1String(".so")))
            names << QFileInfo(path).fileName();
    }
    names.removeDuplicates();
    return names;
}

} // namespace

TEST(Application, ReachesItsWindowWithoutLoadingTheWebEngine)
{
    StartedApplication application(QStringLiteral("offscreen"));
    QProcess& process = application.process();
    ASSERT_TRUE(process.waitForStarted(10000)) << process.errorString().toStdString();
    ASSERT_TRUE(application.reachesItsWindow()) << process.readAll().toStdString();

    const QStringList libraries = mappedLibraries(process.processId());
    EXPECT_FALSE(libraries.filter(QStringLiteral("libQt6Widgets.so")).isEmpty())
        << "the window's own libraries are seen: " << libraries.join(' ').toStdString();
    EXPECT_EQ(libraries.filter(QStringLiteral("libQt6WebEngine")), QStringList());
    EXPECT_EQ(libraries.filter(QStringLiteral("tovalen_web_preview")), QStringList());
}

namespace {

// Whether the X server shows a window of the process: asked of xdotool, which reads the
// process id that Qt's windows carry.
bool showsAWindowOnX11(qint64 pid)
{
    QProcess search;
    search.start(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                             QStringLiteral("--pid"), QString::number(pid)});
    return search.waitForFinished(10000) && !search.readAllStandardOutput().trimmed().isEmpty();
}

} // namespace

TEST(ApplicationOnX11, ShowsItsWindowWithoutLoadingOpenGL)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs the xcb platform";
    StartedApplication application(QStringLiteral("xcb"));
    QProcess& process = application.process();
    ASSERT_TRUE(process.waitForStarted(10000)) << process.errorString().toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return showsAWindowOnX11(process.processId()); }, 60000))
        << process.readAll().toStdString();

    const QStringList libraries = mappedLibraries(process.processId());
    EXPECT_FALSE(libraries.filter(QStringLiteral("libQt6XcbQpa.so")).isEmpty())
        << "the X11 platform's own libraries are seen: " << libraries.join(' ').toStdString();
    // Qt's OpenGL integrations for X11 and the driver's libraries, whatever the driver.
    static const QRegularExpression openGL(
        QStringLiteral("^libqxcb-(glx|egl)-integration|^lib(GLX|EGL)_|_dri\\.so"));
    EXPECT_EQ(libraries.filter(openGL).join(u' ').toStdString(), "");
}
