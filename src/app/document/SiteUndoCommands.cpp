/*
 * Adds the two actions to the edit menu and connects them straight to the document. Each
 * siteChanged makes both re-read the history, so they are enabled only while there is a step to
 * take.
 */
#include "document/SiteUndoCommands.h"

#include "document/SiteDocument.h"

#include <QAction>
#include <QMenu>

namespace tovalen {

SiteUndoCommands::SiteUndoCommands(QMenu* editMenu, SiteDocument& document)
    : QObject(editMenu), m_document(document)
{
    m_undo = editMenu->addAction(QStringLiteral("Undo"));
    m_undo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    connect(m_undo, &QAction::triggered, &document, &SiteDocument::undo);

    m_redo = editMenu->addAction(QStringLiteral("Redo"));
    m_redo->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    connect(m_redo, &QAction::triggered, &document, &SiteDocument::redo);

    connect(&document, &SiteDocument::siteChanged, this, &SiteUndoCommands::update);
    // Sets the first state by hand, since siteChanged comes only with a later change.
    update();
}

void SiteUndoCommands::update()
{
    m_undo->setEnabled(m_document.history().canUndo());
    m_redo->setEnabled(m_document.history().canRedo());
}

} // namespace tovalen
