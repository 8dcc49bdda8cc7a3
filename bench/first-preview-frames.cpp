// first-preview-frames [REPEATS]: what the user sees when clicking "Preview" for the
// first time, measured from outside on the real application. Each round starts the
// application (build/src/app/tovalen) in a fresh process with a fresh home on the X
// server of DISPLAY, waits until its window has come to rest, clicks "Preview"
// through the XTest extension and reads the screen's pixels over the window with XShm
// as fast as it can until they have been still for a while. Reported per round and
// as medians of REPEATS rounds (default 5), beside the goal:
// - black frames: a frame where more than 2 % of the window is black that is black
//   neither before the click nor at the end (an unmapped or uncomposed window);
// - frames that lost pixels of the navigator, the toolbar or the inspector (pixels
//   there that are neither what they were before the click nor what they end as);
// - changes of the top-level X window (its id or its visual) and moments with none;
// - the time from the click until the preview's area shows the page as it ends.
// Where the widgets are is read beforehand from the same window shown by a process of
// this program on the same X server. Run it on an X server large enough for the window and a
// corner beside it, e.g. `xvfb-run -a -s "-screen 0 1900x1200x24" first-preview-frames`.
// TOVALEN_FIRST_PREVIEW_BIG_SITE=1 adds rounds with the generated 1,000-page package
// (bench/BigSite.h); TOVALEN_FIRST_PREVIEW_PICTURES=FOLDER keeps every distinct frame.
#include "BigSite.h"
#include "desktop/ApplicationInfo.h"
#include "document/WebsiteArchive.h"
#include "editor/EditorView.h"
#include "shell/ApplicationStart.h"
#include "shell/DocumentController.h"
#include "shell/StandardDocumentDialogs.h"
#include "window/CanvasColumn.h"
#include "window/DocumentWindow.h"
#include "window/EditorContent.h"
#include "window/EditorToolbar.h"
#include "window/InspectorColumn.h"
#include "window/PageCanvasColumn.h"
#include "canvas/CanvasView.h"
#include "window/SiteNavigator.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <dlfcn.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

namespace {

const char layoutFlag[] = "--layout";
constexpr double blackShare = 0.02;
constexpr double lostShare = 0.005;
constexpr int stillMilliseconds = 2000;
constexpr int longestCaptureMilliseconds = 20000;

struct Rect
{
    int x = 0, y = 0, width = 0, height = 0;
    bool contains(int px, int py) const { return px >= x && py >= y && px < x + width && py < y + height; }
};

// Where the widgets are in a window of the given size, in window coordinates.
struct WindowLayout
{
    Rect window; // its size
    Rect previewButton;
    Rect toolbar;
    Rect navigator;
    Rect inspector;
    Rect page; // where the canvas, and then the preview, is shown
};

Rect rectIn(const QWidget& widget, const QWidget& window)
{
    const QPoint origin = widget.mapTo(&window, QPoint(0, 0));
    return {origin.x(), origin.y(), widget.width(), widget.height()};
}

// The child that shows the window as the application does and prints where its parts
// are.
int printLayout(int argc, char** argv)
{
    tovalen::prepareBeforeApplicationObject();
    QApplication application(argc, argv);
    tovalen::configureApplicationIdentity();
    tovalen::DocumentController documents(std::make_unique<tovalen::StandardDocumentDialogs>());
    documents.openAtLaunch(application.arguments().mid(2));
    tovalen::DocumentWindow* window = nullptr;
    const bool shown = QTest::qWaitFor([&] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* document = qobject_cast<tovalen::DocumentWindow*>(widget); document && document->isVisible())
                window = document;
        return window != nullptr;
    });
    if (!shown || !QTest::qWaitForWindowExposed(window))
        return 1;
    QTest::qWait(500);
    auto* toolbar = window->findChild<tovalen::EditorToolbar*>();
    tovalen::EditorContent* content = window->editorContent();
    const auto print = [&](const char* name, const QWidget& widget) {
        const Rect rect = rectIn(widget, *window);
        std::printf("%s %d %d %d %d\n", name, rect.x, rect.y, rect.width, rect.height);
    };
    print("window", *window);
    print("previewButton", *toolbar->widgetForAction(toolbar->previewAction()));
    print("toolbar", *toolbar);
    print("navigator", *content->navigator());
    print("inspector", *content->inspector());
    auto* column = qobject_cast<tovalen::PageCanvasColumn*>(content->canvas());
    print("page", column ? static_cast<const QWidget&>(*column->canvas()) : *content->canvas());
    std::fflush(stdout);
    return 0;
}

std::optional<WindowLayout> layoutFor(const QString& self, const QStringList& arguments,
                                      const QProcessEnvironment& environment)
{
    QProcess child;
    child.setProcessEnvironment(environment);
    child.start(self, QStringList{QString::fromLatin1(layoutFlag)} + arguments);
    if (!child.waitForFinished(120000) || child.exitCode() != 0)
        return std::nullopt;
    WindowLayout layout;
    const QList<QByteArray> lines = child.readAllStandardOutput().split('\n');
    for (const QByteArray& line : lines) {
        const QList<QByteArray> parts = line.split(' ');
        if (parts.size() != 5)
            continue;
        const Rect rect{parts[1].toInt(), parts[2].toInt(), parts[3].toInt(), parts[4].toInt()};
        if (parts[0] == "window")
            layout.window = rect;
        else if (parts[0] == "previewButton")
            layout.previewButton = rect;
        else if (parts[0] == "toolbar")
            layout.toolbar = rect;
        else if (parts[0] == "navigator")
            layout.navigator = rect;
        else if (parts[0] == "inspector")
            layout.inspector = rect;
        else if (parts[0] == "page")
            layout.page = rect;
    }
    if (layout.previewButton.width == 0 || layout.page.width == 0)
        return std::nullopt;
    return layout;
}

// The XTest calls, loaded at run time (the library is there without its header).
struct FakeInput
{
    using Motion = int (*)(Display*, int screen, int x, int y, unsigned long delay);
    using Button = int (*)(Display*, unsigned int button, int isPress, unsigned long delay);
    Motion motion = nullptr;
    Button button = nullptr;

    FakeInput()
    {
        if (void* library = dlopen("libXtst.so.6", RTLD_NOW)) {
            motion = reinterpret_cast<Motion>(dlsym(library, "XTestFakeMotionEvent"));
            button = reinterpret_cast<Button>(dlsym(library, "XTestFakeButtonEvent"));
        }
    }
    bool usable() const { return motion && button; }
};

struct TopLevel
{
    Window id = 0;
    VisualID visual = 0;
    Rect rect;
    bool operator==(const TopLevel& other) const { return id == other.id && visual == other.visual; }
};

long windowProcess(Display* display, Window window)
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

// The largest viewable top-level window of the process, if any.
TopLevel findTopLevel(Display* display, long pid)
{
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    TopLevel best;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return best;
    for (unsigned int i = 0; i < count; ++i) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display, children[i], &attributes) || attributes.map_state != IsViewable ||
            attributes.width < 300 || attributes.height < 200 || windowProcess(display, children[i]) != pid)
            continue;
        if (attributes.width * attributes.height > best.rect.width * best.rect.height)
            best = {children[i], XVisualIDFromVisual(attributes.visual),
                    {attributes.x, attributes.y, attributes.width, attributes.height}};
    }
    if (children)
        XFree(children);
    return best;
}

// Reads the screen's pixels over one rectangle through shared memory.
class ScreenReader
{
public:
    ScreenReader(Display* display, const Rect& rect) : m_display(display), m_rect(rect)
    {
        const int screen = DefaultScreen(display);
        m_image = XShmCreateImage(display, DefaultVisual(display, screen), DefaultDepth(display, screen), ZPixmap,
                                  nullptr, &m_segment, rect.width, rect.height);
        m_segment.shmid = shmget(IPC_PRIVATE, m_image->bytes_per_line * m_image->height, IPC_CREAT | 0600);
        m_segment.shmaddr = m_image->data = static_cast<char*>(shmat(m_segment.shmid, nullptr, 0));
        m_segment.readOnly = False;
        XShmAttach(display, &m_segment);
        XSync(display, False);
        shmctl(m_segment.shmid, IPC_RMID, nullptr);
    }
    ~ScreenReader()
    {
        XShmDetach(m_display, &m_segment);
        XDestroyImage(m_image);
        shmdt(m_segment.shmaddr);
    }
    ScreenReader(const ScreenReader&) = delete;
    ScreenReader& operator=(const ScreenReader&) = delete;

    // Pixels as 0xRRGGBB, row after row.
    std::vector<std::uint32_t> read()
    {
        XShmGetImage(m_display, DefaultRootWindow(m_display), m_image, m_rect.x, m_rect.y, AllPlanes);
        std::vector<std::uint32_t> pixels(std::size_t(m_rect.width) * m_rect.height);
        for (int y = 0; y < m_rect.height; ++y) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(m_image->data + y * m_image->bytes_per_line);
            for (int x = 0; x < m_rect.width; ++x)
                pixels[std::size_t(y) * m_rect.width + x] = row[x] & 0xffffff;
        }
        return pixels;
    }

private:
    Display* m_display;
    Rect m_rect;
    XImage* m_image = nullptr;
    XShmSegmentInfo m_segment{};
};

struct Frame
{
    double milliseconds = 0; // after the click
    std::vector<std::uint32_t> pixels;
    TopLevel topLevel;
};

struct Round
{
    int blackFrames = 0;
    int framesThatLostPixels = 0;
    int windowChanges = 0;
    int momentsWithoutWindow = 0;
    double pageMilliseconds = -1;
    int distinctFrames = 0;
    double firstBlack = -1, lastBlack = -1;
};

// Compares every distinct frame with the one before the click and the last one.
Round judge(const std::vector<Frame>& frames, const Frame& before, const WindowLayout& layout, int width)
{
    Round round;
    round.distinctFrames = int(frames.size());
    const Frame& last = frames.back();
    const std::size_t total = before.pixels.size();
    const int height = int(total / std::size_t(width));
    const auto kept = [&](int x, int y) {
        return !layout.previewButton.contains(x, y) &&
               (layout.toolbar.contains(x, y) || layout.navigator.contains(x, y) || layout.inspector.contains(x, y));
    };
    std::size_t keptTotal = 0, pageTotal = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            keptTotal += kept(x, y);
            pageTotal += layout.page.contains(x, y);
        }
    TopLevel shown = before.topLevel;
    for (const Frame& frame : frames) {
        std::size_t black = 0, lost = 0, pageDiffers = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const std::size_t i = std::size_t(y) * width + x;
                const std::uint32_t pixel = frame.pixels[i];
                if (pixel == 0 && before.pixels[i] != 0 && last.pixels[i] != 0)
                    ++black;
                if (kept(x, y) && pixel != before.pixels[i] && pixel != last.pixels[i])
                    ++lost;
                if (layout.page.contains(x, y) && pixel != last.pixels[i])
                    ++pageDiffers;
            }
        if (double(black) > blackShare * double(total)) {
            ++round.blackFrames;
            if (round.firstBlack < 0)
                round.firstBlack = frame.milliseconds;
            round.lastBlack = frame.milliseconds;
        }
        if (double(lost) > lostShare * double(keptTotal))
            ++round.framesThatLostPixels;
        if (double(pageDiffers) > lostShare * double(pageTotal))
            round.pageMilliseconds = -1;
        else if (round.pageMilliseconds < 0)
            round.pageMilliseconds = frame.milliseconds;
        if (frame.topLevel.id == 0)
            ++round.momentsWithoutWindow;
        else if (!(frame.topLevel == shown)) {
            ++round.windowChanges;
            shown = frame.topLevel;
        }
    }
    return round;
}

// With TOVALEN_FIRST_PREVIEW_PICTURES naming a folder, every distinct frame is kept
// there as a picture named by its time after the click, to be looked at.
void savePictures(const Frame& before, const std::vector<Frame>& frames, int width, const WindowLayout& layout)
{
    const QString folder = qEnvironmentVariable("TOVALEN_FIRST_PREVIEW_PICTURES");
    if (folder.isEmpty())
        return;
    std::printf("layout: button %d,%d %dx%d; page %d,%d %dx%d\n", layout.previewButton.x, layout.previewButton.y,
                layout.previewButton.width, layout.previewButton.height, layout.page.x, layout.page.y,
                layout.page.width, layout.page.height);
    const auto save = [&](const Frame& frame, const QString& name) {
        const int height = int(frame.pixels.size() / std::size_t(width));
        QImage image(reinterpret_cast<const uchar*>(frame.pixels.data()), width, height, width * 4,
                     QImage::Format_RGB32);
        image.save(folder + u'/' + name + QStringLiteral(".png"));
    };
    save(before, QStringLiteral("before"));
    for (const Frame& frame : frames)
        save(frame, QStringLiteral("%1-ms").arg(int(frame.milliseconds), 5, 10, QLatin1Char('0')));
}

QProcessEnvironment applicationEnvironment(const QString& home)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
    environment.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    return environment;
}

bool stopAfter(QElapsedTimer& still, const QElapsedTimer& clock, const std::function<bool()>& changed)
{
    if (changed())
        still.restart();
    return still.elapsed() >= stillMilliseconds || clock.elapsed() >= longestCaptureMilliseconds;
}

std::optional<Round> measureRound(Display* display, const FakeInput& input, const QString& self,
                                  const QStringList& arguments)
{
    QTemporaryDir layoutHome;
    const std::optional<WindowLayout> layout =
        layoutFor(self, arguments, applicationEnvironment(layoutHome.path()));
    if (!layout) {
        std::fprintf(stderr, "could not show the window to find where its parts are\n");
        return std::nullopt;
    }

    QTemporaryDir home;
    const QProcessEnvironment environment = applicationEnvironment(home.path());
    QProcess application;
    application.setProcessEnvironment(environment);
    application.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    application.start(QStringLiteral(TOVALEN_APPLICATION), arguments);
    if (!application.waitForStarted())
        return std::nullopt;
    const long pid = long(application.processId());
    const auto end = [&] {
        application.kill();
        application.waitForFinished();
    };

    // The window, come to rest.
    QElapsedTimer clock;
    clock.start();
    TopLevel topLevel;
    while (topLevel.id == 0 && clock.elapsed() < 60000) {
        QThread::msleep(20);
        topLevel = findTopLevel(display, pid);
    }
    if (topLevel.id == 0) {
        end();
        return std::nullopt;
    }
    // Qt may still move or resize the window after mapping it: rest means the same
    // place and the same pixels for a while.
    std::unique_ptr<ScreenReader> reader;
    for (TopLevel placed; !(placed == topLevel && placed.rect.x == topLevel.rect.x &&
                            placed.rect.y == topLevel.rect.y && placed.rect.width == topLevel.rect.width &&
                            placed.rect.height == topLevel.rect.height);) {
        if (clock.elapsed() > 60000) {
            end();
            return std::nullopt;
        }
        placed = topLevel;
        reader = std::make_unique<ScreenReader>(display, topLevel.rect);
        std::vector<std::uint32_t> previous = reader->read();
        QElapsedTimer still;
        still.start();
        while (!stopAfter(still, clock, [&] {
            QThread::msleep(50);
            std::vector<std::uint32_t> pixels = reader->read();
            const bool changed = pixels != previous;
            previous = std::move(pixels);
            return changed;
        })) {
        }
        topLevel = findTopLevel(display, pid);
    }
    if (topLevel.rect.width != layout->window.width || topLevel.rect.height != layout->window.height) {
        std::fprintf(stderr, "the window is %dx%d, not %dx%d as shown before\n", topLevel.rect.width,
                     topLevel.rect.height, layout->window.width, layout->window.height);
        end();
        return std::nullopt;
    }

    // The click, the pointer then moved beside the window so that no tooltip or hover
    // shows; frames read until they are still.
    const Frame before{0, reader->read(), topLevel};
    const int screen = DefaultScreen(display);
    const int buttonX = topLevel.rect.x + layout->previewButton.x + layout->previewButton.width / 2;
    const int buttonY = topLevel.rect.y + layout->previewButton.y + layout->previewButton.height / 2;
    input.motion(display, screen, buttonX, buttonY, 0);
    XSync(display, False);
    QThread::msleep(100);
    QElapsedTimer sinceClick;
    input.button(display, 1, True, 0);
    input.button(display, 1, False, 0);
    XSync(display, False);
    sinceClick.start();
    input.motion(display, screen, DisplayWidth(display, screen) - 1, DisplayHeight(display, screen) - 1, 0);
    XSync(display, False);

    std::vector<Frame> frames;
    {
        QElapsedTimer still;
        still.start();
        const std::vector<std::uint32_t>* previous = &before.pixels;
        TopLevel previousTopLevel = topLevel;
        while (!stopAfter(still, sinceClick, [&] {
            const double at = double(sinceClick.nsecsElapsed()) / 1e6;
            const TopLevel now = findTopLevel(display, pid);
            std::vector<std::uint32_t> pixels = reader->read();
            const bool changed = pixels != *previous || !(now == previousTopLevel);
            previousTopLevel = now;
            if (changed) {
                frames.push_back({at, std::move(pixels), now});
                previous = &frames.back().pixels;
            }
            return changed;
        })) {
        }
    }
    end();
    if (frames.empty())
        frames.push_back(before);
    savePictures(before, frames, topLevel.rect.width, *layout);
    return judge(frames, before, *layout, topLevel.rect.width);
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? -1 : values[values.size() / 2];
}

void report(const char* label, Display* display, const FakeInput& input, const QString& self,
            const QStringList& arguments, int repeats, const char* goal)
{
    std::vector<double> pageTimes, black, lost, changes, without;
    for (int run = 0; run < repeats; ++run) {
        const std::optional<Round> round = measureRound(display, input, self, arguments);
        if (!round) {
            std::printf("%-20s round %d failed\n", label, run + 1);
            continue;
        }
        std::printf("%-20s round %d: page after %6.0f ms, %d black frames (%.0f-%.0f ms), %d frames lost "
                    "pixels of navigator/toolbar/inspector, %d window changes, %d moments without a window, "
                    "%d distinct frames\n",
                    label, run + 1, round->pageMilliseconds, round->blackFrames, round->firstBlack,
                    round->lastBlack, round->framesThatLostPixels, round->windowChanges,
                    round->momentsWithoutWindow, round->distinctFrames);
        std::fflush(stdout);
        pageTimes.push_back(round->pageMilliseconds);
        black.push_back(round->blackFrames);
        lost.push_back(round->framesThatLostPixels);
        changes.push_back(round->windowChanges);
        without.push_back(round->momentsWithoutWindow);
    }
    if (pageTimes.empty())
        return;
    std::printf("%-20s page after %.0f ms median of %zu (fastest %.0f, slowest %.0f); black frames: most %.0f; "
                "frames that lost pixels: most %.0f; window changes: most %.0f; moments without a window: most "
                "%.0f   goal: %s\n",
                label, median(pageTimes), pageTimes.size(), *std::min_element(pageTimes.begin(), pageTimes.end()),
                *std::max_element(pageTimes.begin(), pageTimes.end()), *std::max_element(black.begin(), black.end()),
                *std::max_element(lost.begin(), lost.end()), *std::max_element(changes.begin(), changes.end()),
                *std::max_element(without.begin(), without.end()), goal);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && qstrcmp(argv[1], layoutFlag) == 0)
        return printLayout(argc, argv);
    QCoreApplication application(argc, argv);
    const int repeats = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 5;
    Display* display = XOpenDisplay(nullptr);
    if (!display || !XShmQueryExtension(display)) {
        std::fprintf(stderr, "needs an X server with the MIT-SHM extension on DISPLAY\n");
        return 1;
    }
    // Windows of the application come and go while they are looked at.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    const FakeInput input;
    if (!input.usable()) {
        std::fprintf(stderr, "needs libXtst.so.6\n");
        return 1;
    }
    const QString self = QCoreApplication::applicationFilePath();
    const char* goal = "no black frame, no lost pixel outside the preview, no window change, page <= 700 ms";
    report("empty site", display, input, self, {}, repeats, goal);
    if (qEnvironmentVariableIsSet("TOVALEN_FIRST_PREVIEW_BIG_SITE")) {
        QTemporaryDir folder;
        const QString package = folder.filePath(QStringLiteral("Big.tovalen"));
        tovalen::WebsiteArchive::write(tovalen::bench::bigSite(), nullptr)->write(package);
        report("1,000-page package", display, input, self, {package}, repeats, "no black frame, no window change");
    }
    XCloseDisplay(display);
    return 0;
}
