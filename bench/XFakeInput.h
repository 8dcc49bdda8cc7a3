#pragma once

// The pointer and the keyboard of the X server driven through the XTest extension,
// as if the user moved, clicked and typed. The calls are loaded at run time: the
// library ships without its header on the machines the benchmarks run on.
// Include after Qt's headers: Xlib's macros (None, Bool, KeyPress...) break them.
#include <X11/Xlib.h>

#include <cstdio>

#include <dlfcn.h>
#include <unistd.h>

namespace tovalen::bench {

class XFakeInput
{
public:
    // Says on the standard error when the calls are not there.
    XFakeInput()
    {
        if (void* library = dlopen("libXtst.so.6", RTLD_NOW)) {
            m_motion = reinterpret_cast<Motion>(dlsym(library, "XTestFakeMotionEvent"));
            m_button = reinterpret_cast<Button>(dlsym(library, "XTestFakeButtonEvent"));
            m_key = reinterpret_cast<Key>(dlsym(library, "XTestFakeKeyEvent"));
        }
        if (!usable())
            std::fprintf(stderr, "needs libXtst.so.6\n");
    }
    bool usable() const { return m_motion && m_button && m_key; }

    // The calls below queue their requests; the caller flushes or syncs when they
    // must have reached the server.
    void moveTo(Display* display, int x, int y) const { m_motion(display, DefaultScreen(display), x, y, 0); }
    void moveToCorner(Display* display) const
    {
        const int screen = DefaultScreen(display);
        moveTo(display, DisplayWidth(display, screen) - 1, DisplayHeight(display, screen) - 1);
    }
    void click(Display* display) const
    {
        m_button(display, 1, True, 0);
        m_button(display, 1, False, 0);
    }
    // Presses and releases `button` (4 and 5: a notch of the wheel up and down).
    void clickButton(Display* display, unsigned int button) const
    {
        m_button(display, button, True, 0);
        m_button(display, button, False, 0);
    }
    // Moves the pointer to (x, y), gives the window under it 100 ms to take the pointer
    // in, as a user's hand does, and clicks; the click has reached the server on return.
    void clickAt(Display* display, int x, int y) const
    {
        moveTo(display, x, y);
        XSync(display, False);
        usleep(100000);
        click(display);
        XSync(display, False);
    }
    // False when no key of the keyboard map gives `keysym`.
    bool pressKey(Display* display, KeySym keysym) const { return fakeKey(display, keysym, True); }
    bool releaseKey(Display* display, KeySym keysym) const { return fakeKey(display, keysym, False); }

private:
    using Motion = int (*)(Display*, int screen, int x, int y, unsigned long delay);
    using Button = int (*)(Display*, unsigned int button, int isPress, unsigned long delay);
    using Key = int (*)(Display*, unsigned int keycode, int isPress, unsigned long delay);

    bool fakeKey(Display* display, KeySym keysym, int isPress) const
    {
        const KeyCode code = XKeysymToKeycode(display, keysym);
        if (code == 0)
            return false;
        m_key(display, code, isPress, 0);
        return true;
    }

    Motion m_motion = nullptr;
    Button m_button = nullptr;
    Key m_key = nullptr;
};

} // namespace tovalen::bench
