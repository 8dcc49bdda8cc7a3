#pragma once

#include "document/PackageSaveRun.h"
#include "model/Website.h"

#include <QMainWindow>
#include <QSet>
#include <functional>
#include <memory>

class QAction;

namespace tovalen {

class DocumentWindowHost;
class EditorContent;
class EditorView;
class DocumentFile;
class SaveDiagnosticCommands;
class SiteDocument;
class SiteUndoCommands;

// The window of one open document, which it owns with its file record, its editor
// and the editor's content.
class DocumentWindow : public QMainWindow
{
    Q_OBJECT
public:
    // Called with true once the document is written, false when it was not.
    using Done = std::function<void(bool saved)>;

    DocumentWindow(DocumentWindowHost& host, std::unique_ptr<SiteDocument> document,
                   std::shared_ptr<DocumentFile> file, const QString& untitledName);
    ~DocumentWindow() override;

    SiteDocument& siteDocument() const { return *m_document; }
    const std::shared_ptr<DocumentFile>& documentFile() const { return m_file; }
    // The file's name without its extension, or the untitled name.
    QString displayName() const;

    // Writes the document to its file; a document without a package file asks where first.
    // The package is written off the window's thread: `done` comes later, from the event
    // loop. A save asked for while another runs waits for it, and goes where the
    // document's file is then; one already waiting takes in the new request, so that
    // repeated presses write once more at most.
    void save(Done done = {});
    // Asks where, then writes a package there, which becomes the document's file.
    void saveAs(Done done = {});
    // Whether a save is writing the package now.
    bool isSaving() const { return m_saveRun != nullptr; }

    QAction* undoAction() const;
    QAction* redoAction() const;
    SaveDiagnosticCommands& diagnosticCommands() const { return *m_diagnostics; }
    EditorView& editorView() const { return *m_editor; }
    EditorContent* editorContent() const { return m_content; }

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void firstDrawn();
    void buildMenus();
    void buildContent();
    void siteChanged();
    void updateEditedState();
    void updateTitle();
    void writeTo(const QString& path, bool checkOutsideChange, Done done);
    struct PendingSave;
    void startWriting(const std::shared_ptr<PendingSave>& pending, std::function<void()> finishAccess);
    void finishWriting(const std::shared_ptr<PendingSave>& pending, const Website& snapshot,
                       const std::function<void()>& finishAccess, PackageSaveRun::Outcome outcome);
    void showSaveFailure(const QString& reason);
    void reportGonePictures(const QStringList& gone);
    QString proposedPackageName() const;

    DocumentWindowHost& m_host;
    std::unique_ptr<SiteDocument> m_document;
    std::shared_ptr<DocumentFile> m_file;
    QString m_untitledName;
    // The website as last read or written: any other value is an unsaved change.
    Website m_savedSite;
    // Pictures that a save found nowhere any more, told once.
    QSet<QString> m_reportedGonePictures;
    bool m_closeApproved = false;
    // A close asked for while a save writes waits for the save, then is tried again.
    bool m_closeAfterSave = false;
    // ... and a quit that it held up goes on.
    bool m_quitAfterSave = false;
    // The answers awaited by the Save asked for while another save runs, which a
    // further Save joins.
    std::shared_ptr<QList<Done>> m_waitingSave;
    bool m_drawn = false;

    SiteUndoCommands* m_undo = nullptr;
    SaveDiagnosticCommands* m_diagnostics = nullptr;
    std::unique_ptr<EditorView> m_editor;
    EditorContent* m_content = nullptr;
    // The save writing now; its destruction waits for the writing to end.
    std::unique_ptr<PackageSaveRun> m_saveRun;
};

} // namespace tovalen
