#pragma once

#include <QObject>

class QAction;
class QMenu;

namespace tovalen {

class EditorView;

// The window's "Format" menu: Bold, Italic and Underline for the text selected on
// the canvas, enabled only while there is a valid text selection.
class FormatCommands : public QObject
{
    Q_OBJECT
public:
    FormatCommands(QMenu* menu, EditorView& view);

    QAction* boldAction() const { return m_bold; }
    QAction* italicAction() const { return m_italic; }
    QAction* underlineAction() const { return m_underline; }

private:
    void refresh();

    EditorView& m_view;
    QAction* m_bold = nullptr;
    QAction* m_italic = nullptr;
    QAction* m_underline = nullptr;
};

} // namespace tovalen
