#pragma once

// The top-level X windows a process owns, seen from outside: how many there are, which
// of them show, and their titles, so that a benchmark can count the native windows of
// the real application and see its menus, sheets and the "*" of unsaved changes.
// Include after Qt's headers: Xlib's macros (None, Bool, KeyPress...) break them.
#include "XTopLevelWindow.h"

#include <string>
#include <vector>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace tovalen::bench {

struct ProcessWindowCount
{
    int all = 0;
    int mapped = 0;
    bool operator==(const ProcessWindowCount&) const = default;
};

struct ShownWindow
{
    Window id = 0;
    PixelRect rect; // on the screen
};

// The children of the root window that carry `pid`, shown or not, each with its
// attributes; `visit` returns nothing.
template <typename Visit> void forEachWindowOf(Display* display, long pid, Visit visit)
{
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return;
    for (unsigned int i = 0; i < count; ++i) {
        if (processOfWindow(display, children[i]) != pid)
            continue;
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display, children[i], &attributes))
            continue;
        visit(children[i], attributes);
    }
    if (children)
        XFree(children);
}

inline ProcessWindowCount windowCountOf(Display* display, long pid)
{
    ProcessWindowCount windows;
    forEachWindowOf(display, pid, [&](Window, const XWindowAttributes& attributes) {
        ++windows.all;
        if (attributes.map_state != IsUnmapped)
            ++windows.mapped;
    });
    return windows;
}

// The viewable windows of the process, in the root's stacking order.
inline std::vector<ShownWindow> shownWindowsOf(Display* display, long pid)
{
    std::vector<ShownWindow> shown;
    forEachWindowOf(display, pid, [&](Window window, const XWindowAttributes& attributes) {
        if (attributes.map_state == IsViewable)
            shown.push_back({window, {attributes.x, attributes.y, attributes.width, attributes.height}});
    });
    return shown;
}

// The window's title as UTF-8 (_NET_WM_NAME), empty when it has none.
inline std::string windowTitle(Display* display, Window window)
{
    static const Atom nameAtom = XInternAtom(display, "_NET_WM_NAME", False);
    static const Atom utf8Atom = XInternAtom(display, "UTF8_STRING", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string title;
    if (XGetWindowProperty(display, window, nameAtom, 0, 1024, False, utf8Atom, &type, &format, &count,
                           &after, &data) == Success &&
        data && format == 8)
        title.assign(reinterpret_cast<const char*>(data), count);
    if (data)
        XFree(data);
    return title;
}

} // namespace tovalen::bench
