// The real executable on a real X server, left while its preview starts: Preview is
// clicked with the X pointer and the application is quit, its last window closed or
// it is sent SIGTERM a moment later, while the web engine's libraries and the OpenGL
// driver may still be loading on a thread of their own. However early or late that
// moment falls, the process ends as asked: exit status 0, no crash, no report of a
// sanitizer, no hang.
#include "ShellTestSupport.h"
#include "WaitUntil.h"

#include "shell/DocumentController.h"
#include "window/DocumentWindow.h"
#include "window/EditorToolbar.h"
#include "window/WindowFrameMemory.h"

#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <optional>
#include <vector>

using namespace tovalen;
using namespace tovalen::test;
using namespace std::chrono_literals;

namespace {

// Where the application's window is kept from the last run: on the screen, with room
// for the whole toolbar.
const QRect windowFrame(40, 40, 1100, 720);

// Where the Preview button sits in a document window of that size, measured on a
// window of this process: the child draws its window with the same Qt, style, fonts
// and X server.
std::optional<QPoint> previewButtonInWindow()
{
    DocumentController controller(std::make_unique<FakeDialogs>(), idleTimers());
    DocumentWindow* window = controller.newDocument();
    window->resize(windowFrame.size());
    if (!QTest::qWaitForWindowExposed(window))
        return std::nullopt;
    auto* toolbar = window->findChild<EditorToolbar*>();
    QWidget* button = toolbar ? toolbar->widgetForAction(toolbar->previewAction()) : nullptr;
    if (!button || !button->isVisible())
        return std::nullopt;
    return button->mapTo(window, button->rect().center());
}

// Runs xdotool with `arguments` and gives what it printed, or nothing when it failed.
std::optional<QByteArray> xdotool(const QStringList& arguments)
{
    QProcess tool;
    tool.start(QStringLiteral("xdotool"), arguments);
    if (!tool.waitForFinished(30000) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0)
        return std::nullopt;
    return tool.readAllStandardOutput();
}

// The ways of leaving, each a moment after the click.
enum class Leaving { Quit, CloseWindow, StopSignal, PreviewAgainThenQuit };

const char* describe(Leaving leaving)
{
    switch (leaving) {
    case Leaving::Quit:
        return "Ctrl+Q";
    case Leaving::CloseWindow:
        return "Ctrl+W";
    case Leaving::StopSignal:
        return "SIGTERM";
    case Leaving::PreviewAgainThenQuit:
        return "Preview clicked again, then Ctrl+Q";
    }
    return "?";
}

// The real application with a home, settings and temporary folder of its own.
class Application
{
public:
    Application()
    {
        QSettings(m_home.filePath(QStringLiteral(".config/Tovalen/Tovalen.conf")), QSettings::IniFormat)
            .setValue(WindowFrameMemory::settingsKey, WindowFrameMemory::frameText(windowFrame));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "xcb");
        environment.insert("QTWEBENGINE_DISABLE_SANDBOX", "1");
        environment.insert("HOME", m_home.path());
        environment.insert("XDG_CONFIG_HOME", m_home.filePath(QStringLiteral(".config")));
        environment.insert("XDG_DATA_HOME", m_home.filePath(QStringLiteral(".local/share")));
        environment.insert("XDG_CACHE_HOME", m_home.filePath(QStringLiteral(".cache")));
        environment.insert("XDG_RUNTIME_DIR", m_runtime.path());
        environment.insert("TMPDIR", m_temporary.path());
        environment.insert("QT_LOGGING_RULES", "tovalen.window.info=true");
        m_process.setProcessEnvironment(environment);
        m_process.start(QStringLiteral(TOVALEN_EXECUTABLE), {});
    }
    ~Application()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(30000);
        }
    }

    QProcess& process() { return m_process; }
    pid_t pid() const { return pid_t(m_process.processId()); }

    // Everything the process has written to its standard error so far.
    QByteArray errors()
    {
        m_errors += m_process.readAllStandardError();
        return m_errors;
    }

    // The X window of the document, once the event loop has drawn it and placed it at
    // its remembered frame; none when the process ended or never got there.
    std::optional<QString> waitForWindow()
    {
        const QByteArray placed = QStringLiteral("X=%1\nY=%2\nWIDTH=%3\nHEIGHT=%4\n")
                                      .arg(windowFrame.x())
                                      .arg(windowFrame.y())
                                      .arg(windowFrame.width())
                                      .arg(windowFrame.height())
                                      .toLatin1();
        QString window;
        const bool shown = waitUntil(
            [&] {
                if (m_process.state() == QProcess::NotRunning)
                    return true;
                if (!errors().contains("window drawn"))
                    return false;
                const std::optional<QByteArray> found =
                    xdotool({"search", "--all", "--onlyvisible", "--pid", QString::number(pid()), "--name",
                             "^Untitled"});
                window = found ? QString::fromLatin1(found->trimmed()).section(u'\n', 0, 0) : QString();
                if (window.isEmpty())
                    return false;
                const std::optional<QByteArray> geometry =
                    xdotool({"getwindowgeometry", "--shell", window});
                return geometry && geometry->contains(placed);
            },
            60s);
        if (!shown || m_process.state() == QProcess::NotRunning)
            return std::nullopt;
        return window;
    }

    // Whether the preview's web-engine module is mapped into the process.
    bool previewModuleMapped() const
    {
        QFile maps(QStringLiteral("/proc/%1/maps").arg(pid()));
        return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("tovalen_web_preview");
    }

private:
    QTemporaryDir m_home;
    QTemporaryDir m_runtime;
    QTemporaryDir m_temporary;
    QProcess m_process;
    QByteArray m_errors;
};

// The X pointer's steps for a click on Preview at `button` in `window`.
QStringList clickSteps(const QString& window, QPoint button)
{
    return {"mousemove", "--window", window, QString::number(button.x()), QString::number(button.y()),
            "click", "1"};
}

// The X pointer's and keyboard's steps for one way of leaving, `after` a moment.
// xdotool waits that moment itself, so that nothing of this process comes between
// the click and the leaving.
QStringList leavingSteps(Leaving leaving, std::chrono::milliseconds after, pid_t pid)
{
    QStringList steps{"sleep", QString::number(double(after.count()) / 1000.0, 'f', 3)};
    switch (leaving) {
    case Leaving::Quit:
        steps << "key" << "ctrl+q";
        break;
    case Leaving::CloseWindow:
        steps << "key" << "ctrl+w";
        break;
    case Leaving::StopSignal:
        steps << "exec" << "--sync" << "kill" << "-TERM" << QString::number(pid);
        break;
    case Leaving::PreviewAgainThenQuit:
        steps << "click" << "1" << "key" << "ctrl+q";
        break;
    }
    return steps;
}

// What a sanitizer writes when it finds a fault, on whichever thread.
const QRegularExpression sanitizerReport(
    QStringLiteral("AddressSanitizer|LeakSanitizer|UndefinedBehaviorSanitizer|runtime error:"));

class LeavingDuringPreviewStart : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs the xcb platform";
        const std::optional<QPoint> measured = previewButtonInWindow();
        ASSERT_TRUE(measured) << "the Preview button is not shown in a window of " << windowFrame.width()
                              << "×" << windowFrame.height();
        button = *measured;
    }

    // Waits until the application has ended, and checks that it ended cleanly.
    static void expectCleanEnd(Application& application)
    {
        QProcess& process = application.process();
        const bool ended = process.waitForFinished(120000) || process.state() == QProcess::NotRunning;
        const QByteArray errors = application.errors();
        ASSERT_TRUE(ended) << "still running: " << errors.toStdString();
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit)
            << "ended by signal " << process.exitCode() << ": " << errors.toStdString();
        EXPECT_EQ(process.exitCode(), 0) << errors.toStdString();
        EXPECT_FALSE(QString::fromLocal8Bit(errors).contains(sanitizerReport)) << errors.toStdString();
    }

    QPoint button;
};

} // namespace

TEST_F(LeavingDuringPreviewStart, EndsCleanlyAtAnyMoment)
{
    // Moments after the click, when the preview may not even have begun to load, and
    // moments after the engine's module is seen in the process, when its libraries and
    // the OpenGL driver are loading (which also shows that the click reached Preview).
    enum class From { Click, ModuleSeen };
    struct Case
    {
        Leaving leaving;
        From from;
        std::chrono::milliseconds after;
    };
    std::vector<Case> cases;
    for (const Leaving leaving : {Leaving::Quit, Leaving::CloseWindow, Leaving::StopSignal}) {
        for (const auto after : {0ms, 50ms, 100ms, 150ms, 200ms})
            cases.push_back({leaving, From::Click, after});
        // The loading takes some tens of milliseconds on a fast machine.
        for (const auto after : {0ms, 10ms, 20ms, 30ms, 40ms, 50ms, 75ms, 100ms})
            cases.push_back({leaving, From::ModuleSeen, after});
    }
    for (const auto after : {0ms, 50ms, 100ms, 200ms})
        cases.push_back({Leaving::PreviewAgainThenQuit, From::Click, after});

    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(describe(c.leaving)) + " " + std::to_string(c.after.count()) + " ms after " +
                     (c.from == From::Click ? "the click" : "the engine's module was seen"));
        Application application;
        const std::optional<QString> window = application.waitForWindow();
        ASSERT_TRUE(window) << application.errors().toStdString();
        if (c.from == From::Click) {
            ASSERT_TRUE(xdotool(clickSteps(*window, button) + leavingSteps(c.leaving, c.after, application.pid())))
                << "xdotool could not click and leave";
        } else {
            ASSERT_TRUE(xdotool(clickSteps(*window, button)));
            ASSERT_TRUE(waitUntil(
                [&] {
                    return application.previewModuleMapped() ||
                           application.process().state() == QProcess::NotRunning;
                },
                60s));
            ASSERT_TRUE(application.previewModuleMapped()) << application.errors().toStdString();
            ASSERT_TRUE(xdotool(leavingSteps(c.leaving, c.after, application.pid())));
        }
        expectCleanEnd(application);
    }
}
