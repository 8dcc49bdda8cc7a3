// The first show of the in-window preview in a process that has not loaded the web
// engine: like the application's own program, this one links none of it.
#include "ShellTestSupport.h"
#include "WidgetTestSupport.h"

#include "preview/WebPreview.h"
#include "shell/DocumentController.h"
#include "window/DocumentWindow.h"
#include "window/EditorContent.h"
#include "window/EditorToolbar.h"
#include "window/PageCanvasColumn.h"

#include <QFile>
#include <QGuiApplication>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <optional>

using namespace tovalen;
using namespace tovalen::test;

namespace {

// Whether the web engine's libraries or the preview's module are mapped into this process.
bool engineMapped()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = maps.readAll();
    return text.contains("libQt6WebEngine") || text.contains("tovalen_web_preview");
}

// Notes, as a widget is painted for the first time, whether the engine was mapped then.
class FirstPaint : public QObject
{
public:
    explicit FirstPaint(QWidget& widget) { widget.installEventFilter(this); }

    std::optional<bool> engineWasMapped;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !engineWasMapped)
            engineWasMapped = engineMapped();
        return QObject::eventFilter(watched, event);
    }
};

void clickPreviewInANewWindow()
{
    // Offscreen the engine finds no OpenGL to compose its page with and says so.
    std::optional<QtWarningGuard> warnings;
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        warnings.emplace();
    ASSERT_FALSE(engineMapped()) << "nothing has loaded the engine yet";
    DocumentController controller(std::make_unique<FakeDialogs>(), idleTimers());
    DocumentWindow* window = controller.newDocument();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    auto* canvas = qobject_cast<PageCanvasColumn*>(window->editorContent()->canvas());
    ASSERT_NE(canvas, nullptr);
    auto* toolbar = window->findChild<EditorToolbar*>();
    ASSERT_NE(toolbar, nullptr);
    const FirstPaint firstPaint(*canvas->preview());
    QSignalSpy loaded(canvas->preview(), &WebPreview::pageLoaded);

    QTest::mouseClick(toolbar->widgetForAction(toolbar->previewAction()), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return firstPaint.engineWasMapped.has_value(); }, 10000));
    EXPECT_FALSE(*firstPaint.engineWasMapped) << "the preview's place was painted only after the engine loaded";
    ASSERT_TRUE(loaded.wait(30000));
    EXPECT_TRUE(loaded.constFirst().constFirst().toBool());
    EXPECT_TRUE(engineMapped());

    const QPointer<DocumentWindow> closing(window);
    window->close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return closing.isNull(); }, 10000));
}

// Runs in a fresh copy of this program and ends it, saying there what failed.
[[noreturn]] void inAFreshProcess(void (*check)())
{
    ::testing::TestPartResultArray failures;
    {
        const ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ALL_THREADS, &failures);
        check();
    }
    for (int i = 0; i < failures.size(); ++i) {
        const ::testing::TestPartResult& failure = failures.GetTestPartResult(i);
        std::fprintf(stderr, "%s:%d: %s\n", failure.file_name() ? failure.file_name() : "?", failure.line_number(),
                     failure.message());
    }
    std::fflush(stderr);
    std::_Exit(failures.size() == 0 ? 0 : 1);
}

} // namespace

TEST(PreviewFirstShow, PaintsThePreviewsPlaceBeforeTheEngineIsLoaded)
{
    // Another test of this program may have loaded the engine already.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(inAFreshProcess(clickPreviewInANewWindow), ::testing::ExitedWithCode(0), "");
}
