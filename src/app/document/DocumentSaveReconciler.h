#pragma once

#include "document/DocumentContentBaseline.h"
#include "document/FileNode.h"
#include "document/ReconciledDocument.h"
#include "document/ReconcilerTimer.h"
#include "document/SaveDiagnosticHistory.h"

#include <QThread>
#include <memory>

namespace tovalen {

// Keeps the document framework's remembered file date in step with the disk, and
// moves it only after reading the package back and finding exactly the contents
// that the document was opened from or that its last save prepared. Anything else
// on disk (another program's write, a half-finished save, a deleted package) leaves
// the date alone, so the framework still notices the change.
//
// Checks run once a second on a thread of their own, one at a time, inside the
// document's file access so that they never meet a save. Owned by its document;
// attach, stop and destruction happen on the main thread.
class DocumentSaveReconciler
{
public:
    explicit DocumentSaveReconciler(
        std::shared_ptr<SaveDiagnosticHistory> diagnostics = std::make_shared<SaveDiagnosticHistory>(),
        ReconcilerTimer::Factory makeTimer = ReconcilerTimer::everySecond);
    DocumentSaveReconciler(const DocumentSaveReconciler&) = delete;
    DocumentSaveReconciler& operator=(const DocumentSaveReconciler&) = delete;
    ~DocumentSaveReconciler();

    // The tree the document was read from; any thread.
    void opened(const FileNode& tree);
    // The tree a save is about to write; any thread. One that cannot be
    // fingerprinted leaves the earlier expectation in place.
    void prepared(const FileNode& tree);

    // Starts checking `document`; attaching the same document again does nothing.
    // The reconciler holds the document only weakly.
    void attach(const std::shared_ptr<ReconciledDocument>& document);
    // The window has gone: no further check touches the document.
    void stop();

    SaveDiagnosticHistory& diagnostics() const { return *m_diagnostics; }

    // For tests: a copy of the baseline, the ticks handled on the check thread, and
    // the checks that asked for the file access and that have ended since.
    DocumentContentBaseline baseline() const;
    int handledTicks() const;
    int startedChecks() const;
    int finishedChecks() const;

private:
    struct State;

    std::shared_ptr<SaveDiagnosticHistory> m_diagnostics;
    std::shared_ptr<State> m_state;
    ReconcilerTimer::Factory m_makeTimer;
    std::unique_ptr<ReconcilerTimer> m_timer;
    QThread m_thread;
    QObject* m_threadContext = nullptr;
    std::unique_ptr<QObject> m_mainContext;
};

} // namespace tovalen
