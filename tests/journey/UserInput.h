#pragma once

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QWheelEvent>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

namespace tovalen::test {

// What a user does with mouse and keyboard, sent as input events to real widgets.
// Keys go to the widget that has the focus, as on a real keyboard.
namespace input {

// Runs the events, deferred deletions included, until `done` holds; false when it
// never did within the limit.
template <typename Predicate> bool waitFor(Predicate done, int milliseconds = 20000)
{
    return QTest::qWaitFor(done, milliseconds);
}

// The name set on the widget, else the one its accessibility interface gives (a
// button's text). Combo boxes on Linux report their current text as their name, so
// the name set on the widget comes first.
inline QString accessibleName(QWidget* widget);

// The controls the journey clicked or typed into, by class and name, each noted when
// first used (many are gone by the end: menus, panels, sheets).
struct UsedControls
{
    QList<QPointer<QWidget>> seen;
    QStringList unnamed;
};

inline UsedControls& usedControls()
{
    static UsedControls controls;
    return controls;
}

// The control a user means by an input event on `widget`: a scroll area's viewport
// stands for its area.
inline QWidget* controlOf(QWidget* widget)
{
    // A completion list stands for the field it completes (its focus proxy).
    if (widget->isWindow() && widget->focusProxy())
        return widget->focusProxy();
    // A combo box's open list is part of the combo box.
    for (QWidget* above = widget->parentWidget(); above; above = above->parentWidget())
        if (auto* box = qobject_cast<QComboBox*>(above))
            return box;
    auto* area =
        widget->parentWidget() ? qobject_cast<QAbstractScrollArea*>(widget->parentWidget()) : nullptr;
    return area && area->viewport() == widget ? area : widget;
}

inline void noteUse(QWidget* widget)
{
    QWidget* control = controlOf(widget);
    UsedControls& used = usedControls();
    if (used.seen.contains(control))
        return;
    used.seen.append(control);
    if (accessibleName(control).isEmpty())
        used.unnamed.append(QString::fromLatin1(control->metaObject()->className()) + u' ' +
                            control->objectName() + QStringLiteral(" in ") +
                            control->window()->windowTitle() + u' ' +
                            QString::fromLatin1(control->window()->metaObject()->className()));
}

inline QString accessibleName(QWidget* widget)
{
    if (!widget->accessibleName().isEmpty())
        return widget->accessibleName();
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->text(QAccessible::Name) : QString();
}

// The visible child of `root` of type T whose accessible name is `name`.
template <typename T = QWidget> T* named(QWidget* root, const QString& name)
{
    for (T* candidate : root->findChildren<T*>()) {
        if (candidate->isVisible() && accessibleName(candidate) == name)
            return candidate;
    }
    return nullptr;
}

// Makes `window` the active one, as a user's click on it does through a window
// manager (Xvfb runs none).
inline void refocus(QWidget* window)
{
    ASSERT_TRUE(QTest::qWaitFor(
        [window] {
            // Asked again while a focus change of a window that just closed arrives late.
            if (QApplication::activeWindow() != window)
                window->activateWindow();
            return QApplication::activeWindow() == window;
        },
        10000))
        << "the window does not become active";
}

// Once the sheets over `window` have closed, the window has the keys again without
// any help: Xvfb runs no window manager that would give them back.
inline void expectKeysBack(QWidget* window)
{
    ASSERT_TRUE(QTest::qWaitFor([window] { return QApplication::activeWindow() == window; }, 10000))
        << "the window does not have the keys back";
}

inline void click(QWidget* widget, QPoint at = {})
{
    ASSERT_NE(widget, nullptr);
    ASSERT_TRUE(widget->isVisible() && widget->isEnabled()) << accessibleName(widget).toStdString();
    // A click activates the window it lands in, as the window manager's click to focus
    // does; a popup takes the click itself.
    noteUse(widget);
    // QTest delivers a click whatever stands in front; a user's click would be blocked.
    QWidget* modal = QApplication::activeModalWidget();
    if (QApplication::activePopupWidget())
        return QTest::mouseClick(widget, Qt::LeftButton, {}, at.isNull() ? widget->rect().center() : at);
    ASSERT_TRUE(!modal || modal == widget->window())
        << "a modal window is in the way: " << modal->windowTitle().toStdString();
    ASSERT_NO_FATAL_FAILURE(refocus(widget->window()));
    QTest::mouseClick(widget, Qt::LeftButton, {}, at.isNull() ? widget->rect().center() : at);
}

// Where the keyboard's keys go: an open popup takes them, as it grabs the keyboard.
inline QWidget* focused()
{
    if (QWidget* popup = QApplication::activePopupWidget())
        return popup->focusWidget() ? popup->focusWidget() : popup;
    return QApplication::focusWidget();
}

inline void key(int keyCode, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    ASSERT_NE(focused(), nullptr) << "a key with nothing focused";
    noteUse(focused());
    QTest::keyClick(focused(), Qt::Key(keyCode), modifiers);
}

// One character (one code point) typed on the keyboard.
inline void typeCharacter(const QString& character)
{
    ASSERT_NE(focused(), nullptr) << "typing with nothing focused";
    noteUse(focused());
    // QTest's own character keys cover ASCII only; others arrive as text, as an
    // input method delivers them.
    if (character.size() == 1 && character.at(0).unicode() < 0x80)
        QTest::keyClick(focused(), character.at(0).toLatin1());
    else
        QTest::sendKeyEvent(QTest::Click, focused(), Qt::Key_unknown, character, Qt::NoModifier);
}

// Calls `each` after every code point of `text` has been typed.
inline void type(const QString& text, const std::function<void(const QString& typedSoFar)>& each = {})
{
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype length = text.at(i).isHighSurrogate() ? 2 : 1;
        typeCharacter(text.mid(i, length));
        i += length;
        if (each)
            each(text.left(i));
    }
}

// Turns the mouse wheel over `area` until `target` is wholly in its viewport.
inline void scrollIntoView(QAbstractScrollArea* area, QWidget* target)
{
    ASSERT_NE(target, nullptr);
    QWidget* viewport = area->viewport();
    for (int turn = 0; turn < 200; ++turn) {
        const QRect shown(target->mapTo(viewport, QPoint(0, 0)), target->size());
        if (viewport->rect().contains(shown) ||
            (shown.height() > viewport->height() && shown.top() <= 0 && shown.bottom() >= viewport->height()))
            return;
        const int notch = shown.top() < 0 ? 120 : -120;
        const QPointF at = viewport->rect().center();
        QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, notch), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &wheel);
        QCoreApplication::processEvents();
    }
    FAIL() << "the wheel does not bring " << accessibleName(target).toStdString() << " into view";
}

inline void clickAction(QToolBar* toolbar, QAction* action)
{
    ASSERT_NE(action, nullptr);
    click(toolbar->widgetForAction(action));
}

// Runs `trigger`, which opens windows that block in their own event loops (modal
// dialogs, menus), one after the other, each returning only once it is closed; each
// of `steps` works the next such window while it is open. Fails when one never
// opened, and closes one left open by a failed step so that the journey ends
// instead of hanging.
inline void withBlockingWindows(const std::function<void()>& trigger,
                                const QList<std::function<void(QWidget* window)>>& steps)
{
    const auto current = [] {
        QWidget* popup = QApplication::activePopupWidget();
        return popup ? popup : QApplication::activeModalWidget();
    };
    QPointer<QWidget> handled = current();
    qsizetype next = 0;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* window = current();
        if (!window || window == handled || !window->isVisible() || next == steps.size())
            return;
        handled = window;
        steps[next++](window);
        if (handled && handled->isVisible()) {
            ADD_FAILURE() << "left open: " << handled->windowTitle().toStdString();
            handled->close();
        }
    });
    poll.start();
    trigger();
    poll.stop();
    EXPECT_EQ(next, steps.size()) << "a dialog or menu did not open";
}

inline void withBlockingWindow(const std::function<void()>& trigger,
                               const std::function<void(QWidget* window)>& step)
{
    withBlockingWindows(trigger, {step});
}

// Chooses the item `title` of the menu that `trigger` opens; `then` work the dialogs
// that the item opens one after the other.
inline void chooseFromMenu(const std::function<void()>& trigger, const QString& title,
                           const QList<std::function<void(QWidget* window)>>& then = {})
{
    withBlockingWindow(trigger, [&](QWidget* window) {
        auto* menu = qobject_cast<QMenu*>(window);
        ASSERT_NE(menu, nullptr);
        for (QAction* action : menu->actions()) {
            if (action->text() == title) {
                const QPoint at = menu->actionGeometry(action).center();
                const auto choose = [menu, at] { QTest::mouseClick(menu, Qt::LeftButton, {}, at); };
                if (then.isEmpty())
                    choose();
                else
                    withBlockingWindows(choose, then);
                return;
            }
        }
        FAIL() << "no menu item " << title.toStdString();
    });
}

} // namespace input
} // namespace tovalen::test
