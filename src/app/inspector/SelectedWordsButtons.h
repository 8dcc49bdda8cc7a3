#pragma once

#include <QWidget>

class QToolButton;

namespace tovalen {

class EditorView;

// Bold, italic and underline for the selected words, through the window's text
// formatting (the same operations as the Format menu's Ctrl+B, Ctrl+I and Ctrl+U).
// They take no focus, so the canvas text keeps its selection.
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
