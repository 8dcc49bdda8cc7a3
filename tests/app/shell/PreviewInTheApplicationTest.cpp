// The in-window preview as the application shows it: the web engine loaded as a module
// long after the application started, on a real X server where OpenGL works.
#include "WidgetTestSupport.h"

#include "preview/WebPreview.h"

#include <QGuiApplication>
#include <QOpenGLContext>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace tovalen;
using namespace tovalen::test;

namespace {

// The colour at the middle of what the X server shows of `window`.
QColor shownColourAtTheMiddle(const QWidget& window)
{
    const QImage shot = window.screen()->grabWindow(window.winId()).toImage();
    return shot.isNull() ? QColor() : shot.pixelColor(shot.rect().center());
}

} // namespace

TEST(PreviewInTheApplicationOnX11, PaintsItsPageThroughTheSharedContextWithoutWarnings)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs the xcb platform";
    ASSERT_TRUE(QCoreApplication::testAttribute(Qt::AA_ShareOpenGLContexts));
    QOpenGLContext* const shared = QOpenGLContext::globalShareContext();
    ASSERT_NE(shared, nullptr) << "in place from the application's start";

    QtWarningGuard guard;
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* preview = new WebPreview;
    layout->addWidget(preview);
    window.resize(400, 300);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    QSignalSpy loaded(preview, &WebPreview::pageLoaded);
    preview->setHtml(QStringLiteral("<html><body style=\"margin:0;background:#00c060\"></body></html>"));
    ASSERT_TRUE(loaded.wait(30000));
    EXPECT_TRUE(loaded.constFirst().constFirst().toBool());
    EXPECT_EQ(QOpenGLContext::globalShareContext(), shared) << "the context the start put in place";
    EXPECT_TRUE(shared->isValid()) << "created for the engine, which composes its page with it";
    const QColor page(0x00, 0xc0, 0x60);
    EXPECT_TRUE(QTest::qWaitFor([&] { return shownColourAtTheMiddle(window) == page; }, 20000))
        << "shown: " << shownColourAtTheMiddle(window).name().toStdString();
}
