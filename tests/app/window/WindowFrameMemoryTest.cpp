/*
 * Checks how a window's frame is kept as text in the settings and brought back onto a screen. The
 * first two tests call the static functions alone: text to frame and back, then the choice of a
 * first frame from a stored one and the screens. The other two attach the memory to real widgets
 * and watch the settings value while the window is moved, resized, made full screen or minimised.
 * All of the window tests share one settings key, so each sets the value it relies on before it
 * checks it.
 */
#include "window/WindowFrameMemory.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

using namespace tovalen;

TEST(WindowFrameMemory, FrameTextRoundTripsAndRefusesUnusableFrames)
{
    EXPECT_EQ(WindowFrameMemory::frameFromText(WindowFrameMemory::frameText(QRect(-20, 35, 1200, 800))),
              QRectF(-20, 35, 1200, 800));
    // Text is refused unless it holds exactly four finite numbers with a width and height above
    // zero; 1e400 is too large for a double. A negative position is fine, as the round trip above
    // shows.
    const char* unusable[] = {"",           "garbage",     "1 2 3",       "1 2 3 4 5",    "0 0 0 500",
                              "0 0 800 -1", "0 0 inf 500", "0 0 800 nan", "0 0 1e400 500"};
    for (const char* text : unusable)
        EXPECT_EQ(WindowFrameMemory::frameFromText(text), std::nullopt) << text;
}

TEST(WindowFrameMemory, InitialFrameKeepsTheWindowOnAScreen)
{
    const QRect laptop(0, 25, 1920, 1055);
    const QRect small(0, 0, 1280, 800);
    const QRect second(1920, 0, 2560, 1440);
    const struct
    {
        const char* name;
        std::optional<QRectF> stored;
        QList<QRect> screens;
        // The screen to fall back on when there is no stored frame or it lies on none of the
        // screens.
        QRect own;
        // Size comes first, then position. The frame stored at 1500, 700 with 800 by 500 grows to
        // 1080 by 680 and would end at 2580, 1380; the laptop's area ends at 1920, 1080, so it
        // moves back to 840, 400. The default of 1680 by 960 leaves 240 and 95 free there, which
        // puts it at 120, 72.
        QRect expected;
    } cases[] = {
        {"no stored frame: default size centred", std::nullopt, {laptop}, laptop, QRect(120, 72, 1680, 960)},
        {"no stored frame on a small screen", std::nullopt, {small}, small, small},
        {"small stored frame grows to the minimum",
         QRectF(100, 100, 800, 500),
         {laptop},
         laptop,
         QRect(100, 100, 1080, 680)},
        {"grown frame moved back inside",
         QRectF(1500, 700, 800, 500),
         {laptop},
         laptop,
         QRect(840, 400, 1080, 680)},
        {"frame on a detached screen moves to the own screen",
         QRectF(5000, 5000, 1200, 800),
         {laptop},
         laptop,
         QRect(720, 280, 1200, 800)},
        {"frame on the second screen stays there",
         QRectF(2000, 100, 1200, 800),
         {laptop, second},
         laptop,
         QRect(2000, 100, 1200, 800)},
        {"oversized frame is cut to the screen at its origin",
         QRectF(300, 300, 4000, 3000),
         {small},
         small,
         small},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WindowFrameMemory::initialFrame(c.stored, c.screens, c.own), c.expected) << c.name;
}

TEST(WindowFrameMemory, WindowRestoresAndRemembersItsFrame)
{
    QSettings settings;
    settings.remove(WindowFrameMemory::settingsKey);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect stored(area.x() + 10, area.y() + 20, 1100, 700);
    settings.setValue(WindowFrameMemory::settingsKey, WindowFrameMemory::frameText(stored));

    QWidget window;
    WindowFrameMemory::attach(&window);
    EXPECT_EQ(window.minimumSize(), QSize(1080, 680));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QRect expected = WindowFrameMemory::initialFrame(QRectF(stored), {area}, area);
    // A small test screen can cut the frame below the window's minimum size, which the widget
    // still enforces, so the expected size is raised to that minimum.
    QTRY_COMPARE_WITH_TIMEOUT(window.geometry().size(), expected.size().expandedTo(QSize(1080, 680)), 2000);
    EXPECT_EQ(window.geometry().size(), expected.size().expandedTo(QSize(1080, 680)));

    window.move(window.x() + 5, window.y() + 7);
    QTRY_COMPARE_WITH_TIMEOUT(settings.value(WindowFrameMemory::settingsKey).toString(),
                              WindowFrameMemory::frameText(window.geometry()), 2000);
    EXPECT_EQ(WindowFrameMemory::frameFromText(settings.value(WindowFrameMemory::settingsKey).toString()),
              QRectF(window.geometry()));
}

namespace {

// Counts the resize events that reach a widget.
class ResizeCounter : public QObject
{
public:
    explicit ResizeCounter(QWidget* widget) { widget->installEventFilter(this); }
    int count() const { return m_count; }

protected:
    // Returning false passes the event on, so the widget still handles the resize it is counted
    // for.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Resize)
            ++m_count;
        return false;
    }

private:
    int m_count = 0;
};

} // namespace

TEST(WindowFrameMemory, FullScreenAndMinimisedWindowsLeaveTheStoredFrame)
{
    const struct
    {
        const char* name;
        void (QWidget::*enter)();
        Qt::WindowState state;
    } cases[] = {
        {"full screen", &QWidget::showFullScreen, Qt::WindowFullScreen},
        {"minimised", &QWidget::showMinimized, Qt::WindowMinimized},
    };
    for (const auto& c : cases) {
        QSettings settings;
        const auto stored = [&] { return settings.value(WindowFrameMemory::settingsKey).toString(); };
        QWidget window;
        WindowFrameMemory::attach(&window);
        const ResizeCounter resizes(&window);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window)) << c.name;

        // A normal window's new size is stored: the memory is watching.
        window.resize(window.size() + QSize(10, 10));
        ASSERT_TRUE(QTest::qWaitFor([&] {
            return stored() == WindowFrameMemory::frameText(window.geometry());
        })) << c.name;

        // A marker unlike the 1200 by 800 set below, so that any later write to the key would
        // show.
        settings.setValue(WindowFrameMemory::settingsKey, "1 2 1300 900");
        (window.*c.enter)();
        // Both the widget and its platform window have to report the state, or the resize below
        // could still count as one of a normal window.
        ASSERT_TRUE(QTest::qWaitFor([&] {
            return window.windowState().testFlag(c.state) &&
                   window.windowHandle()->windowStates().testFlag(c.state);
        })) << c.name;
        // The unchanged marker means something only once a resize has really reached the window in
        // its new state, hence the wait for a higher count.
        const int resizesBefore = resizes.count();
        window.resize(1200, 800);
        ASSERT_TRUE(QTest::qWaitFor([&] { return resizes.count() > resizesBefore; })) << c.name;
        EXPECT_EQ(stored(), "1 2 1300 900") << c.name;
    }
}
