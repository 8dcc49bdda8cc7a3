#include "shell/UndoShortcutFilter.h"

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

bool UndoShortcutFilter::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress)
        return false;
    if (!watched->isWidgetType())
        return false;
    const auto& key = *static_cast<QKeyEvent*>(event);
    if (!isUndoOrRedo(key) && !isFormatShortcut(key))
        return false;
    if (!m_isDocumentWindow(static_cast<QWidget*>(watched)->window()))
        return false;
    // Left unclaimed, the override lets the menu shortcut fire; a key press that gets
    // here found its command disabled and must not reach the field's own binding either.
    if (type == QEvent::ShortcutOverride)
        event->ignore();
    else
        event->accept();
    return true;
}

} // namespace tovalen
