#pragma once

#include "document/PackageSaveRun.h"
#include "model/Website.h"

#include <QMainWindow>
#include <QSet>
#include <functional>
#include <memory>
#include <optional>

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
    // loop. A save asked for while another is under way waits for it, and goes where the
    // document's file is then; one already waiting takes in the new request, so that
    // repeated presses write once more at most. Before writing over the package, a save
    // asks when another program changed it since the document last read or wrote it.
    void save(Done done = {});
    // Asks where, then writes a package there, which becomes the document's file.
    void saveAs(Done done = {});
    // Whether a save the user asked for has yet to end: one writing now, or one waiting
    // for its turn. A close or quit waits for them all.
    bool isSaving() const { return m_savesUnderWay > 0 || m_waitingSave; }

    // Tests stand in for the disk with it; saves started later use it.
    void setPackageDiskWrite(PackageSaveRun::DiskWrite write) { m_diskWrite = std::move(write); }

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
    void startWriting(const std::shared_ptr<PendingSave>& pending);
    void runSave(const std::shared_ptr<PendingSave>& pending, bool checkContents);
    void finishWriting(const std::shared_ptr<PendingSave>& pending, PackageSaveRun::Outcome outcome);
    bool takeWrittenPackage(const PackageSaveRun::Outcome& outcome, const QString& path);
    void endSave(const std::shared_ptr<PendingSave>& pending, bool saved);
    void closeIfWaitingForSaves();
    void showSaveFailure(const QString& reason);
    void reportGonePictures(const QStringList& gone);
    QString proposedPackageName() const;

    DocumentWindowHost& m_host;
    std::unique_ptr<SiteDocument> m_document;
    std::shared_ptr<DocumentFile> m_file;
    QString m_untitledName;
    // The website as last read or written: any other value is an unsaved change.
    Website m_savedSite;
    // The website a save is writing now. Until it is on the disk, the document is
    // unsaved unless it equals both this and what the disk held before.
    std::optional<Website> m_writingSnapshot;
    // Saves asked for that have not ended: waiting for the file, asking, or writing.
    int m_savesUnderWay = 0;
    // Pictures that a save found nowhere any more, told once.
    QSet<QString> m_reportedGonePictures;
    bool m_closeApproved = false;
    // A close asked for while saves are under way waits for them all, then is tried again.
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
    PackageSaveRun::DiskWrite m_diskWrite;
};

} // namespace tovalen
