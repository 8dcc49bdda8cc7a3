#pragma once

#include "inspector/ComponentAddress.h"

#include <QWidget>

namespace tovalen {

class ComponentEdits;
class EditorView;
struct Component;

// One part of a component kind's block in the component group: built once, then
// shown again for whichever component of that kind is selected. The address it was
// last shown with is the one every control writes to.
class ComponentControls : public QWidget
{
    Q_OBJECT
public:
    ComponentControls(EditorView& view, ComponentEdits& edits, QWidget* parent = nullptr)
        : QWidget(parent), m_view(view), m_edits(edits)
    {}

    void showComponent(const ComponentAddress& address, const Component& component)
    {
        m_address = address;
        refresh(component);
    }
    const ComponentAddress& address() const { return m_address; }

protected:
    virtual void refresh(const Component& component) = 0;

    EditorView& m_view;
    ComponentEdits& m_edits;
    ComponentAddress m_address;
};

} // namespace tovalen
