/*
 * Creates and opens document windows and keeps track of them in m_windows. A window is built in
 * newDocument or openNew and passed through show, which records it. The panel and launch routes go
 * through openDocument, which first looks for a window that already has the file and turns
 * failures to read into messages. Windows can be deleted before the controller is, so the list
 * holds QPointers and windows() passes over the null ones. Each window receives the controller as
 * its host, so the controller must outlive them.
 */
#include "shell/DocumentController.h"

#include "common/Error.h"
#include "desktop/ApplicationInfo.h"
#include "document/DocumentError.h"
#include "document/DocumentFile.h"
#include "document/MissingPicturesNotice.h"
#include "document/RecoveredDocumentsNotice.h"
#include "document/SiteDocument.h"
#include "document/WebsiteArchive.h"
#include "sheets/StandardEditorDialogs.h"
#include "shell/UndoShortcutFilter.h"
#include "window/DocumentWindow.h"

#include <QApplication>
#include <QFileInfo>

#include <new>

namespace tovalen {

// An empty readTree, the default, is replaced by a reader that goes through WebsiteArchive. The
// application object must already exist, because the body installs an event filter on it.
DocumentController::DocumentController(std::unique_ptr<DocumentDialogs> dialogs,
                                       ReconcilerTimer::Factory reconcilerTimer, TreeReader readTree,
                                       QObject* parent)
    : QObject(parent), m_dialogs(std::move(dialogs)), m_reconcilerTimer(std::move(reconcilerTimer)),
      m_readTree(readTree ? std::move(readTree)
                          : TreeReader([](const QString& path) { return WebsiteArchive::readTree(path); })),
      m_editorDialogs(std::make_unique<StandardEditorDialogs>())
{
    // The check only compares addresses, so it can be asked about a widget of another kind. As a
    // child of the controller, the filter is deleted with it.
    qApp->installEventFilter(new UndoShortcutFilter(
        [this](const QWidget* window) {
            return std::any_of(m_windows.cbegin(), m_windows.cend(),
                               [window](const QPointer<DocumentWindow>& each) { return each == window; });
        },
        this));
}

DocumentController::~DocumentController()
{
    // This runs before the members are destroyed, so the dialogs and switches still exist while
    // the windows go. A window deleted earlier has left a null pointer, and deleting null does
    // nothing.
    for (const QPointer<DocumentWindow>& window : std::as_const(m_windows))
        delete window.data();
}

DocumentWindow* DocumentController::newDocument()
{
    auto reconciler = std::make_unique<DocumentSaveReconciler>(std::make_shared<SaveDiagnosticHistory>(),
                                                               m_reconcilerTimer);
    return show(new DocumentWindow(*this, std::make_unique<SiteDocument>(std::move(reconciler)),
                                   DocumentFile::create(), nextUntitledName()));
}

DocumentWindow* DocumentController::openDocument(const QString& path, QWidget* parent)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    const QString canonical = QFileInfo(path).canonicalFilePath();
    for (DocumentWindow* window : windows()) {
        const std::optional<QString> location = window->documentFile()->fileLocation();
        // The canonical form finds a file reached by another route: if /a/link points to /b/site
        // and a window has /b/site, opening /a/link raises that window. For a path that does not
        // exist the canonical form is empty, and without the last test two missing files would
        // count as the same one.
        if (location && (*location == absolute || QFileInfo(*location).canonicalFilePath() == canonical) &&
            !canonical.isEmpty()) {
            window->raise();
            window->activateWindow();
            return window;
        }
    }
    const QString failed =
        QStringLiteral("The document “%1” could not be opened.").arg(QFileInfo(absolute).fileName());
    // A link the user names stands for the document it points to, which the window
    // then reads and saves; links inside a package are never followed.
    const QString document = QFileInfo(absolute).isSymLink() && !canonical.isEmpty() ? canonical : absolute;
    // openNew builds the window only after the tree has been read and parsed, so a failure in
    // either leaves no window behind.
    try {
        return openNew(document);
    } catch (const DocumentError& error) {
        m_dialogs->showFailure(parent, applicationDisplayName(), error.text(), error.recoverySuggestion());
    } catch (const Error& error) {
        m_dialogs->showFailure(parent, applicationDisplayName(), failed, error.text());
    } catch (const std::bad_alloc&) {
        // Whatever the document asked for is released by now; the application goes on.
        m_dialogs->showFailure(parent, applicationDisplayName(), failed,
                               QStringLiteral("There isn’t enough memory to open it."));
    }
    return nullptr;
}

DocumentWindow* DocumentController::openNew(const QString& absolute)
{
    FileNodePtr tree = m_readTree(absolute);
    auto reconciler = std::make_unique<DocumentSaveReconciler>(std::make_shared<SaveDiagnosticHistory>(),
                                                               m_reconcilerTimer);
    std::unique_ptr<SiteDocument> document = SiteDocument::read(*tree, std::move(reconciler));
    WebsiteArchive::releaseText(*tree);
    // Both notices are worked out while the document and the tree are still at hand, since both
    // are moved away below. They are shown only once the window exists to be their parent.
    const std::optional<MissingPicturesNotice> missing =
        MissingPicturesNotice::of(document->site(), QFileInfo(absolute).fileName());
    const std::optional<RecoveredDocumentsNotice> recovered =
        RecoveredDocumentsNotice::of(tree->recoveredBeside());
    const std::shared_ptr<DocumentFile> file = DocumentFile::create();
    file->setFileLocation(absolute);
    file->setFileModificationDate(tree->modificationDate());
    file->setSavedContents(PackageContentsRecord::of(*tree));
    // The tree is given away last, because the lines above still read its date and contents.
    file->setTree(std::move(tree));
    DocumentWindow* window = show(new DocumentWindow(*this, std::move(document), file, QString()));
    if (missing)
        m_dialogs->showFailure(window, applicationDisplayName(), missing->text, missing->informativeText);
    if (recovered)
        m_dialogs->showFailure(window, applicationDisplayName(), recovered->text, recovered->informativeText);
    return window;
}

DocumentWindow* DocumentController::openWithPanel(QWidget* parent)
{
    const std::optional<QString> path = m_dialogs->chooseDocumentToOpen(parent);
    if (!path || path->isEmpty())
        return nullptr;
    return openDocument(*path, parent);
}

void DocumentController::openAtLaunch(const QStringList& paths)
{
    for (const QString& path : paths)
        openDocument(path);
    // Counts the windows rather than the results, so one file that opens is enough to do without
    // an empty document.
    if (windows().isEmpty())
        newDocument();
}

void DocumentController::quit()
{
    // The flag is up only while the windows are asked to close. It is lowered even if one stays
    // open, so that closing a single window later does not look like quitting.
    m_quitting = true;
    QApplication::closeAllWindows();
    m_quitting = false;
}

QList<DocumentWindow*> DocumentController::windows() const
{
    QList<DocumentWindow*> open;
    for (const QPointer<DocumentWindow>& window : m_windows) {
        if (window)
            open.append(window);
    }
    return open;
}

DocumentWindow* DocumentController::show(DocumentWindow* window)
{
    // Drops the entries of windows deleted since the last call, so the list does not grow with
    // each one closed.
    m_windows.removeAll(nullptr);
    m_windows.append(window);
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

QString DocumentController::nextUntitledName()
{
    // Gives “Untitled”, “Untitled 2”, “Untitled 3” and so on; the count never goes down, so
    // closing a window does not free its number.
    ++m_untitledCount;
    if (m_untitledCount == 1)
        return QStringLiteral("Untitled");
    return QStringLiteral("Untitled ") + QString::number(m_untitledCount);
}

} // namespace tovalen
