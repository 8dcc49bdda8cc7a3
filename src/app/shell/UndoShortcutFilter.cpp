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

bool UndoShortcutFilter::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress)
        return false;
    if (!watched->isWidgetType() || !isUndoOrRedo(*static_cast<QKeyEvent*>(event)))
        return false;
    if (!m_isDocumentWindow(static_cast<QWidget*>(watched)->window()))
        return false;
    // Left unclaimed, the override lets the menu shortcut fire; a key press that gets
    // here found Undo or Redo disabled and must not reach the field's own undo either.
    if (type == QEvent::ShortcutOverride)
        event->ignore();
    else
        event->accept();
    return true;
}

} // namespace tovalen
