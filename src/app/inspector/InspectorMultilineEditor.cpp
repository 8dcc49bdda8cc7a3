#include "inspector/InspectorMultilineEditor.h"

#include <QEvent>
#include <QTextDocument>

namespace tovalen {

InspectorMultilineEditor::InspectorMultilineEditor(EditorState& state, const QString& label, Write write,
                                                   QWidget* parent)
    : QPlainTextEdit(parent), m_focus(state), m_write(std::move(write))
{
    setTabChangesFocus(true);
    setUndoRedoEnabled(false);
    setAccessibleName(label);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_showing)
            m_write(text());
    });
    applyEnabledState();
}

QString InspectorMultilineEditor::text() const
{
    QString raw = document()->toRawText();
    raw.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return raw;
}

void InspectorMultilineEditor::showText(const QString& text)
{
    if (this->text() == text)
        return;
    m_showing = true;
    setPlainText(text);
    m_showing = false;
}

void InspectorMultilineEditor::focusInEvent(QFocusEvent* event)
{
    QPlainTextEdit::focusInEvent(event);
    m_focus.focusIn();
}

void InspectorMultilineEditor::focusOutEvent(QFocusEvent* event)
{
    QPlainTextEdit::focusOutEvent(event);
    m_focus.focusOut();
}

void InspectorMultilineEditor::changeEvent(QEvent* event)
{
    QPlainTextEdit::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        applyEnabledState();
}

void InspectorMultilineEditor::applyEnabledState()
{
    // Disabled means neither editable nor selectable.
    setTextInteractionFlags(isEnabled() ? Qt::TextEditorInteraction : Qt::NoTextInteraction);
}

} // namespace tovalen
