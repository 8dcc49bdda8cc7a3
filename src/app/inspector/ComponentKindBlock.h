#pragma once

#include "inspector/ComponentAddress.h"
#include "model/ComponentKind.h"

#include <QList>
#include <QWidget>

namespace tovalen {

class ComponentControls;
class ComponentEdits;
class EditorView;
struct Component;

// The controls of one component kind, in the order the group shows them.
class ComponentKindBlock : public QWidget
{
    Q_OBJECT
public:
    ComponentKindBlock(EditorView& view, ComponentEdits& edits, ComponentKind kind,
                       QWidget* parent = nullptr);

    ComponentKind kind() const { return m_kind; }
    void showComponent(const ComponentAddress& address, const Component& component);
    // The block's part of type T, or none.
    template <typename T> T* part() const
    {
        for (ComponentControls* controls : m_parts) {
            if (auto* found = qobject_cast<T*>(controls))
                return found;
        }
        return nullptr;
    }

private:
    void add(ComponentControls* controls);
    void addDivider();
    void buildTextual(EditorView& view, ComponentEdits& edits);

    ComponentKind m_kind;
    QList<ComponentControls*> m_parts;
};

} // namespace tovalen
