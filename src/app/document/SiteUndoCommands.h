#pragma once

#include <QObject>

class QAction;
class QMenu;

namespace tovalen {

class SiteDocument;

// Undo and Redo of a document window, in place of any undo of the text fields:
// they step the document's own history and follow its lists.
class SiteUndoCommands : public QObject
{
    Q_OBJECT
public:
    SiteUndoCommands(QMenu* editMenu, SiteDocument& document);

    QAction* undoAction() const { return m_undo; }
    QAction* redoAction() const { return m_redo; }

private:
    void update();

    SiteDocument& m_document;
    QAction* m_undo = nullptr;
    QAction* m_redo = nullptr;
};

} // namespace tovalen
