#pragma once

// Whether a window answers while it works, seen from outside: a thread sends the
// window's owner a _NET_WM_PING every few milliseconds, as a window manager does to
// find windows that hang, and notes when each answer comes back to the root window.
// The longest time a ping waited is the longest the window's thread did not handle its
// events. Works without a window manager: Qt answers to the root window for the
// clients that listen to its structure, as any client may.
// Include after Qt's headers: Xlib's macros (None, Bool, KeyPress...) break them.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include <poll.h>

#include <X11/Xlib.h>

namespace tovalen::bench {

class WindowPingWatch
{
public:
    using Clock = std::chrono::steady_clock;

    // Starts pinging `window` every `intervalMilliseconds` on a connection of its own.
    WindowPingWatch(Window window, int intervalMilliseconds = 10)
        : m_window(window), m_interval(std::chrono::milliseconds(intervalMilliseconds))
    {
        m_display = XOpenDisplay(nullptr);
        if (!m_display)
            return;
        m_protocols = XInternAtom(m_display, "WM_PROTOCOLS", False);
        m_ping = XInternAtom(m_display, "_NET_WM_PING", False);
        XSelectInput(m_display, DefaultRootWindow(m_display), StructureNotifyMask);
        XSync(m_display, False);
        m_thread = std::thread([this] { run(); });
    }
    ~WindowPingWatch()
    {
        stop();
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
        m_stopped = Clock::now();
    }

    // After stop(): the longest wait of a ping, in milliseconds.
    double longestWaitMilliseconds() const
    {
        double longest = 0;
        for (const Ping& ping : m_pings) {
            const Clock::time_point end = ping.answered ? ping.answer : m_stopped;
            longest = std::max(longest, std::chrono::duration<double, std::milli>(end - ping.sent).count());
        }
        return longest;
    }
    int pings() const { return int(m_pings.size()); }
    int answers() const
    {
        return int(
            std::count_if(m_pings.begin(), m_pings.end(), [](const Ping& ping) { return ping.answered; }));
    }

private:
    struct Ping
    {
        Clock::time_point sent;
        Clock::time_point answer;
        bool answered = false;
    };

    void send()
    {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = m_window;
        event.xclient.message_type = m_protocols;
        event.xclient.format = 32;
        event.xclient.data.l[0] = long(m_ping);
        // The answer carries the "time" back: the number of the ping.
        event.xclient.data.l[1] = long(m_pings.size() + 1);
        event.xclient.data.l[2] = long(m_window);
        m_pings.push_back({Clock::now(), {}, false});
        XSendEvent(m_display, m_window, False, NoEventMask, &event);
        XFlush(m_display);
    }

    void readAnswers()
    {
        while (XPending(m_display)) {
            XEvent event;
            XNextEvent(m_display, &event);
            if (event.type != ClientMessage || event.xclient.message_type != m_protocols ||
                Atom(event.xclient.data.l[0]) != m_ping)
                continue;
            const long number = event.xclient.data.l[1];
            if (number >= 1 && number <= long(m_pings.size()) && !m_pings[number - 1].answered) {
                m_pings[number - 1].answer = Clock::now();
                m_pings[number - 1].answered = true;
            }
        }
    }

    void run()
    {
        Clock::time_point next = Clock::now();
        pollfd connection{ConnectionNumber(m_display), POLLIN, 0};
        while (!m_stopping) {
            if (Clock::now() >= next) {
                send();
                next += m_interval;
            }
            const auto wait =
                std::chrono::duration_cast<std::chrono::milliseconds>(next - Clock::now()).count();
            ::poll(&connection, 1, int(std::max<long long>(0, wait)));
            readAnswers();
        }
        readAnswers();
    }

    Display* m_display = nullptr;
    Window m_window;
    Clock::duration m_interval;
    Atom m_protocols = 0;
    Atom m_ping = 0;
    std::vector<Ping> m_pings;
    std::atomic<bool> m_stopping = false;
    Clock::time_point m_stopped;
    std::thread m_thread;
};

} // namespace tovalen::bench
