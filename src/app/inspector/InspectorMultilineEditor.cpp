#include "inspector/InspectorMultilineEditor.h"

#include <QEvent>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace tovalen {

namespace {

// Longer than the gap between keys of someone typing on, shorter than a pause to look.
constexpr int typingPauseMs = 300;
// Laying a paragraph out takes time in proportion to its length; past this length the
// field's copy would hold the window for longer than a frame at a mere pause, where
// the next key may come at any moment, so it waits until the user stops.
constexpr qsizetype longParagraphLength = 16000;
constexpr int typingStopMs = 2000;

qsizetype longestParagraph(QStringView text)
{
    qsizetype longest = 0;
    for (qsizetype start = 0; start <= text.size();) {
        qsizetype end = text.indexOf(u'\n', start);
        if (end < 0)
            end = text.size();
        longest = std::max(longest, end - start);
        start = end + 1;
    }
    return longest;
}

} // namespace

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
    m_catchUp.setSingleShot(true);
    connect(&m_catchUp, &QTimer::timeout, this, &InspectorMultilineEditor::catchUp);
    applyEnabledState();
}

QString InspectorMultilineEditor::text() const
{
    return m_waiting ? *m_waiting : shownText();
}

QString InspectorMultilineEditor::shownText() const
{
    QString raw = document()->toRawText();
    raw.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return raw;
}

void InspectorMultilineEditor::showText(const QString& text)
{
    // Each key typed on the canvas changes the text, and laying a long paragraph out
    // again here costs as much as the canvas's own layout: the copy waits for a pause.
    if (!hasFocus() && key() == m_shownKey && m_focus.othersEditing()) {
        m_waiting = text;
        m_catchUp.setInterval(catchUpDelay(text));
        // The pause is counted once the window has done this key's work: a long
        // paragraph's own layout and paint on the canvas can outlast it.
        m_catchUp.stop();
        QMetaObject::invokeMethod(
            this, [this] { if (m_waiting) m_catchUp.start(); }, Qt::QueuedConnection);
        return;
    }
    showNow(text);
}

int InspectorMultilineEditor::catchUpDelay(QStringView text)
{
    return longestParagraph(text) > longParagraphLength ? typingStopMs : typingPauseMs;
}

void InspectorMultilineEditor::catchUp()
{
    // A hidden field is laid out for nothing: it catches up when shown.
    if (m_waiting && isVisible())
        showNow(*m_waiting);
}

void InspectorMultilineEditor::showNow(const QString& text)
{
    m_catchUp.stop();
    m_waiting.reset();
    m_shownKey = key();
    const QString shown = shownText();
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
    // Typing goes into the text the user sees, never into one that is behind.
    if (m_waiting)
        showNow(*m_waiting);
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

void InspectorMultilineEditor::showEvent(QShowEvent* event)
{
    if (m_waiting)
        showNow(*m_waiting);
    QPlainTextEdit::showEvent(event);
}

void InspectorMultilineEditor::applyEnabledState()
{
    // Disabled means neither editable nor selectable.
    setTextInteractionFlags(isEnabled() ? Qt::TextEditorInteraction : Qt::NoTextInteraction);
}

} // namespace tovalen
