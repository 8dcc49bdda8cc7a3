/*
 * Passes each user edit straight to the write callback and reports focus changes to m_focus, which
 * also holds the key.
 */
#include "inspector/KeyedLineEdit.h"

#include <QSignalBlocker>

namespace tovalen {

KeyedLineEdit::KeyedLineEdit(EditorState& state, Write write, QWidget* parent)
    : QLineEdit(parent), m_focus(state), m_write(std::move(write))
{
    connect(this, &QLineEdit::textEdited, this, [this](const QString& text) { m_write(text); });
}

void KeyedLineEdit::showText(const QString& text)
{
    // Setting even an equal text would move the caret to the end, so it is left alone.
    if (this->text() == text)
        return;
    const QSignalBlocker blocker(this);
    setText(text);
}

void KeyedLineEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    m_focus.focusIn();
}

void KeyedLineEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    m_focus.focusOut();
}

} // namespace tovalen
