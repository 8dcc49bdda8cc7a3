#pragma once

// Whether a window answers while it works, seen from outside: a thread sends the
// window's owner a _NET_WM_PING every few milliseconds on a connection of its own, as
// a window manager does to find windows that hang, and notes when the answers come
// back to the root window (bench/WindowPinger.h). The longest time a ping waited is
// the longest the window's thread did not handle its events.
// Include after Qt's headers: Xlib's macros (None, Bool, KeyPress...) break them.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <limits>
#include <optional>
#include <thread>

#include <poll.h>

#include <X11/Xlib.h>

#include "WindowPinger.h"

namespace tovalen::bench {

class WindowPingWatch
{
public:
    // Starts pinging `window` every `intervalMilliseconds` on a connection of its own.
    WindowPingWatch(Window window, int intervalMilliseconds = 10)
        : m_window(window), m_interval(intervalMilliseconds)
    {
        m_display = XOpenDisplay(nullptr);
        if (!m_display)
            return;
        m_pinger.emplace(m_display);
        m_start = Clock::now();
        m_thread = std::thread([this] { run(); });
    }
    ~WindowPingWatch()
    {
        stop();
        m_pinger.reset();
        if (m_display)
            XCloseDisplay(m_display);
    }
    WindowPingWatch(const WindowPingWatch&) = delete;
    WindowPingWatch& operator=(const WindowPingWatch&) = delete;

    bool usable() const { return m_display != nullptr; }

    // Ends the pings; a ping not answered by then waited until now.
    void stop()
    {
        if (!m_thread.joinable())
            return;
        m_stopping = true;
        m_thread.join();
        m_stopped = now();
    }

    // After stop(): the longest wait of a ping, in milliseconds.
    double longestWaitMilliseconds() const
    {
        if (!m_pinger)
            return 0;
        bool unanswered = false;
        return m_pinger->longestWait(0, std::numeric_limits<double>::infinity(), m_stopped, unanswered);
    }
    // After stop(): when the ping that waited longest was sent, in milliseconds since
    // the watch started.
    double longestWaitSentMilliseconds() const
    {
        if (!m_pinger)
            return 0;
        bool unanswered = false;
        double sentAt = 0;
        m_pinger->longestWait(0, std::numeric_limits<double>::infinity(), m_stopped, unanswered, &sentAt);
        return sentAt;
    }
    // Milliseconds since the watch started, as its pings are timed.
    double elapsedMilliseconds() const { return now(); }
    int pings() const { return m_pinger ? int(m_pinger->sent()) : 0; }
    int answers() const { return m_pinger ? int(m_pinger->answered()) : 0; }

private:
    using Clock = std::chrono::steady_clock;

    // Milliseconds since the start.
    double now() const { return std::chrono::duration<double, std::milli>(Clock::now() - m_start).count(); }

    void run()
    {
        double next = 0;
        pollfd connection{m_pinger->descriptor(), POLLIN, 0};
        while (!m_stopping) {
            if (now() >= next) {
                m_pinger->send(m_window, now());
                next += m_interval;
            }
            ::poll(&connection, 1, int(std::max(0.0, next - now()) + 0.999));
            m_pinger->collect(now());
        }
        m_pinger->collect(now());
    }

    Display* m_display = nullptr;
    Window m_window;
    double m_interval;
    std::optional<WindowPinger> m_pinger;
    Clock::time_point m_start;
    std::atomic<bool> m_stopping = false;
    double m_stopped = 0;
    std::thread m_thread;
};

} // namespace tovalen::bench
