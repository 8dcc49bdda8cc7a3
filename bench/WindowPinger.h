#pragma once

// A window pinged from outside with _NET_WM_PING and the answers timed, on a
// connection that the caller polls between its own work (bench/AfterClickWatch.h) or
// that a thread of its own drives (bench/WindowPingWatch.h). Works without a window
// manager: Qt answers to the root window for the clients that listen to its structure,
// as any client may.
// Include after Qt's headers: Xlib's macros (None, Bool, KeyPress...) break them.
#include <algorithm>
#include <cstddef>
#include <vector>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace tovalen::bench {

// Pings a window with _NET_WM_PING, as a window manager does to see whether it
// answers, and times the answers. The window's process answers from its main thread:
// no answer means its main thread does not reach the window system's events.
class WindowPinger
{
public:
    explicit WindowPinger(Display* display) : m_display(display)
    {
        m_protocols = XInternAtom(display, "WM_PROTOCOLS", False);
        m_ping = XInternAtom(display, "_NET_WM_PING", False);
        // The answer is sent to the root window for the window manager's eyes, to the
        // clients that watch the root's structure (Qt's choice) or its substructure.
        XSelectInput(display, DefaultRootWindow(display), StructureNotifyMask | SubstructureNotifyMask);
        XSync(display, False);
        // Answers to the pings of an earlier watch on the same connection.
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
        }
    }

    // Whether `window` says in WM_PROTOCOLS that it answers pings.
    bool advertised(Window window) const
    {
        Atom* protocols = nullptr;
        int count = 0;
        bool found = false;
        if (XGetWMProtocols(m_display, window, &protocols, &count)) {
            found = std::find(protocols, protocols + count, m_ping) != protocols + count;
            XFree(protocols);
        }
        return found;
    }

    int descriptor() const { return ConnectionNumber(m_display); }

    void send(Window window, double milliseconds)
    {
        m_sent.push_back(milliseconds);
        m_answered.push_back(-1);
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = m_protocols;
        event.xclient.format = 32;
        event.xclient.data.l[0] = long(m_ping);
        event.xclient.data.l[1] = long(m_sent.size()); // a ping's number stands for its time
        event.xclient.data.l[2] = long(window);
        XSendEvent(m_display, window, False, NoEventMask, &event);
        XFlush(m_display);
    }

    // Takes the answers that have come, as answered at `milliseconds`.
    void collect(double milliseconds)
    {
        while (XPending(m_display)) {
            XEvent event;
            XNextEvent(m_display, &event);
            if (event.type != ClientMessage || event.xclient.message_type != m_protocols ||
                Atom(event.xclient.data.l[0]) != m_ping)
                continue;
            const long number = event.xclient.data.l[1];
            if (number >= 1 && std::size_t(number) <= m_sent.size() && m_answered[number - 1] < 0)
                m_answered[number - 1] = milliseconds;
        }
    }

    // The longest time a ping sent in [from, until) waited for an answer (to it or to
    // a later ping); a ping unanswered at `end` waited until `end`, and `unanswered`
    // says so. `sentAt`, when given, is when that ping was sent.
    double longestWait(double from, double until, double end, bool& unanswered,
                       double* sentAt = nullptr) const
    {
        double longest = 0;
        unanswered = false;
        double firstLaterAnswer = -1;
        for (std::size_t i = m_sent.size(); i-- > 0;) {
            if (m_answered[i] >= 0 && (firstLaterAnswer < 0 || m_answered[i] < firstLaterAnswer))
                firstLaterAnswer = m_answered[i];
            if (m_sent[i] < from || m_sent[i] >= until)
                continue;
            if (firstLaterAnswer < 0)
                unanswered = true;
            const double wait = (firstLaterAnswer < 0 ? end : firstLaterAnswer) - m_sent[i];
            if (wait >= longest && sentAt)
                *sentAt = m_sent[i];
            longest = std::max(longest, wait);
        }
        return longest;
    }
    std::size_t answered() const
    {
        return std::size_t(
            std::count_if(m_answered.begin(), m_answered.end(), [](double a) { return a >= 0; }));
    }
    std::size_t sent() const { return m_sent.size(); }

private:
    Display* m_display;
    Atom m_protocols = 0;
    Atom m_ping = 0;
    std::vector<double> m_sent;
    std::vector<double> m_answered;
};

} // namespace tovalen::bench
