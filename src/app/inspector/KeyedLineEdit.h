#pragma once

#include "inspector/EditingFieldFocus.h"

#include <QLineEdit>
#include <functional>

namespace tovalen {

// A one-line inspector field whose keystrokes write at once under its key, so that
// they merge into one undo step. Updates from the model never disturb the caret
// unless the text really differs.
class KeyedLineEdit : public QLineEdit
{
    Q_OBJECT
public:
    using Write = std::function<void(const QString&)>;

    KeyedLineEdit(EditorState& state, Write write, QWidget* parent = nullptr);

    // The undo key, also the field's focus key in the editor.
    void setKey(const QString& key) { m_focus.setKey(key); }
    const QString& key() const { return m_focus.key(); }
    // Shows `text` unless the field already does.
    void showText(const QString& text);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    EditingFieldFocus m_focus;
    Write m_write;
};

} // namespace tovalen
