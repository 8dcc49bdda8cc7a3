/*
 * Runs staging, uploads and restore copies on worker threads and folds their results into one
 * state object on the main thread. An operation copies what its work needs and hands it to
 * start(); the work returns a closure, which post() queues so that it changes the state on the
 * main thread and then ends the job. Uploading needs the folder that prepare() or reviewRestore()
 * has put into the state. Closing sets a flag first, then cancels, joins and drains the queue,
 * because the workers hold a pointer to the session.
 */
#include "publish/PublishSession.h"

#include "common/CancelledError.h"
#include "common/CountText.h"
#include "common/ErrorText.h"
#include "common/PrivateFolder.h"
#include "publish/ConnectionRules.h"
#include "publish/PublishBackups.h"
#include "publish/PublishHistory.h"
#include "publish/PublishRunProgress.h"
#include "publish/PublishRunText.h"
#include "publish/RestoreCopy.h"
#include "publish/TransferConfiguration.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFileSystemWatcher>

#include <algorithm>
#include <memory>
#include <thread>

namespace tovalen {

namespace {

// An exception_ptr reveals its type only by being rethrown. The pointer must not be null.
bool isCancellation(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const CancelledError&) {
        return true;
    } catch (...) {
        return false;
    }
}

// A site without a connection has to count as refused, since watchBackups() dereferences the
// connection after this test.
bool canPublishTo(const Website& site)
{
    return !publishRefusal(site.publishingConnection);
}

QString runFailureText(bool startedUploading, const std::exception_ptr& failure)
{
    return PublishRunText::failure(startedUploading, isCancellation(failure), errorText(failure));
}

} // namespace

struct PublishSession::Job
{
    CancellationToken cancellation;
    std::thread thread;

    // Destroying a std::thread that is still joinable would end the program, so the job waits for
    // it.
    ~Job()
    {
        if (thread.joinable())
            thread.join();
    }
};

PublishSession::PublishSession(Website site, PublishStaging::Exporter exporter, CurlProgram program,
                               QObject* parent)
    : QObject(parent), m_site(std::move(site)), m_exporter(std::move(exporter)), m_program(std::move(program))
{
    // Destructors run too late for that: by then the application object is gone.
    if (const QCoreApplication* application = QCoreApplication::instance())
        connect(application, &QCoreApplication::aboutToQuit, this, &PublishSession::close);
}

// The workers use this object, so they must have ended before its members are destroyed.
PublishSession::~PublishSession()
{
    close();
}

void PublishSession::setUploadAll(bool on)
{
    m_state.uploadAll = on;
    changed();
}

void PublishSession::setBackupBeforeUpload(bool on)
{
    m_state.backupBeforeUpload = on;
    changed();
}

void PublishSession::setPassword(const QString& password)
{
    m_state.password = password;
    changed();
}

void PublishSession::setSelectedBackupID(const std::optional<QUuid>& id)
{
    m_state.selectedBackupID = id;
    changed();
}

void PublishSession::setStatus(const QString& status)
{
    m_state.status = status;
    changed();
}

void PublishSession::setBackups(const QList<PublishBackup>& backups)
{
    m_state.backups = backups;
    changed();
}

// Drops the old folder, then stages anew in the background. A refused connection ends it at once,
// with preparationEnded() emitted before this returns; otherwise the signal comes later from the
// event loop.
void PublishSession::prepare()
{
    if (m_closed)
        return;
    m_state.preparing = true;
    removeFolder();
    // Leaving a restore gives back the user's own choice, because reviewRestore() had forced
    // uploadAll on.
    if (std::exchange(m_state.restoring, false))
        m_state.uploadAll = m_uploadAllBeforeRestore;
    if (const std::optional<QString> refusal = publishRefusal(m_site.publishingConnection)) {
        m_state.preparing = false;
        m_state.status = *refusal;
        changed();
        Q_EMIT preparationEnded();
        return;
    }
    // Unreadable backups do not stop the preparation; the list stays as it was.
    try {
        m_state.backups = PublishBackups::list(*m_site.publishingConnection);
    } catch (const Error& error) {
        m_state.status = QStringLiteral("Backups could not be read: ") + error.text();
    }
    watchBackups();
    loadSummary();
    changed();

    // Site and exporter are copied for the worker, which must not read members that belong to the
    // main thread. It uses the session pointer only to build the closure that runs there.
    start(
        [this, site = m_site, exporter = m_exporter](const CancellationToken& cancellation) -> Outcome {
            const PublishStaging::Result staged = PublishStaging::run(site, exporter, cancellation);
            return [this, staged] {
                m_state.folder = staged.folder;
                m_state.files = staged.files;
                m_state.previous = staged.history;
                m_state.status =
                    m_state.selectedFiles().isEmpty()
                        ? QStringLiteral("No changed files to upload.")
                        : QStringLiteral("Review the destination and file list, then choose Publish Now.");
                if (!staged.historyProblem.isEmpty())
                    m_state.status += u'\n' + staged.historyProblem;
                // The flag falls before the signals, so that their receivers see a finished
                // preparation.
                m_state.preparing = false;
                changed();
                Q_EMIT preparationEnded();
            };
        },
        [this](const std::exception_ptr& failure) {
            m_state.status = QStringLiteral("Could not prepare publishing: ") + errorText(failure);
            m_state.preparing = false;
            changed();
            Q_EMIT preparationEnded();
        });
}

// Takes a snapshot of the state and starts the run on it, so that later changes to the controls do
// not reach a run under way.
void PublishSession::publish()
{
    if (m_closed || !m_site.publishingConnection || !m_state.folder)
        return;
    PublishUpload::Inputs inputs;
    inputs.connection = *m_site.publishingConnection;
    inputs.password = m_state.password;
    inputs.backupBeforeUpload = m_state.backupBeforeUpload;
    // The run gets the paths of all prepared files as well as the possibly shorter list of those
    // to upload.
    for (const PublishFile& file : m_state.files)
        inputs.preparedPaths << file.path;
    inputs.uploadList = m_state.selectedFiles();
    inputs.folder = *m_state.folder;
    inputs.program = m_program;
    const bool restoring = m_state.restoring;

    // A trial configuration for index.html finds bad settings before any thread starts. This
    // return starts no run, so runEnded() does not follow.
    if (!uploadConfiguration(inputs.connection, inputs.password,
                             inputs.folder + QStringLiteral("/index.html"), QStringLiteral("index.html"))) {
        m_state.status = QStringLiteral("Check the connection settings and password.");
        changed();
        return;
    }
    m_state.uploading = true;
    m_state.canceling = false;
    m_state.completed = 0;
    // Must be reset for each run: showProgress() only ever sets it to true, and failRun() chooses
    // its text by it.
    m_state.startedUploading = false;
    changed();

    // The run's reports reach the sheet through one holder, so that the sheet is
    // updated once for what came at once, and always before the run's end, which is
    // posted after every report.
    auto progress = std::make_shared<PublishRunProgress>();
    // If ten reports arrive before the main thread gets to them, the first posts a step and the
    // other nine only update the holder. The shared pointer keeps the holder alive for a step that
    // runs after the worker is done.
    const auto deliver = [this, progress](bool needed) {
        if (needed)
            post([this, progress] { showProgress(progress->take()); });
    };
    // The job's number is kept so that cancelUpload() can find it.
    m_task = start(
        [this, inputs, restoring, progress, deliver](const CancellationToken& cancellation) -> Outcome {
            PublishUpload::Report report;
            report.status = [&](const QString& text) { deliver(progress->setStatus(text)); };
            report.startedUploading = [&] { deliver(progress->setStartedUploading()); };
            report.completed = [&](qint64 completed) { deliver(progress->setCompleted(completed)); };
            const PublishUpload::Result result = PublishUpload::run(inputs, report, cancellation);
            const qint64 count = inputs.uploadList.size();
            return [this, result, restoring, count] { endRun(result, restoring, count); };
        },
        [this](const std::exception_ptr& failure) { failRun(failure); });
}

// A kind that was not reported leaves its part of the state alone, so a new count does not wipe
// the status.
void PublishSession::showProgress(const PublishRunProgress::Latest& latest)
{
    if (latest.status)
        m_state.status = *latest.status;
    if (latest.startedUploading)
        m_state.startedUploading = true;
    if (latest.completed)
        m_state.completed = *latest.completed;
    changed();
}

void PublishSession::endRun(const PublishUpload::Result& result, bool restoring, qint64 count)
{
    m_state.previous = result.history;
    m_state.lastPublish = result.summary;
    m_state.status = (restoring ? QStringLiteral("Restored") : QStringLiteral("Published")) + u' ' +
                     countText(count, QStringLiteral("file"), QStringLiteral("files")) +
                     QStringLiteral(" successfully. No remote files were deleted.");
    if (!result.notice.isEmpty())
        m_state.status += u'\n' + result.notice;
    // Forcing all files holds for one successful run. A failed run leaves the choice on for the
    // retry.
    m_state.uploadAll = false;
    refreshBackups();
    m_state.uploading = false;
    m_state.canceling = false;
    changed();
    Q_EMIT runEnded();
}

// A failed run returns no history, so the stored one is read again. If that fails too, the map is
// emptied, and an empty history counts no file as already uploaded.
void PublishSession::failRun(const std::exception_ptr& failure)
{
    try {
        m_state.previous = PublishHistory::load(*m_site.publishingConnection);
    } catch (...) {
        m_state.previous.clear();
    }
    // The flag is up to date here: the step that delivers it was queued before this one.
    m_state.status = runFailureText(m_state.startedUploading, failure);
    refreshBackups();
    m_state.uploading = false;
    m_state.canceling = false;
    changed();
    Q_EMIT runEnded();
}

void PublishSession::reviewRestore()
{
    if (m_closed || !m_site.publishingConnection || !m_state.selectedBackupID)
        return;
    const auto chosen =
        std::find_if(m_state.backups.cbegin(), m_state.backups.cend(),
                     [&](const PublishBackup& b) { return b.id == *m_state.selectedBackupID; });
    if (chosen == m_state.backups.cend())
        return;
    m_state.preparing = true;
    changed();

    // The backup is copied, since the list that the iterator points into may be replaced while the
    // copy is made.
    m_task = start(
        [this, backup = *chosen,
         connection = *m_site.publishingConnection](const CancellationToken& cancellation) -> Outcome {
            const RestoreCopy::Result copy = RestoreCopy::prepare(backup, connection, cancellation);
            return [this, copy] {
                // The earlier folder goes only now that the restore copy exists; a failed review
                // leaves it in place.
                removeFolder();
                // A second review in a row must not save the value forced by the first. If the
                // user had it off, the first review saves false and sets true, the second saves
                // nothing, and prepare() brings false back.
                if (!m_state.restoring)
                    m_uploadAllBeforeRestore = m_state.uploadAll;
                m_state.folder = copy.folder;
                m_state.files = copy.files;
                m_state.uploadAll = true;
                m_state.restoring = true;
                m_state.status =
                    QStringLiteral("Review these backed-up files and the destination before restoring.");
                m_state.preparing = false;
                changed();
                Q_EMIT restoreReviewEnded();
            };
        },
        [this](const std::exception_ptr& failure) {
            m_state.status = QStringLiteral("Could not prepare restore: ") + errorText(failure);
            // A backup that has gone leaves the picker with this.
            refreshBackups();
            dropUnlistedBackupChoice();
            m_state.preparing = false;
            changed();
            Q_EMIT restoreReviewEnded();
        });
}

void PublishSession::reloadBackups()
{
    if (m_closed || !m_site.publishingConnection)
        return;
    try {
        m_state.backups = PublishBackups::list(*m_site.publishingConnection);
    } catch (const Error& error) {
        m_state.status = QStringLiteral("Could not refresh backups: ") + error.text();
        changed();
        return;
    }
    dropUnlistedBackupChoice();
    changed();
}

// Run this after the list has been replaced, or the choice is checked against old entries.
void PublishSession::dropUnlistedBackupChoice()
{
    const bool listed =
        m_state.selectedBackupID &&
        std::any_of(m_state.backups.cbegin(), m_state.backups.cend(),
                    [this](const PublishBackup& backup) { return backup.id == *m_state.selectedBackupID; });
    if (!listed)
        m_state.selectedBackupID.reset();
}

// Creates the watcher once, though prepare() calls this each time. When the root cannot be
// determined there is no watcher, and the next prepare() tries again.
void PublishSession::watchBackups()
{
    if (m_backupWatcher || m_closed || !canPublishTo(m_site))
        return;
    QString root;
    try {
        root = PublishBackups::root(*m_site.publishingConnection);
    } catch (const Error&) {
        return;
    }
    m_backupWatcher = new QFileSystemWatcher(QStringList{root}, this);
    // A backup appears by a rename of its finished folder and leaves by a move to
    // the trash: both change the root's own entries.
    connect(m_backupWatcher, &QFileSystemWatcher::directoryChanged, this, [this] {
        if (m_closed)
            return;
        // The folder can change without changing the list; comparing spares the sheet an update
        // then.
        const QList<PublishBackup> before = m_state.backups;
        refreshBackups();
        if (m_state.backups == before)
            return;
        dropUnlistedBackupChoice();
        changed();
    });
}

// Only asks the job to stop. The state stays at canceling until endRun() or failRun() clears it.
// Job numbers start at 1, so the initial m_task of 0 finds no job.
void PublishSession::cancelUpload()
{
    m_state.canceling = true;
    changed();
    if (const auto job = m_jobs.find(m_task); job != m_jobs.end())
        job->second->cancellation.cancel();
}

void PublishSession::close()
{
    if (m_closed)
        return;
    // Set before anything else: the steps drained below emit signals, and a receiver that calls
    // prepare(), publish() or reviewRestore() must not start new work.
    m_closed = true;
    delete std::exchange(m_backupWatcher, nullptr);
    // All jobs are cancelled before the first join, so that they wind down together and not one
    // after another.
    for (auto& [id, job] : m_jobs)
        job->cancellation.cancel();
    // The jobs stay in the map here. Their last steps erase them through finish(), which would
    // upset this loop if it ran inside it.
    for (auto& [id, job] : m_jobs) {
        if (job->thread.joinable())
            job->thread.join();
    }
    // Every job has posted its last step; take them now, in order, so that what
    // they made (a staged folder, a restore copy) is known and removed below.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    m_state.password.clear();
    if (m_state.folder)
        removeFolderQuietly(*m_state.folder);
    changed();
}

// Whatever happens in the work, exactly one last step is posted, which reports the outcome and
// then removes the job.
quint64 PublishSession::start(std::function<Outcome(const CancellationToken&)> work,
                              std::function<void(const std::exception_ptr&)> failed)
{
    const quint64 id = m_nextJob++;
    auto job = std::make_unique<Job>();
    // The worker gets a copy of the token, so copies must share one cancelled state for cancel()
    // on the job to reach it.
    const CancellationToken cancellation = job->cancellation;
    job->thread = std::thread([this, id, cancellation, work = std::move(work), failed = std::move(failed)] {
        std::function<void()> last;
        try {
            Outcome outcome = work(cancellation);
            last = [this, id, outcome = std::move(outcome)] {
                outcome();
                finish(id);
            };
        } catch (...) {
            last = [this, id, failed, failure = std::current_exception()] {
                failed(failure);
                finish(id);
            };
        }
        post(std::move(last));
    });
    // The job is stored in time even if the work ends at once, because its last step waits for the
    // event loop.
    m_jobs.emplace(id, std::move(job));
    return id;
}

// Queued calls to one object run in the order they were posted, which keeps progress ahead of a
// run's end.
void PublishSession::post(std::function<void()> step)
{
    QMetaObject::invokeMethod(this, std::move(step), Qt::QueuedConnection);
}

// Call on the main thread only: erasing the job joins its thread, which by then has posted its
// last step and is about to return.
void PublishSession::finish(quint64 job)
{
    m_jobs.erase(job);
}

void PublishSession::changed()
{
    Q_EMIT stateChanged();
}

// A failure keeps the old list and says nothing, so that the status of the run or review that
// called this is not overwritten.
void PublishSession::refreshBackups()
{
    try {
        m_state.backups = PublishBackups::list(*m_site.publishingConnection);
    } catch (const Error&) {
    }
}

void PublishSession::loadSummary()
{
    try {
        m_state.lastPublish = PublishHistory::loadSummary(*m_site.publishingConnection);
    } catch (const Error&) {
        m_state.summaryNotice = QStringLiteral("The previous publish summary could not be read.");
    }
}

// Clearing the path as well makes publish() refuse to run until a new folder is ready.
void PublishSession::removeFolder()
{
    if (m_state.folder)
        removeFolderQuietly(*m_state.folder);
    m_state.folder.reset();
}

} // namespace tovalen
