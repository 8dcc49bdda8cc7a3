#include "inspector/InspectorMultilineEditor.h"

#include <QEvent>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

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
    const QString shown = this->text();
    if (shown == text)
        return;
    m_showing = true;
    replaceChangedPart(shown, text);
    m_showing = false;
}

void InspectorMultilineEditor::replaceChangedPart(const QString& shown, const QString& text)
{
    // Characters that the document turns into block breaks of its own need not line
    // up with what it shows: such a text is set whole.
    const auto breaksOnInsert = [](QChar unit) {
        return unit == u'\r' || unit == QChar::ParagraphSeparator || unit == QChar(0xFDD0) ||
               unit == QChar(0xFDD1);
    };
    if (std::any_of(text.cbegin(), text.cend(), breaksOnInsert)) {
        setPlainText(text);
        return;
    }
    // A keystroke elsewhere changes a few characters of a text that may be long:
    // only those are replaced, so only their paragraph is laid out again.
    const qsizetype common = std::min(shown.size(), text.size());
    qsizetype prefix = 0;
    while (prefix < common && shown.at(prefix) == text.at(prefix))
        ++prefix;
    qsizetype suffix = 0;
    while (suffix < common - prefix && shown.at(shown.size() - 1 - suffix) == text.at(text.size() - 1 - suffix))
        ++suffix;
    QTextCursor cursor(document());
    cursor.setPosition(int(prefix));
    cursor.setPosition(int(shown.size() - suffix), QTextCursor::KeepAnchor);
    cursor.insertText(text.mid(prefix, text.size() - suffix - prefix));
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
