#pragma once

#include <QSet>
#include <QUuid>
#include <QWidget>

namespace tovalen {

class EditorView;
class TextFormattingTarget;

// The editor window's middle column: what draws and edits the selected page. Made
// once per window with the window's editor and kept for the window's life.
class CanvasColumn : public QWidget
{
    Q_OBJECT
public:
    explicit CanvasColumn(EditorView& view, QWidget* parent = nullptr) : QWidget(parent), m_view(view) {}

    // The components to outline for their site-check findings; worked out once per
    // change of the website while issue borders are on, never while painting.
    virtual void setIssueComponentIDs(const QSet<QUuid>& ids) = 0;
    // The canvas text editor that has the keyboard focus, or none.
    virtual TextFormattingTarget* textFormattingTarget() const = 0;
    // Ends in-place text editing (a click in the inspector column does this).
    virtual void resignTextEditing() = 0;

protected:
    EditorView& view() const { return m_view; }

private:
    EditorView& m_view;
};

} // namespace tovalen
