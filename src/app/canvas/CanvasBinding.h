#pragma once

#include "model/Component.h"

#include <QString>
#include <QUuid>

namespace tovalen {

class EditorView;

// The canvas's one road to a component's value: reads find it anywhere in the
// current website, writes go to the selected page only and carry an undo key, so
// that quick edits of one component (or one table cell) merge into one undo step.
// It keeps identifiers, never positions: a component that moved is still found.
class CanvasBinding
{
public:
    CanvasBinding(EditorView& view, QUuid sectionID, QUuid componentID);

    // The first match, or a new text component when there is none.
    Component read() const;
    // Replaces the first match on the selected page by `component` as it is; dropped
    // (and no key set) when the selected page does not hold the component.
    void write(const Component& component) const;
    // The undo key of writing `component` with the window's selected table cell.
    QString undoKey(const Component& component) const;

    const QUuid& sectionID() const { return m_sectionID; }
    const QUuid& componentID() const { return m_componentID; }

private:
    EditorView& m_view;
    QUuid m_sectionID;
    QUuid m_componentID;
};

} // namespace tovalen
