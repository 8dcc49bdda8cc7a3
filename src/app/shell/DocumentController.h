#pragma once

#include "document/FileNode.h"
#include "shell/DocumentDialogs.h"
#include "shell/ReconcilerTimer.h"
#include "shell/SaveDiagnosticsSwitch.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

namespace tovalen {

class DocumentWindow;

// The application's documents: makes new ones, opens files (one window per file),
// and owns what all document windows share: the panels and questions, the
// diagnostics switch and the undo keys' filter.
class DocumentController : public QObject
{
    Q_OBJECT
public:
    // Reads a document's file tree from disk; tests stand in for the disk with it.
    using TreeReader = std::function<FileNodePtr(const QString& path)>;

    explicit DocumentController(std::unique_ptr<DocumentDialogs> dialogs,
                                ReconcilerTimer::Factory reconcilerTimer = ReconcilerTimer::everySecond,
                                TreeReader readTree = {}, QObject* parent = nullptr);
    ~DocumentController() override;

    // A new window with a new website; shown.
    DocumentWindow* newDocument();
    // The window of the document at `path`: the one already open, or a new one.
    // A file that cannot be read, or needs more memory than there is, is reported and
    // gives none.
    DocumentWindow* openDocument(const QString& path, QWidget* parent = nullptr);
    // Asks for a file and opens it.
    DocumentWindow* openWithPanel(QWidget* parent);
    // Opens the files named on the command line, or a new document when none opens.
    void openAtLaunch(const QStringList& paths);

    QList<DocumentWindow*> windows() const;
    DocumentDialogs& dialogs() const { return *m_dialogs; }
    SaveDiagnosticsSwitch& diagnosticsSwitch() { return m_diagnosticsSwitch; }

private:
    DocumentWindow* show(DocumentWindow* window);
    DocumentWindow* openNew(const QString& absolute);
    QString nextUntitledName();

    std::unique_ptr<DocumentDialogs> m_dialogs;
    ReconcilerTimer::Factory m_reconcilerTimer;
    TreeReader m_readTree;
    SaveDiagnosticsSwitch m_diagnosticsSwitch;
    QList<QPointer<DocumentWindow>> m_windows;
    int m_untitledCount = 0;
};

} // namespace tovalen
