#pragma once

#include "inspector/InspectorMultilineEditor.h"

namespace tovalen {

// A caption field: plain text that grows from two to six lines with its content and
// scrolls beyond. Every change writes at once, under the caption's undo key.
class CaptionEditor : public InspectorMultilineEditor
{
    Q_OBJECT
public:
    CaptionEditor(EditorState& state, const QString& label, Write write, QWidget* parent = nullptr);

    int shownLines() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void fitHeight();
};

} // namespace tovalen
