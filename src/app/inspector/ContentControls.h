#pragma once

#include "inspector/ComponentControls.h"

class QLabel;

namespace tovalen {

class InspectorMultilineEditor;

// The content editor of headings, texts, buttons and (as their alternative text)
// images: typing within a second merges into one undo step under the component's
// content key. Disabled for a decorative image, whose text stays stored.
class ContentControls : public ComponentControls
{
    Q_OBJECT
public:
    ContentControls(EditorView& view, ComponentEdits& edits, const QString& label, QWidget* parent = nullptr);

    InspectorMultilineEditor* editor() const { return m_editor; }

protected:
    void refresh(const Component& component) override;

private:
    InspectorMultilineEditor* m_editor = nullptr;
};

} // namespace tovalen
