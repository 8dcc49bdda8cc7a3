#include "sheets/KeyboardReturn.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>

namespace tovalen {

namespace {

// The control that has the keys now. A window that has just closed may still be
// reported as focused until the window system says otherwise: then the keys belong
// to what `window` last focused.
QWidget* controlWithTheKeys(QWidget& window)
{
    QWidget* focused = QApplication::focusWidget();
    if (focused && focused->isVisible())
        return focused;
    return window.window()->focusWidget();
}

// Whether a dialog shown over `window` takes its keys.
bool modalOver(const QWidget& window)
{
    const QWidget* modal = QApplication::activeModalWidget();
    return modal && modal->isVisible() && modal->parentWidget() && modal->parentWidget()->window() == &window;
}

} // namespace

void KeyboardReturn::watch(QDialog& dialog, QWidget& window)
{
    new KeyboardReturn(dialog, window);
}

void KeyboardReturn::watchOverParent(QDialog& dialog)
{
    if (QWidget* parent = dialog.parentWidget())
        watch(dialog, *parent);
}

int KeyboardReturn::execOverParent(QDialog& dialog)
{
    watchOverParent(dialog);
    return dialog.exec();
}

void KeyboardReturn::drop(QDialog& dialog)
{
    delete dialog.findChild<KeyboardReturn*>(QString(), Qt::FindDirectChildrenOnly);
}

KeyboardReturn::KeyboardReturn(QDialog& dialog, QWidget& window)
    : QObject(&dialog), m_dialog(dialog), m_window(window.window()), m_control(controlWithTheKeys(window))
{
    dialog.installEventFilter(this);
}

bool KeyboardReturn::eventFilter(QObject* watched, QEvent* event)
{
    // A spontaneous hide is the window system minimising the dialog, which stays open.
    if (watched == &m_dialog && event->type() == QEvent::Hide && !event->spontaneous())
        giveBack();
    return QObject::eventFilter(watched, event);
}

void KeyboardReturn::giveBack()
{
    QWidget* window = m_control ? m_control->window() : m_window.data();
    // A window that is closing keeps no keys; a dialog still open over it takes them itself.
    if (!window || !window->isVisible() || anotherDialogIsOver(*window))
        return;
    // What the dialog did may have given the window's keys to another control on
    // purpose (opening a finding focuses its setting): they stay there.
    const QWidget* chosen = window->focusWidget();
    const bool movedOnPurpose = chosen && chosen != m_control && chosen->isVisible();
    // The window's focus moves to the control at once; the keys follow when the window
    // system has activated the window.
    if (!movedOnPurpose && m_control && m_control->isVisible() && m_control->isEnabled())
        m_control->setFocus(Qt::ActiveWindowFocusReason);
    window->raise();
    window->activateWindow();
    // The window system activates the closed dialog's parent itself when it is another
    // window (a panel over a sheet but made for the document window): asked again
    // once that is done.
    const QWidget* parent = m_dialog.parentWidget();
    if (parent && parent->window() != window) {
        QMetaObject::invokeMethod(
            window,
            [window = QPointer<QWidget>(window)] {
                if (window && window->isVisible() && !modalOver(*window))
                    window->activateWindow();
            },
            Qt::QueuedConnection);
    }
}

bool KeyboardReturn::anotherDialogIsOver(const QWidget& window) const
{
    const QWidget* modal = QApplication::activeModalWidget();
    return modal != &m_dialog && modalOver(window);
}

} // namespace tovalen
