/*
 * Fills a menu with three text formatting commands and keeps them in step with the canvas
 * selection. A chosen command goes straight to the view's current formatting actions, while each
 * change of the state or the website makes refresh() ask again whether the text selection is
 * valid.
 */
#include "window/FormatCommands.h"

#include "editor/EditorView.h"

#include <QAction>
#include <QMenu>

namespace tovalen {

// The menu is the parent of this object and of its actions, so all of them go when it is deleted.
FormatCommands::FormatCommands(QMenu* menu, EditorView& view) : QObject(menu), m_view(view)
{
    m_bold = menu->addAction(QStringLiteral("Bold"));
    m_bold->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_B));
    m_italic = menu->addAction(QStringLiteral("Italic"));
    m_italic->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_I));
    m_underline = menu->addAction(QStringLiteral("Underline"));
    m_underline->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_U));
    // The actions are asked for when chosen, so they act on the focus of that moment.
    connect(m_bold, &QAction::triggered, this, [this] { m_view.textFormattingActions().bold(); });
    connect(m_italic, &QAction::triggered, this, [this] { m_view.textFormattingActions().italic(); });
    connect(m_underline, &QAction::triggered, this, [this] { m_view.textFormattingActions().underline(); });
    connect(&view.state(), &EditorState::changed, this, &FormatCommands::refresh);
    connect(&view, &EditorView::websiteChanged, this, &FormatCommands::refresh);
    refresh();
}

void FormatCommands::refresh()
{
    const bool enabled = m_view.validTextSelection();
    m_bold->setEnabled(enabled);
    m_italic->setEnabled(enabled);
    m_underline->setEnabled(enabled);
}

} // namespace tovalen
