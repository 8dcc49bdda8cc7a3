// Keys typed into the in-window preview, as a user clicks into it and types: they pass
// the application's filters on their way to the web engine's own Qt Quick objects,
// whose classes carry no run-time type information. Under the sanitizer build any call
// into such an object from our code ends the process, so this runs there as well.
#include "ShellTestSupport.h"
#include "WaitUntil.h"
#include "WidgetTestSupport.h"

#include "preview/WebPreview.h"
#include "shell/DocumentController.h"
#include "window/DocumentWindow.h"
#include "window/EditorContent.h"
#include "window/PageCanvasColumn.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>
#include <QWebEngineView>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>

using namespace tovalen;
using namespace tovalen::test;

namespace {

// The keys pressed at one receiver, leaving out the modifier keys themselves. It knows
// the receiver by its address alone: the web engine's objects must not be called into.
class KeyPressesAt : public QObject
{
public:
    explicit KeyPressesAt(const QObject* receiver) : m_receiver(receiver) { qApp->installEventFilter(this); }

    QList<QKeyCombination> keys() const { return m_keys; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_receiver || event->type() != QEvent::KeyPress)
            return false;
        const QKeyCombination key = static_cast<QKeyEvent*>(event)->keyCombination();
        if (std::ranges::find(modifierKeys, key.key()) == modifierKeys.end())
            m_keys.append(key);
        return false;
    }

private:
    static constexpr std::array modifierKeys{Qt::Key_Control, Qt::Key_Shift, Qt::Key_Alt, Qt::Key_Meta};

    const QObject* m_receiver;
    QList<QKeyCombination> m_keys;
};

class KeysInThePreview : public ::testing::Test
{
protected:
    KeysInThePreview()
        : warnings(QGuiApplication::platformName() == QLatin1String("xcb") ? std::make_optional<QtWarningGuard>()
                                                                           : std::nullopt),
          controller(std::make_unique<DocumentController>(std::make_unique<FakeDialogs>(), idleTimers()))
    {
        controller->setEditorDialogs(std::make_unique<FakeEditorDialogs>());
    }

    // Shows the window's preview, waits for its page and clicks into it.
    void clickIntoTheLoadedPreview()
    {
        window = controller->newDocument();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        auto* canvas = qobject_cast<PageCanvasColumn*>(window->editorContent()->canvas());
        ASSERT_NE(canvas, nullptr);
        QSignalSpy loaded(canvas->preview(), &WebPreview::pageLoaded);
        window->editorView().state().setPreview(true);
        ASSERT_TRUE(loaded.wait(30000));
        ASSERT_TRUE(loaded.constFirst().constFirst().toBool());
        QWebEngineView* view = canvas->preview()->view();
        ASSERT_NE(view, nullptr);
        // Activated only now: on X11 the window has lost that once the engine has started.
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));

        const QWidget* shown = canvas->previewArea()->viewport();
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {},
                          shown->mapTo(window, shown->rect().center()));
        ASSERT_TRUE(waitUntil([view] { return view->hasFocus(); })) << "the click gives the page the keys";
        engineFocus = QGuiApplication::focusObject();
        ASSERT_NE(engineFocus, nullptr);
    }

    // As the window system delivers a key: the shortcut override, then the press.
    void press(QKeyCombination key) { QTest::keyClick(window->windowHandle(), key.key(), key.keyboardModifiers()); }

    // Only on X11: offscreen the engine finds no OpenGL to compose its page with and warns.
    std::optional<QtWarningGuard> warnings;
    std::unique_ptr<DocumentController> controller;
    DocumentWindow* window = nullptr;
    const QObject* engineFocus = nullptr;
};

} // namespace

TEST_F(KeysInThePreview, ReachTheWebEngine)
{
    ASSERT_NO_FATAL_FAILURE(clickIntoTheLoadedPreview());
    const KeyPressesAt engine(engineFocus);
    const QList<QKeyCombination> typed{Qt::Key_A, Qt::Key_Space, Qt::Key_Down, Qt::Key_End,
                                       Qt::ControlModifier | Qt::Key_A, Qt::ControlModifier | Qt::Key_C};
    for (QKeyCombination key : typed)
        press(key);
    EXPECT_EQ(engine.keys(), typed);
}

TEST_F(KeysInThePreview, UndoRedoAndFormatKeysStayTheDocuments)
{
    ASSERT_NO_FATAL_FAILURE(clickIntoTheLoadedPreview());
    const KeyPressesAt engine(engineFocus);
    const QString original = window->siteDocument().site().title;
    window->siteDocument().edit(withTitle(window->siteDocument().site(), "Edited"));

    press(Qt::ControlModifier | Qt::Key_Z);
    EXPECT_EQ(window->siteDocument().site().title, original);
    press(Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_Z);
    EXPECT_EQ(window->siteDocument().site().title, "Edited");
    // With nothing left to redo and no text to format the keys still never reach the page.
    for (QKeyCombination key : {Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_Z, Qt::ControlModifier | Qt::Key_B,
                                Qt::ControlModifier | Qt::Key_I, Qt::ControlModifier | Qt::Key_U})
        press(key);
    EXPECT_EQ(window->siteDocument().site().title, "Edited");
    EXPECT_EQ(engine.keys(), QList<QKeyCombination>());
}
