#pragma once

#include "inspector/ComponentControls.h"

class QCheckBox;
class QLabel;

namespace tovalen {

// The "Decorative image" switch and its note. A linked image can never be
// decorative: the switch then reads off and is disabled, whatever is stored.
class DecorativeImageControls : public ComponentControls
{
    Q_OBJECT
public:
    DecorativeImageControls(EditorView& view, ComponentEdits& edits, QWidget* parent = nullptr);

    QCheckBox* decorative() const { return m_decorative; }
    QLabel* note() const { return m_note; }

protected:
    void refresh(const Component& component) override;

private:
    QCheckBox* m_decorative = nullptr;
    QLabel* m_note = nullptr;
};

} // namespace tovalen
