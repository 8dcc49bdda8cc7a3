#pragma once

#include "editor/EditorState.h"

#include <QString>

namespace tovalen {

// Reports a keyed inspector field's focus to the editor: focus in makes its key the
// window's editing field, focus out clears it again if it is still this field's.
class EditingFieldFocus
{
public:
    explicit EditingFieldFocus(EditorState& state) : m_state(state) {}

    void setKey(const QString& key) { m_key = key; }
    const QString& key() const { return m_key; }
    void focusIn() { m_state.setEditingField(m_key); }
    // Whether the user is typing in some other field of the window, the canvas included.
    bool othersEditing() const
    {
        const std::optional<QString>& field = m_state.editingField();
        return field && *field != m_key;
    }
    void focusOut()
    {
        if (m_state.editingField() == m_key)
            m_state.setEditingField(std::nullopt);
    }

private:
    EditorState& m_state;
    QString m_key;
};

} // namespace tovalen
