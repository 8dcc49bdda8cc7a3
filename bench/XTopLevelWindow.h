#pragma once

// The top-level X window a process shows: found by the process id it announces, so
// that a benchmark can watch the real application's window from outside.
// Include after Qt's headers: Xlib's macros (None, Bool, KeyPress...) break them.
#include "PixelRect.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace tovalen::bench {

struct XTopLevelWindow
{
    Window id = 0;
    VisualID visual = 0;
    PixelRect rect; // on the screen

    // The same window, wherever it is.
    bool operator==(const XTopLevelWindow& other) const { return id == other.id && visual == other.visual; }
    bool samePlace(const XTopLevelWindow& other) const { return *this == other && rect == other.rect; }
};

inline long processOfWindow(Display* display, Window window)
{
    static const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    long pid = -1;
    if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                           &data) == Success &&
        data && count == 1 && format == 32)
        pid = long(*reinterpret_cast<unsigned long*>(data));
    if (data)
        XFree(data);
    return pid;
}

// The largest viewable top-level window of the process, if any (id 0 when none).
inline XTopLevelWindow findTopLevelWindow(Display* display, long pid)
{
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    XTopLevelWindow best;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return best;
    for (unsigned int i = 0; i < count; ++i) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display, children[i], &attributes) || attributes.map_state != IsViewable ||
            attributes.width < 300 || attributes.height < 200 || processOfWindow(display, children[i]) != pid)
            continue;
        if (attributes.width * attributes.height > best.rect.width * best.rect.height)
            best = {children[i],
                    XVisualIDFromVisual(attributes.visual),
                    {attributes.x, attributes.y, attributes.width, attributes.height}};
    }
    if (children)
        XFree(children);
    return best;
}

} // namespace tovalen::bench
