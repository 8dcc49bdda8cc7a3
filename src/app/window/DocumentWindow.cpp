#include "window/DocumentWindow.h"

#include "common/Error.h"
#include "desktop/ApplicationInfo.h"
#include "document/DiskItemStatus.h"
#include "document/DocumentDialogs.h"
#include "document/DocumentError.h"
#include "document/DocumentFile.h"
#include "document/FileAccessCompletion.h"
#include "document/MissingPicturesNotice.h"
#include "document/PackageType.h"
#include "document/RecoveredDocumentsNotice.h"
#include "document/SaveDiagnosticsSwitch.h"
#include "document/SiteDocument.h"
#include "document/SiteUndoCommands.h"
#include "document/WebsiteArchive.h"
#include "editor/EditorDialogs.h"
#include "editor/EditorView.h"
#include "editor/InspectorGroupFlags.h"
#include "window/DocumentWindowHost.h"
#include "window/EditorContent.h"
#include "window/EditorToolbar.h"
#include "window/FormatCommands.h"
#include "window/SaveDiagnosticCommands.h"
#include "window/WindowFrameMemory.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMenuBar>
#include <QPointer>

namespace tovalen {

// Off unless asked for (QT_LOGGING_RULES="tovalen.window.info=true"): tells when each
// window has first drawn itself, from which moment the process's event loop runs.
Q_LOGGING_CATEGORY(documentWindowLog, "tovalen.window", QtWarningMsg)

DocumentWindow::DocumentWindow(DocumentWindowHost& host, std::unique_ptr<SiteDocument> document,
                               std::shared_ptr<DocumentFile> file, const QString& untitledName)
    : m_host(host), m_document(std::move(document)), m_file(std::move(file)), m_untitledName(untitledName),
      m_savedSite(m_document->site())
{
    setAttribute(Qt::WA_DeleteOnClose);
    WindowFrameMemory::attach(this);
    m_editor = EditorView::forDocument(*m_document, m_host.inspectorGroups(), m_host.editorDialogs());
    buildMenus();
    buildContent();
    connect(m_document.get(), &SiteDocument::siteChanged, this, &DocumentWindow::siteChanged);
    siteChanged();
}

DocumentWindow::~DocumentWindow()
{
    // A save under way finishes writing first: the file is never left half written.
    m_saveRun.reset();
    // The content goes first: it shows the document's website.
    delete takeCentralWidget();
}

QString DocumentWindow::displayName() const
{
    const std::optional<QString> location = m_file->fileLocation();
    return location ? QFileInfo(*location).completeBaseName() : m_untitledName;
}

void DocumentWindow::buildMenus()
{
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    QAction* newDocument = file->addAction(QStringLiteral("New"));
    newDocument->setShortcut(QKeySequence::New);
    connect(newDocument, &QAction::triggered, this, [this] { m_host.openNewDocument(); });
    QAction* open = file->addAction(QStringLiteral("Open…"));
    open->setShortcut(QKeySequence::Open);
    connect(open, &QAction::triggered, this, [this] { m_host.openDocumentWithPanel(this); });
    file->addSeparator();
    QAction* close = file->addAction(QStringLiteral("Close"));
    close->setShortcut(QKeySequence::Close);
    connect(close, &QAction::triggered, this, &QWidget::close);
    QAction* save = file->addAction(QStringLiteral("Save"));
    save->setShortcut(QKeySequence::Save);
    connect(save, &QAction::triggered, this, [this] { this->save(); });
    QAction* saveAs = file->addAction(QStringLiteral("Save As…"));
    saveAs->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    connect(saveAs, &QAction::triggered, this, [this] { this->saveAs(); });
    file->addSeparator();
    QAction* quit = file->addAction(QStringLiteral("Quit"));
    quit->setShortcut(QKeySequence::Quit);
    quit->setMenuRole(QAction::QuitRole);
    connect(quit, &QAction::triggered, this, [this] { m_host.quit(); }, Qt::QueuedConnection);

    m_undo = new SiteUndoCommands(menuBar()->addMenu(QStringLiteral("&Edit")), *m_document);
    new FormatCommands(menuBar()->addMenu(QStringLiteral("F&ormat")), *m_editor);

    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    m_diagnostics = new SaveDiagnosticCommands(help, this, *m_document, m_file, m_host.dialogs(),
                                               m_host.diagnosticsSwitch());
}

void DocumentWindow::buildContent()
{
    m_content = new EditorContent(*m_editor);
    setCentralWidget(m_content);
    addToolBar(new EditorToolbar(*m_editor));
}

QAction* DocumentWindow::undoAction() const
{
    return m_undo->undoAction();
}

QAction* DocumentWindow::redoAction() const
{
    return m_undo->redoAction();
}

void DocumentWindow::siteChanged()
{
    updateEditedState();
}

void DocumentWindow::updateEditedState()
{
    const bool edited = m_document->site() != m_savedSite;
    m_file->setHasUnsavedChanges(edited);
    updateTitle();
    setWindowModified(edited);
}

void DocumentWindow::updateTitle()
{
    const std::optional<QString> location = m_file->fileLocation();
    setWindowFilePath(location.value_or(QString()));
    setWindowTitle(displayName() + QStringLiteral("[*]"));
}

bool DocumentWindow::event(QEvent* event)
{
    const bool handled = QMainWindow::event(event);
    if (event->type() == QEvent::Paint && !m_drawn) {
        m_drawn = true;
        // From the queue: after this paint has reached the screen.
        QMetaObject::invokeMethod(this, &DocumentWindow::firstDrawn, Qt::QueuedConnection);
    }
    return handled;
}

void DocumentWindow::firstDrawn()
{
    qCInfo(documentWindowLog) << "window drawn:" << displayName();
    // The pages are measured in the background only now, so that the measuring never
    // holds up the window's first appearance.
    m_document->startPageSizeSurvey();
}

void DocumentWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Attaching the same document again does nothing.
    m_document->saveReconciler().attach(m_file);
}

void DocumentWindow::closeEvent(QCloseEvent* event)
{
    const auto accept = [this, event] {
        m_document->saveReconciler().stop();
        // The window's services end only once the close is certain.
        m_editor->stopServices();
        event->accept();
    };
    if (m_saveRun) {
        m_closeAfterSave = true;
        m_quitAfterSave = m_quitAfterSave || m_host.isQuitting();
        event->ignore();
        return;
    }
    if (m_closeApproved || !m_file->hasUnsavedChanges()) {
        accept();
        return;
    }
    switch (m_host.dialogs().askToSaveChanges(this, displayName())) {
    case DocumentDialogs::UnsavedChangesAnswer::Cancel:
        event->ignore();
        return;
    case DocumentDialogs::UnsavedChangesAnswer::DontSave:
        accept();
        return;
    case DocumentDialogs::UnsavedChangesAnswer::Save:
        break;
    }
    // A save that has to wait for a check of the file finishes later and closes then.
    struct Outcome
    {
        bool returned = false;
        std::optional<bool> saved;
    };
    const auto outcome = std::make_shared<Outcome>();
    // A quit that asked goes on once the package is written.
    save([self = QPointer(this), outcome, quitting = m_host.isQuitting()](bool saved) {
        if (!outcome->returned) {
            outcome->saved = saved;
        } else if (saved && self) {
            self->m_closeApproved = true;
            if (quitting)
                self->m_host.quit();
            else
                self->close();
        }
    });
    outcome->returned = true;
    if (outcome->saved.value_or(false))
        accept();
    else
        event->ignore();
}

QString DocumentWindow::proposedPackageName() const
{
    const std::optional<QString> location = m_file->fileLocation();
    if (!location)
        return WebsiteArchive::packageName;
    return QFileInfo(*location).completeBaseName() + u'.' + PackageType::extension;
}

// A save between its request and its end: where it writes, and whom it tells.
struct DocumentWindow::PendingSave
{
    QString path;
    bool checkOutsideChange = false;
    QList<Done> done;
};

void DocumentWindow::save(Done done)
{
    // Where a save writes is decided when its turn comes: a Save As under way may give
    // the document a new place. Saves asked for meanwhile are one save.
    if (m_saveRun || m_waitingSave) {
        if (!m_waitingSave) {
            m_waitingSave = std::make_shared<QList<Done>>();
            m_file->performFileAccess([self = QPointer(this), waiting = m_waitingSave](
                                          ReconciledDocument::Completion finished) {
                finished();
                if (!self || self->m_waitingSave != waiting)
                    return;
                self->m_waitingSave.reset();
                self->save([waiting](bool saved) {
                    for (const Done& each : std::as_const(*waiting))
                        each(saved);
                });
            });
        }
        if (done)
            m_waitingSave->append(std::move(done));
        return;
    }
    const std::optional<QString> location = m_file->fileLocation();
    // An older single-file document is saved as a package, somewhere new.
    if (!location || !m_file->tree() || !m_file->tree()->isFolder()) {
        saveAs(std::move(done));
        return;
    }
    writeTo(*location, true, std::move(done));
}

void DocumentWindow::saveAs(Done done)
{
    std::optional<QString> path = m_host.dialogs().chooseSaveLocation(this, proposedPackageName());
    if (!path || path->isEmpty()) {
        if (done)
            done(false);
        return;
    }
    if (!path->endsWith(u'.' + PackageType::extension))
        *path += u'.' + PackageType::extension;
    writeTo(QFileInfo(*path).absoluteFilePath(), false, std::move(done));
}

void DocumentWindow::writeTo(const QString& path, bool checkOutsideChange, Done done)
{
    const auto pending = std::make_shared<PendingSave>();
    pending->path = path;
    pending->checkOutsideChange = checkOutsideChange;
    if (done)
        pending->done.append(std::move(done));
    m_file->performFileAccess([self = QPointer(this), pending](ReconciledDocument::Completion finished) {
        // However the save ends, even with its window gone, the file is free again.
        const auto completion = std::make_shared<FileAccessCompletion>(std::move(finished));
        if (!self)
            return;
        self->startWriting(pending, [completion] { completion->complete(); });
    });
}

void DocumentWindow::startWriting(const std::shared_ptr<PendingSave>& pending, std::function<void()> finishAccess)
{
    const auto refused = [&] {
        finishAccess();
        for (const Done& done : std::as_const(pending->done))
            done(false);
    };
    try {
        if (pending->checkOutsideChange) {
            const std::optional<DiskItemStatus> disk = DiskItemStatus::ifExists(pending->path);
            if (disk && disk->modificationDate() != m_file->fileModificationDate() &&
                !m_host.dialogs().askToSaveOverOutsideChange(this, displayName())) {
                refused();
                return;
            }
        }
    } catch (const Error& error) {
        showSaveFailure(error.text());
        refused();
        return;
    }
    // The snapshot is taken here, on the window's thread; from now on the user may go
    // on editing, and an edit made meanwhile stays an unsaved change.
    const Website snapshot = m_document->snapshot();
    m_saveRun = std::make_unique<PackageSaveRun>(
        *m_document, snapshot, m_file->tree(), pending->path, this,
        [this, pending, snapshot, finishAccess = std::move(finishAccess)](PackageSaveRun::Outcome outcome) {
            finishWriting(pending, snapshot, finishAccess, std::move(outcome));
        });
}

void DocumentWindow::finishWriting(const std::shared_ptr<PendingSave>& pending, const Website& snapshot,
                                   const std::function<void()>& finishAccess, PackageSaveRun::Outcome outcome)
{
    m_saveRun.reset();
    bool saved = false;
    try {
        if (outcome.failure)
            std::rethrow_exception(outcome.failure);
        m_file->setTree(std::move(outcome.tree));
        m_file->setFileLocation(pending->path);
        m_file->setFileModificationDate(outcome.modificationDate);
        m_savedSite = snapshot;
        updateEditedState();
        saved = true;
        if (const std::optional<RecoveredDocumentsNotice> recovered =
                RecoveredDocumentsNotice::of(outcome.recoveredBeside))
            m_host.dialogs().showFailure(this, applicationDisplayName(), recovered->text,
                                         recovered->informativeText);
        reportGonePictures(outcome.gonePictures);
    } catch (const DocumentError& error) {
        showSaveFailure(error.text() + u' ' + error.recoverySuggestion());
    } catch (const Error& error) {
        showSaveFailure(error.text());
    }
    // The next access may start before `done`, which can close the window.
    finishAccess();
    const QPointer<DocumentWindow> self(this);
    for (const Done& done : std::as_const(pending->done))
        done(saved);
    // A close that waited for the save is asked again: an edit made during the save
    // still asks whether to save it.
    if (!self || !std::exchange(m_closeAfterSave, false) || !isVisible())
        return;
    if (std::exchange(m_quitAfterSave, false))
        m_host.quit();
    else
        close();
}

void DocumentWindow::reportGonePictures(const QStringList& gone)
{
    QStringList untold;
    for (const QString& name : gone) {
        if (!m_reportedGonePictures.contains(name))
            untold.append(name);
    }
    m_reportedGonePictures.unite(QSet<QString>(untold.cbegin(), untold.cend()));
    if (const std::optional<MissingPicturesNotice> notice =
            MissingPicturesNotice::ofGone(untold, displayName()))
        m_host.dialogs().showFailure(this, applicationDisplayName(), notice->text, notice->informativeText);
}

void DocumentWindow::showSaveFailure(const QString& reason)
{
    m_host.dialogs().showFailure(this, applicationDisplayName(),
                                 QStringLiteral("The document “%1” could not be saved.").arg(displayName()),
                                 reason);
}

} // namespace tovalen
