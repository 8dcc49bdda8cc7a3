#include "shell/UndoShortcutFilter.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace tovalen {

UndoShortcutFilter::UndoShortcutFilter(IsDocumentWindow isDocumentWindow, QObject* parent)
    : QObject(parent), m_isDocumentWindow(std::move(isDocumentWindow))
{}

bool UndoShortcutFilter::isUndoOrRedo(const QKeyEvent& event)
{
    const QKeyCombination combination = event.keyCombination();
    const Qt::KeyboardModifiers modifiers = combination.keyboardModifiers() & ~Qt::KeypadModifier;
    return combination.key() == Qt::Key_Z &&
           (modifiers == Qt::ControlModifier || modifiers == (Qt::ControlModifier | Qt::ShiftModifier));
}

bool UndoShortcutFilter::isFormatShortcut(const QKeyEvent& event)
{
    const QKeyCombination combination = event.keyCombination();
    const Qt::KeyboardModifiers modifiers = combination.keyboardModifiers() & ~Qt::KeypadModifier;
    const int key = combination.key();
    return modifiers == Qt::ControlModifier && (key == Qt::Key_B || key == Qt::Key_I || key == Qt::Key_U);
}

bool UndoShortcutFilter::isClaimedKey(const QEvent& event)
{
    if (event.type() != QEvent::ShortcutOverride && event.type() != QEvent::KeyPress)
        return false;
    const auto& key = static_cast<const QKeyEvent&>(event);
    return isUndoOrRedo(key) || isFormatShortcut(key);
}

bool UndoShortcutFilter::keysGoToADocumentWindow() const
{
    // An open popup (a menu, a completer's list) is a window of its own and takes the keys.
    if (QApplication::activePopupWidget())
        return false;
    const QWidget* window = QApplication::activeWindow();
    return window && m_isDocumentWindow(window);
}

// Every event of every object passes here, also those of the web engine's Qt Quick
// objects, whose classes carry no run-time type information: the sanitizers' type
// check ends the process at any call into them. So the receiver is never touched;
// the event and the application's active window tell where the key goes.
bool UndoShortcutFilter::eventFilter(QObject*, QEvent* event)
{
    if (!isClaimedKey(*event) || !keysGoToADocumentWindow())
        return false;
    // Left unclaimed, the override lets the menu shortcut fire; a key press that gets
    // here found its command disabled and must not reach the field's own binding either.
    if (event->type() == QEvent::ShortcutOverride)
        event->ignore();
    else
        event->accept();
    return true;
}

} // namespace tovalen
