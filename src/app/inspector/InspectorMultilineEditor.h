#pragma once

#include "inspector/EditingFieldFocus.h"

#include <QPlainTextEdit>
#include <QTimer>

#include <functional>
#include <optional>

namespace tovalen {

// The inspector's multi-line plain-text field: Tab and Shift+Tab move the focus,
// pastes are plain text, and it has no undo of its own (the document's history
// undoes). Its text is read raw, so no-break spaces and line separators survive.
class InspectorMultilineEditor : public QPlainTextEdit
{
    Q_OBJECT
public:
    using Write = std::function<void(const QString&)>;

    InspectorMultilineEditor(EditorState& state, const QString& label, Write write,
                             QWidget* parent = nullptr);

    void setKey(const QString& key) { m_focus.setKey(key); }
    const QString& key() const { return m_focus.key(); }
    // The text as typed, with "\n" between paragraphs.
    QString text() const;
    // Shows `text` unless the field already does, so caret and selection stay put.
    // While the user types the same text elsewhere, the field catches up once the
    // typing pauses or the field is shown or focused; text() has it at once.
    void showText(const QString& text);
    // How long typing elsewhere must rest before the field lays `text` out: a pause
    // for texts of ordinary paragraphs, a stop for one with a very long paragraph.
    static int catchUpDelay(QStringView text);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void applyEnabledState();
    QString shownText() const;
    void showNow(const QString& text);
    void catchUp();
    void replaceChangedPart(const QString& shown, const QString& text);

    EditingFieldFocus m_focus;
    Write m_write;
    bool m_showing = false;
    QString m_shownKey;
    std::optional<QString> m_waiting;
    QTimer m_catchUp;
};

} // namespace tovalen
