/*
 * Compares a document's remembered file date with the disk on every timer tick and moves it once
 * the contents read back are accepted by the baseline. A tick goes to the check thread, asks for
 * the document's file access, hops to the main thread to learn whether there are unsaved changes,
 * and returns to the check thread to read the disk. The shared state's lock guards the baseline,
 * the attached document and the busy flag that keeps checks from overlapping. The baseline must be
 * set by opened before attach gives it a date.
 */
#include "document/DocumentSaveReconciler.h"

#include "common/Error.h"
#include "document/DiskItemStatus.h"
#include "document/FileAccessCompletion.h"

#include <QCoreApplication>
#include <QMutex>
#include <atomic>

namespace tovalen {

// What the check thread, the main thread and the document's file access share. Work
// handed to either thread holds it weakly and does nothing once it has gone.
struct DocumentSaveReconciler::State : std::enable_shared_from_this<State>
{
    using Context = QObject* State::*;

    explicit State(std::shared_ptr<SaveDiagnosticHistory> history) : diagnostics(std::move(history)) {}

    // Posts `work` to the context's thread; false once the reconciler is going away.
    bool post(Context context, std::function<void()> work);
    void check();
    void requestCheck(const std::shared_ptr<ReconciledDocument>& document, quint64 attachment);
    void grantedCheck(const std::weak_ptr<ReconciledDocument>& document, quint64 attachment,
                      const std::shared_ptr<FileAccessCompletion>& completion);
    void endCheck(quint64 attachment);
    void reconcile(ReconciledDocument& document, bool clean);
    void verify(ReconciledDocument& document, const QString& location, const QDateTime& frameworkDate,
                bool clean);
    void noteFailure(const Error& error);
    // The caller holds `lock`. False as well once stop has let go of the document.
    bool isAttachedTo(const ReconciledDocument& document) const { return native.lock().get() == &document; }

    // Guards every member up to `threadContext`; taken before the diagnostics' own lock.
    mutable QMutex lock;
    DocumentContentBaseline baseline;
    std::weak_ptr<ReconciledDocument> native;
    // Set from the moment a check asks for the file access until it ends; ticks in between start
    // nothing.
    bool busy = false;
    // Counts attachments. `busy` belongs to the attachment whose check set it: a check
    // of an earlier document, even one whose work never ran, cannot hold up the next.
    quint64 attachment = 0;
    bool stopped = false;
    // The text last noted, kept so that a repeat can be skipped; an accepted check clears it.
    std::optional<QString> lastFailure;
    // Both contexts are null once destruction has begun, which is what makes post refuse work.
    QObject* mainContext = nullptr;
    QObject* threadContext = nullptr;

    const std::shared_ptr<SaveDiagnosticHistory> diagnostics;
    // The counters are atomic because they are read without the lock.
    std::atomic_int handledTicks{0};
    std::atomic_int startedChecks{0};
    std::atomic_int finishedChecks{0};
};

bool DocumentSaveReconciler::State::post(Context context, std::function<void()> work)
{
    const QMutexLocker locker(&lock);
    QObject* target = this->*context;
    if (!target)
        return false;
    // Posting under the lock keeps the target alive, since the destructor must take the same lock
    // to clear the pointer before it deletes the object. The queued connection only files the
    // work, so none of it runs while the lock is held.
    QMetaObject::invokeMethod(target, std::move(work), Qt::QueuedConnection);
    return true;
}

void DocumentSaveReconciler::State::check()
{
    std::shared_ptr<ReconciledDocument> document;
    quint64 current = 0;
    {
        // The document and its attachment number are taken under one lock, so they belong together
        // even when attach runs at the same time.
        const QMutexLocker locker(&lock);
        if (!stopped && !busy)
            document = native.lock();
        if (document) {
            busy = true;
            current = attachment;
            ++startedChecks;
        }
    }
    // The lock is released by now: access granted at once runs the work right here, and that work
    // takes the lock again in post.
    if (document)
        requestCheck(document, current);
    ++handledTicks;
}

void DocumentSaveReconciler::State::requestCheck(const std::shared_ptr<ReconciledDocument>& document,
                                                 quint64 attachment)
{
    document->performFileAccess([self = weak_from_this(), weakDocument = std::weak_ptr(document),
                                 attachment](ReconciledDocument::Completion done) {
        // Shared by every step of the check. If a step is dropped unrun, the last copy goes with
        // it and its destructor releases the file access.
        const auto completion = std::make_shared<FileAccessCompletion>(std::move(done));
        if (const std::shared_ptr<State> state = self.lock())
            state->grantedCheck(weakDocument, attachment, completion);
    });
}

void DocumentSaveReconciler::State::grantedCheck(const std::weak_ptr<ReconciledDocument>& weakDocument,
                                                 quint64 attachment,
                                                 const std::shared_ptr<FileAccessCompletion>& completion)
{
    // Every road out of a check ends it, also when its document went away meanwhile.
    if (weakDocument.expired()) {
        endCheck(attachment);
        return;
    }
    const bool posted =
        post(&State::mainContext, [self = weak_from_this(), weakDocument, attachment, completion] {
            const std::shared_ptr<State> state = self.lock();
            if (!state)
                return;
            const std::shared_ptr<ReconciledDocument> document = weakDocument.lock();
            if (!document) {
                state->endCheck(attachment);
                return;
            }
            // Asked on the main thread because the flag has no lock of its own; DocumentFile keeps
            // it as a plain bool. The answer travels with the work to the check thread.
            const bool clean = !document->hasUnsavedChanges();
            const bool posted =
                state->post(&State::threadContext, [self, weakDocument, attachment, completion, clean] {
                    const std::shared_ptr<State> state = self.lock();
                    if (!state)
                        return;
                    if (const std::shared_ptr<ReconciledDocument> document = weakDocument.lock())
                        state->reconcile(*document, clean);
                    state->endCheck(attachment);
                    completion->complete();
                });
            if (!posted)
                state->endCheck(attachment);
        });
    if (!posted)
        endCheck(attachment);
}

void DocumentSaveReconciler::State::endCheck(quint64 ended)
{
    {
        const QMutexLocker locker(&lock);
        // If check 1 ends after attach has moved the count to 2, `busy` is left as attachment 2
        // has it.
        if (ended == attachment)
            busy = false;
    }
    ++finishedChecks;
}

void DocumentSaveReconciler::State::reconcile(ReconciledDocument& document, bool clean)
{
    {
        const QMutexLocker locker(&lock);
        if (stopped || !isAttachedTo(document))
            return;
    }
    const std::optional<QString> location = document.fileLocation();
    const std::optional<QDateTime> frameworkDate = document.fileModificationDate();
    // A document that was never saved has no file to compare with.
    if (!location || !frameworkDate)
        return;
    try {
        // Dates are compared first because reading the whole package every second would be costly.
        // With disk, document and baseline all at 10:00 the check ends here. A disk date of 10:05
        // leads to verify, and so does a baseline still at 10:00 when the other two say 10:05.
        const QDateTime diskDate = DiskItemStatus::of(*location).modificationDate();
        std::optional<QDateTime> baselineDate;
        {
            const QMutexLocker locker(&lock);
            baselineDate = baseline.frameworkDate();
        }
        // The common tick: everything already agrees.
        if (diskDate == *frameworkDate && baselineDate == frameworkDate)
            return;
        verify(document, *location, *frameworkDate, clean);
    } catch (const Error& error) {
        // Whatever could not be read leaves the document's date and the baseline as they were.
        noteFailure(error);
    }
}

void DocumentSaveReconciler::State::verify(ReconciledDocument& document, const QString& location,
                                           const QDateTime& frameworkDate, bool clean)
{
    // The status is taken on both sides of the read, so the fingerprint can be tied to one date
    // and one file.
    const DiskItemStatus before = DiskItemStatus::of(location);
    const DocumentContentFingerprint disk = DocumentContentFingerprint::ofDisk(location);
    const DiskItemStatus after = DiskItemStatus::of(location);
    // A package replaced or re-dated while it was read proves nothing.
    if (after.modificationDate() != before.modificationDate() || after.device != before.device ||
        after.fileNumber != before.fileNumber)
        return;
    // Nor does one the document moved away from, or saved again, meanwhile.
    if (document.fileLocation() != location || document.fileModificationDate() != frameworkDate)
        return;

    // Held from here to the end, so that opened, prepared, attach or stop cannot change the
    // baseline or the document between the decision and the two updates. The document's own lock
    // is taken inside this one, so nothing may take this lock while holding that one.
    const QMutexLocker locker(&lock);
    if (stopped || !isAttachedTo(document))
        return;
    if (!baseline.canAccept(disk, frameworkDate, clean, false))
        return;
    const QDateTime diskDate = before.modificationDate();
    // The document and the baseline move to the same date together; otherwise the next tick would
    // find them apart and read the package again.
    document.setFileModificationDate(diskDate);
    baseline.accepted(diskDate);
    // After a success the same failure counts as new and is noted again.
    lastFailure.reset();
    diagnostics->note(SaveDiagnosticHistory::verifiedSavedContents);
}

void DocumentSaveReconciler::State::noteFailure(const Error& error)
{
    const QString text = SaveDiagnosticHistory::leftUnchanged(error.domain(), error.code());
    const QMutexLocker locker(&lock);
    // A failure that repeats every second is worth one note.
    if (lastFailure == text)
        return;
    // Sixty ticks failing alike give one note; a different domain or code gives another.
    lastFailure = text;
    diagnostics->note(text);
}

DocumentSaveReconciler::DocumentSaveReconciler(std::shared_ptr<SaveDiagnosticHistory> diagnostics,
                                               ReconcilerTimer::Factory makeTimer)
    : m_diagnostics(std::move(diagnostics)), m_state(std::make_shared<State>(m_diagnostics)),
      m_makeTimer(std::move(makeTimer)), m_mainContext(std::make_unique<QObject>())
{
    // Work for the main thread goes through this object, wherever the document was read.
    if (QCoreApplication* application = QCoreApplication::instance())
        m_mainContext->moveToThread(application->thread());
    m_thread.setObjectName(QStringLiteral("com.tovalen.save-reconciliation"));
    // Has no parent, because moveToThread refuses an object with one; the destructor deletes it by
    // hand.
    m_threadContext = new QObject;
    m_threadContext->moveToThread(&m_thread);
    m_thread.start(QThread::LowPriority);
    const QMutexLocker locker(&m_state->lock);
    m_state->mainContext = m_mainContext.get();
    m_state->threadContext = m_threadContext;
}

DocumentSaveReconciler::~DocumentSaveReconciler()
{
    // The order matters: clearing the contexts stops new posts, then the thread is ended and
    // waited for, and only then is its context object deleted, when no work can be running on it.
    stop();
    {
        const QMutexLocker locker(&m_state->lock);
        m_state->mainContext = nullptr;
        m_state->threadContext = nullptr;
    }
    m_thread.quit();
    m_thread.wait();
    delete m_threadContext;
}

void DocumentSaveReconciler::opened(const FileNode& tree)
{
    std::optional<DocumentContentFingerprint> fingerprint;
    try {
        fingerprint = DocumentContentFingerprint::ofTree(tree);
    } catch (const Error&) {
        // Nothing confirmed: no disk state can be accepted until a save is seen on disk.
    }
    const QMutexLocker locker(&m_state->lock);
    // Replaces the whole baseline, along with any prepared contents and the date attach put there,
    // so it belongs before attach.
    m_state->baseline = DocumentContentBaseline(std::move(fingerprint));
}

void DocumentSaveReconciler::prepared(const FileNode& tree)
{
    DocumentContentFingerprint fingerprint;
    try {
        // Computed before the lock is taken, so a large tree does not hold up the checks.
        fingerprint = DocumentContentFingerprint::ofTree(tree);
    } catch (const Error&) {
        return;
    }
    const QMutexLocker locker(&m_state->lock);
    m_state->baseline.prepare(std::move(fingerprint));
}

void DocumentSaveReconciler::attach(const std::shared_ptr<ReconciledDocument>& document)
{
    {
        const QMutexLocker locker(&m_state->lock);
        if (m_state->native.lock() == document)
            return;
        m_state->native = document;
        m_state->stopped = false;
        // A new number disowns any check still under way for the previous document, so `busy` can
        // be cleared without waiting for it.
        ++m_state->attachment;
        m_state->busy = false;
    }
    m_timer.reset();

    // Going through the file access makes the baseline take its date after a save in progress has
    // ended, not in the middle of one.
    document->performFileAccess([self = std::weak_ptr(m_state), weakDocument = std::weak_ptr(document)](
                                    ReconciledDocument::Completion done) {
        // Declared first so that it is destroyed last: the lock below is released before the
        // completion lets the next access start.
        const FileAccessCompletion completion(std::move(done));
        const std::shared_ptr<State> state = self.lock();
        const std::shared_ptr<ReconciledDocument> document = weakDocument.lock();
        if (!state || !document)
            return;
        const std::optional<QDateTime> date = document->fileModificationDate();
        const QMutexLocker locker(&state->lock);
        state->baseline.attach(date);
    });

    m_timer = m_makeTimer();
    // The timer only passes the tick on to the check thread, and holds the state weakly so that a
    // late tick does nothing.
    m_timer->start([self = std::weak_ptr(m_state)] {
        if (const std::shared_ptr<State> state = self.lock())
            state->post(&State::threadContext, [self] {
                if (const std::shared_ptr<State> state = self.lock())
                    state->check();
            });
    });
}

void DocumentSaveReconciler::stop()
{
    {
        const QMutexLocker locker(&m_state->lock);
        // Does not wait for a check under way; reconcile and verify look at this flag again under
        // the lock before they go on. Resetting the document also lets the same one be attached
        // again later.
        m_state->stopped = true;
        m_state->native.reset();
    }
    m_timer.reset();
}

DocumentContentBaseline DocumentSaveReconciler::baseline() const
{
    const QMutexLocker locker(&m_state->lock);
    return m_state->baseline;
}

// Also counts ticks that started no check, because one was busy or no document was attached.
int DocumentSaveReconciler::handledTicks() const
{
    return m_state->handledTicks;
}

int DocumentSaveReconciler::startedChecks() const
{
    return m_state->startedChecks;
}

// Can stay behind the started checks for good: a check still waiting for file access when its
// document goes is never run.
int DocumentSaveReconciler::finishedChecks() const
{
    return m_state->finishedChecks;
}

} // namespace tovalen
