#pragma once

#include <QWidget>

class QToolButton;

namespace tovalen {

class EditorView;

// Bold, italic and underline for the words of the editor's recorded text selection,
// each toggle one undo step. An absent bold counts as on in a heading or a header
// cell. They take no focus, so the canvas text keeps its selection.
class SelectedWordsButtons : public QWidget
{
    Q_OBJECT
public:
    struct Helps
    {
        QString bold, italic, underline;
    };

    SelectedWordsButtons(EditorView& view, const Helps& helps, QWidget* parent = nullptr);

    QToolButton* bold() const { return m_bold; }
    QToolButton* italic() const { return m_italic; }
    QToolButton* underline() const { return m_underline; }

private:
    QToolButton* m_bold = nullptr;
    QToolButton* m_italic = nullptr;
    QToolButton* m_underline = nullptr;
};

} // namespace tovalen
