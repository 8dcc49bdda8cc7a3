#pragma once

#include "model/Website.h"
#include "publish/CurlProgram.h"
#include "publish/PublishRunProgress.h"
#include "publish/PublishStaging.h"
#include "publish/PublishState.h"
#include "publish/PublishUpload.h"

#include <QObject>

class QFileSystemWatcher;

#include <map>
#include <memory>

namespace tovalen {

// The work behind the publish sheet, without the sheet: preparing a staged export,
// the upload run and the restore review. Lives on the main thread and changes its
// state only there; file and network work runs on threads of its own, which post
// every change back in order. A sheet shows state() and calls the operations; the
// session may outlive it. close() (and the destructor) cancels all work, waits for
// it (so the publishing lock is released), clears the password and removes the
// staged folder. A session still open when the application quits closes itself
// before the application winds down, so no curl outlives it.
class PublishSession : public QObject
{
    Q_OBJECT

public:
    PublishSession(Website site, PublishStaging::Exporter exporter = PublishStaging::rendererExport(),
                   CurlProgram program = CurlProgram(), QObject* parent = nullptr);
    ~PublishSession() override;

    const Website& site() const { return m_site; }
    const PublishState& state() const { return m_state; }

    // The sheet's controls bound to state.
    void setUploadAll(bool on);
    void setBackupBeforeUpload(bool on);
    void setPassword(const QString& password);
    void setSelectedBackupID(const std::optional<QUuid>& id);
    void setStatus(const QString& status);
    void setBackups(const QList<PublishBackup>& backups);

    // Stages the website again; preparationEnded() follows.
    void prepare();
    // Starts an upload run of state().selectedFiles(); runEnded() follows when it started.
    void publish();
    // Checks and copies the selected backup for a restore; restoreReviewEnded() follows when it started.
    void reviewRestore();
    // Reads the destination's backups again, as after the backup manager has
    // closed: a choice that is no longer listed is dropped; a failure keeps the
    // list and says why in the status.
    void reloadBackups();
    // The sheet's "Cancel Upload".
    void cancelUpload();
    void close();

Q_SIGNALS:
    void stateChanged();
    void preparationEnded();
    void runEnded();
    void restoreReviewEnded();

private:
    struct Job;

    using Outcome = std::function<void()>;
    // Runs the work on a thread of its own; the work's result is a step for the
    // main thread. Returns the job's number.
    quint64 start(std::function<Outcome(const CancellationToken&)> work,
                  std::function<void(const std::exception_ptr&)> failed);
    void post(std::function<void()> step);
    void finish(quint64 job);
    void changed();

    void refreshBackups();
    void watchBackups();
    void dropUnlistedBackupChoice();
    void loadSummary();
    void removeFolder();
    void showProgress(const PublishRunProgress::Latest& latest);
    void endRun(const PublishUpload::Result& result, bool restoring, qint64 count);
    void failRun(const std::exception_ptr& failure);

    Website m_site;
    PublishStaging::Exporter m_exporter;
    CurlProgram m_program;
    PublishState m_state;
    // "Force Upload All Files" as the user left it before a restore review turned it on.
    bool m_uploadAllBeforeRestore = false;
    // The destination's backup folder: another window may add or trash backups.
    QFileSystemWatcher* m_backupWatcher = nullptr;
    std::map<quint64, std::unique_ptr<Job>> m_jobs;
    quint64 m_nextJob = 1;
    quint64 m_task = 0;
    bool m_closed = false;
};

} // namespace tovalen
