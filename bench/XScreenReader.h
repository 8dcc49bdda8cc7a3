#pragma once

// Reads the X server's screen over one rectangle through shared memory (MIT-SHM), as
// fast as the server answers: what the user sees, whoever drew it.
// Include after Qt's headers: Xlib's macros (None, Bool, KeyPress...) break them.
#include "PixelRect.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include <sys/ipc.h>
#include <sys/shm.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

namespace tovalen::bench {

// The X server of DISPLAY when it can share its screen with this process; else nullptr,
// with the reason on the standard error. The application's windows come and go while
// they are looked at, so errors about windows that are gone are ignored.
inline Display* openScreenToRead()
{
    Display* display = XOpenDisplay(nullptr);
    if (!display || !XShmQueryExtension(display)) {
        std::fprintf(stderr, "needs an X server with the MIT-SHM extension on DISPLAY\n");
        return nullptr;
    }
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    return display;
}

class XScreenReader
{
public:
    XScreenReader(Display* display, const PixelRect& rect) : m_display(display), m_rect(rect)
    {
        const int screen = DefaultScreen(display);
        m_image = XShmCreateImage(display, DefaultVisual(display, screen), DefaultDepth(display, screen),
                                  ZPixmap, nullptr, &m_segment, rect.width, rect.height);
        m_segment.shmid = shmget(IPC_PRIVATE, m_image->bytes_per_line * m_image->height, IPC_CREAT | 0600);
        m_segment.shmaddr = m_image->data = static_cast<char*>(shmat(m_segment.shmid, nullptr, 0));
        m_segment.readOnly = False;
        XShmAttach(display, &m_segment);
        XSync(display, False);
        shmctl(m_segment.shmid, IPC_RMID, nullptr);
    }
    ~XScreenReader()
    {
        XShmDetach(m_display, &m_segment);
        XDestroyImage(m_image);
        shmdt(m_segment.shmaddr);
    }
    XScreenReader(const XScreenReader&) = delete;
    XScreenReader& operator=(const XScreenReader&) = delete;

    const PixelRect& rect() const { return m_rect; }

    // Pixels as 0xRRGGBB, row after row, into `pixels` (resized to fit).
    void read(std::vector<std::uint32_t>& pixels)
    {
        XShmGetImage(m_display, DefaultRootWindow(m_display), m_image, m_rect.x, m_rect.y, AllPlanes);
        pixels.resize(std::size_t(m_rect.width) * m_rect.height);
        for (int y = 0; y < m_rect.height; ++y) {
            const auto* row =
                reinterpret_cast<const std::uint32_t*>(m_image->data + y * m_image->bytes_per_line);
            std::uint32_t* into = pixels.data() + std::size_t(y) * m_rect.width;
            for (int x = 0; x < m_rect.width; ++x)
                into[x] = row[x] & 0xffffff;
        }
    }
    std::vector<std::uint32_t> read()
    {
        std::vector<std::uint32_t> pixels;
        read(pixels);
        return pixels;
    }

private:
    Display* m_display;
    PixelRect m_rect;
    XImage* m_image = nullptr;
    XShmSegmentInfo m_segment{};
};

} // namespace tovalen::bench
