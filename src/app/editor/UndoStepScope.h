#pragma once

#include "editor/EditorView.h"

namespace tovalen {

// Everything written while it lives is one undo step of its own, whatever the writes
// select between them; the step ends when it goes, also when a write throws.
class UndoStepScope
{
public:
    explicit UndoStepScope(EditorView& view) : m_view(view) { m_view.beginUndoStep(); }
    ~UndoStepScope() { m_view.endUndoStep(); }

    UndoStepScope(const UndoStepScope&) = delete;
    UndoStepScope& operator=(const UndoStepScope&) = delete;

private:
    EditorView& m_view;
};

} // namespace tovalen
