// The in-window preview as the application shows it: the web engine loaded as a module
// long after the application started, on a real X server where OpenGL works.
#include "WidgetTestSupport.h"

#include "preview/WebPreview.h"

#include <QGuiApplication>
#include <QOpenGLContext>
#include <QPointer>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>
#include <gtest/gtest.h>

using namespace tovalen;
using namespace tovalen::test;

namespace {

const QColor pageColour(0x00, 0xc0, 0x60);

// The colour at the middle of what the X server shows of `window`.
QColor shownColourAtTheMiddle(const QWidget& window)
{
    const QImage shot = window.screen()->grabWindow(window.winId()).toImage();
    return shot.isNull() ? QColor() : shot.pixelColor(shot.rect().center());
}

// A shown window that holds nothing but a preview, not yet started.
class PreviewWindowOnX11 : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs the xcb platform";
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        preview = new WebPreview;
        layout->addWidget(preview);
        window.resize(400, 300);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // Loads a page of one colour and waits until the X server shows it.
    void showPage()
    {
        QSignalSpy loaded(preview, &WebPreview::pageLoaded);
        preview->setHtml(QStringLiteral("<html><body style=\"margin:0;background:%1\"></body></html>")
                             .arg(pageColour.name()));
        ASSERT_TRUE(loaded.wait(30000));
        EXPECT_TRUE(loaded.constFirst().constFirst().toBool());
        EXPECT_TRUE(QTest::qWaitFor([&] { return shownColourAtTheMiddle(window) == pageColour; }, 20000))
            << "shown: " << shownColourAtTheMiddle(window).name().toStdString();
    }

    QtWarningGuard guard;
    QWidget window;
    WebPreview* preview = nullptr;
};

} // namespace

TEST_F(PreviewWindowOnX11, PaintsItsPageWithoutWarnings)
{
    ASSERT_TRUE(QCoreApplication::testAttribute(Qt::AA_ShareOpenGLContexts));
    QOpenGLContext* const shared = QOpenGLContext::globalShareContext();
    ASSERT_NE(shared, nullptr) << "in place from the application's start";

    showPage();
    EXPECT_EQ(QOpenGLContext::globalShareContext(), shared) << "the context the start put in place";
    EXPECT_TRUE(shared->isValid()) << "created for the engine, which looks for it as it starts";
}

// Qt makes a window's native window again, with an OpenGL surface, when the first
// widget that renders into a texture joins it: the user then sees the whole window
// go black before the page comes.
TEST_F(PreviewWindowOnX11, KeepsTheWindowsNativeWindowAndItsSurface)
{
    const WId shownAs = window.winId();
    const QPointer<QWindow> handle = window.windowHandle();
    const QSurface::SurfaceType surface = handle->surfaceType();

    showPage();
    EXPECT_FALSE(handle.isNull()) << "the window's QWindow was destroyed";
    EXPECT_EQ(window.winId(), shownAs);
    ASSERT_NE(window.windowHandle(), nullptr);
    EXPECT_EQ(window.windowHandle()->surfaceType(), surface);
}
