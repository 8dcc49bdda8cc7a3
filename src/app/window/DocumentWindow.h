#pragma once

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
    void save(Done done = {});
    // Asks where, then writes a package there, which becomes the document's file.
    void saveAs(Done done = {});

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
    bool writeNow(const QString& path, bool checkOutsideChange);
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
    bool m_drawn = false;

    SiteUndoCommands* m_undo = nullptr;
    SaveDiagnosticCommands* m_diagnostics = nullptr;
    std::unique_ptr<EditorView> m_editor;
    EditorContent* m_content = nullptr;
};

} // namespace tovalen
