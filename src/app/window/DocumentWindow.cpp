#include "window/DocumentWindow.h"

#include "common/Error.h"
#include "common/FileError.h"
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

#include <new>
#include <system_error>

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
    const Website& site = m_document->site();
    // While a save runs the disk holds either website, so only a value equal to both is saved.
    const bool edited = site != m_savedSite || (m_writingSnapshot && site != *m_writingSnapshot);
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
    if (isSaving()) {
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

// A save between its request and its end: where it writes, whom it tells, and, once
// its turn has come, how it lets the file go and what it writes.
struct DocumentWindow::PendingSave
{
    QString path;
    bool checkOutsideChange = false;
    QList<Done> done;
    std::function<void()> finishAccess;
    Website snapshot;
};

namespace {

// Whatever stopped the save of the package at `path`, told as the reason it was not
// saved: the save fails, and the application goes on.
QString saveFailureReason(const std::exception_ptr& failure, const QString& path)
{
    try {
        std::rethrow_exception(failure);
    } catch (const DocumentError& error) {
        return error.text() + u' ' + error.recoverySuggestion();
    } catch (const Error& error) {
        return error.text();
    } catch (const std::bad_alloc&) {
        return QStringLiteral("There isn’t enough memory to save it.");
    } catch (const std::system_error& error) {
        // No thread to be had, for one: the system's reason, as for a failed write.
        if (error.code().category() == std::generic_category() ||
            error.code().category() == std::system_category())
            return FileError::writeFailure(error.code().value(), QFileInfo(path).fileName()).text();
        return FileError::writeUnknown().text();
    } catch (...) {
        return FileError::writeUnknown().text();
    }
}

} // namespace

void DocumentWindow::save(Done done)
{
    // Where a save writes is decided when its turn comes: a Save As under way may give
    // the document a new place. Saves asked for meanwhile are one save.
    if (isSaving()) {
        if (!m_waitingSave) {
            m_waitingSave = std::make_shared<QList<Done>>();
            m_file->performFileAccess(
                [self = QPointer(this), waiting = m_waitingSave](ReconciledDocument::Completion finished) {
                    finished();
                    if (!self || self->m_waitingSave != waiting)
                        return;
                    self->m_waitingSave.reset();
                    self->save([waiting](bool saved) {
                        for (const Done& each : std::as_const(*waiting))
                            each(saved);
                    });
                    // A Save As whose panel was cancelled has ended here already.
                    if (self)
                        self->closeIfWaitingForSaves();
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
    ++m_savesUnderWay;
    m_file->performFileAccess([self = QPointer(this), pending](ReconciledDocument::Completion finished) {
        // However the save ends, even with its window gone, the file is free again.
        const auto completion = std::make_shared<FileAccessCompletion>(std::move(finished));
        if (!self)
            return;
        pending->finishAccess = [completion] { completion->complete(); };
        self->startWriting(pending);
    });
}

void DocumentWindow::startWriting(const std::shared_ptr<PendingSave>& pending)
{
    try {
        bool checkContents = pending->checkOutsideChange;
        if (checkContents) {
            const std::optional<DiskItemStatus> disk = DiskItemStatus::ifExists(pending->path);
            if (disk && disk->modificationDate() != m_file->fileModificationDate()) {
                if (!m_host.dialogs().askToSaveOverOutsideChange(this, displayName())) {
                    endSave(pending, false);
                    return;
                }
                // Asked once: the contents need not be compared as well.
                checkContents = false;
            }
        }
        // The snapshot is taken here, on the window's thread; from now on the user may go
        // on editing, and an edit made meanwhile stays an unsaved change.
        pending->snapshot = m_document->snapshot();
        m_writingSnapshot = pending->snapshot;
        runSave(pending, checkContents);
    } catch (...) {
        showSaveFailure(saveFailureReason(std::current_exception(), pending->path));
        endSave(pending, false);
    }
}

void DocumentWindow::runSave(const std::shared_ptr<PendingSave>& pending, bool checkContents)
{
    PackageSaveRun::Order order;
    order.snapshot = pending->snapshot;
    order.existing = m_file->tree();
    order.path = pending->path;
    if (checkContents)
        order.expectedOnDisk = m_file->savedContents();
    order.diskWrite = m_diskWrite;
    m_saveRun = std::make_unique<PackageSaveRun>(
        *m_document, std::move(order), this,
        [this, pending](PackageSaveRun::Outcome outcome) { finishWriting(pending, std::move(outcome)); });
}

void DocumentWindow::finishWriting(const std::shared_ptr<PendingSave>& pending,
                                   PackageSaveRun::Outcome outcome)
{
    m_saveRun.reset();
    if (outcome.changedOutside) {
        // Nothing was written: the same snapshot goes over the package once the user says so.
        if (m_host.dialogs().askToSaveOverOutsideChange(this, displayName())) {
            try {
                runSave(pending, false);
                return;
            } catch (...) {
                showSaveFailure(saveFailureReason(std::current_exception(), pending->path));
            }
        }
        endSave(pending, false);
        return;
    }
    const bool saved = takeWrittenPackage(outcome, pending->path);
    if (saved) {
        m_savedSite = pending->snapshot;
        updateEditedState();
        if (const std::optional<RecoveredDocumentsNotice> recovered =
                RecoveredDocumentsNotice::of(outcome.recoveredBeside))
            m_host.dialogs().showFailure(this, applicationDisplayName(), recovered->text,
                                         recovered->informativeText);
        reportGonePictures(outcome.gonePictures);
    }
    endSave(pending, saved);
}

// Takes the written package as the document's file; false, with the reason shown,
// for a save that failed, whatever stopped it.
bool DocumentWindow::takeWrittenPackage(const PackageSaveRun::Outcome& outcome, const QString& path)
{
    try {
        if (outcome.failure)
            std::rethrow_exception(outcome.failure);
        m_file->setTree(outcome.tree);
        m_file->setFileLocation(path);
        m_file->setFileModificationDate(outcome.modificationDate);
        m_file->setSavedContents(outcome.contents);
        return true;
    } catch (...) {
        showSaveFailure(saveFailureReason(std::current_exception(), path));
        return false;
    }
}

void DocumentWindow::endSave(const std::shared_ptr<PendingSave>& pending, bool saved)
{
    m_writingSnapshot.reset();
    --m_savesUnderWay;
    updateEditedState();
    // The next access may start before `done`, which can close the window.
    if (pending->finishAccess)
        pending->finishAccess();
    const QPointer<DocumentWindow> self(this);
    for (const Done& done : std::as_const(pending->done))
        done(saved);
    if (self)
        closeIfWaitingForSaves();
}

// A close that waited for the saves is asked again once the last has ended: an edit
// that no save wrote still asks whether to save it.
void DocumentWindow::closeIfWaitingForSaves()
{
    if (isSaving() || !std::exchange(m_closeAfterSave, false) || !isVisible())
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
