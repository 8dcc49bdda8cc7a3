#pragma once

#include "document/DocumentDialogs.h"
#include "document/FileNode.h"
#include "document/ReconcilerTimer.h"
#include "document/SaveDiagnosticsSwitch.h"
#include "editor/EditorDialogs.h"
#include "editor/InspectorGroupFlags.h"
#include "window/DocumentWindowHost.h"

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
class DocumentController : public QObject, public DocumentWindowHost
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

    void openNewDocument() override { newDocument(); }
    void openDocumentWithPanel(QWidget* parent) override { openWithPanel(parent); }
    void quit() override;
    bool isQuitting() const override { return m_quitting; }

    QList<DocumentWindow*> windows() const;
    DocumentDialogs& dialogs() const override { return *m_dialogs; }
    SaveDiagnosticsSwitch& diagnosticsSwitch() override { return m_diagnosticsSwitch; }
    // Shared by every editor window: a change shows in all of them at once.
    InspectorGroupFlags& inspectorGroups() override { return m_inspectorGroups; }
    EditorDialogs& editorDialogs() const override { return *m_editorDialogs; }
    // Tests answer the editor's panels themselves; windows made later use them.
    void setEditorDialogs(std::unique_ptr<EditorDialogs> dialogs) { m_editorDialogs = std::move(dialogs); }

private:
    DocumentWindow* show(DocumentWindow* window);
    DocumentWindow* openNew(const QString& absolute);
    QString nextUntitledName();

    std::unique_ptr<DocumentDialogs> m_dialogs;
    ReconcilerTimer::Factory m_reconcilerTimer;
    TreeReader m_readTree;
    SaveDiagnosticsSwitch m_diagnosticsSwitch;
    InspectorGroupFlags m_inspectorGroups;
    std::unique_ptr<EditorDialogs> m_editorDialogs;
    QList<QPointer<DocumentWindow>> m_windows;
    int m_untitledCount = 0;
    bool m_quitting = false;
};

} // namespace tovalen
