#pragma once

#include "publish/PublishBackup.h"
#include "publish/PublishFile.h"
#include "publish/PublishHistoryMap.h"
#include "publish/PublishPlan.h"
#include "publish/PublishSummary.h"

#include <QList>
#include <QString>
#include <QUuid>
#include <optional>

namespace tovalen {

// What the publish sheet shows, as the publish work leaves it. Changed only on the
// main thread.
struct PublishState
{
    // The staged website, or a restore copy; none while nothing can be published.
    std::optional<QString> folder;
    QList<PublishFile> files;
    PublishHistoryMap previous;
    std::optional<PublishSummary> lastPublish;
    QString summaryNotice = QStringLiteral("No successful publish recorded on this computer yet.");
    bool uploadAll = false;
    bool backupBeforeUpload = true;
    QList<PublishBackup> backups;
    std::optional<QUuid> selectedBackupID;
    bool restoring = false;
    bool startedUploading = false;
    QString password;
    bool preparing = true;
    bool uploading = false;
    bool canceling = false;
    qint64 completed = 0;
    QString status = QStringLiteral("Preparing optimized website\u2026");

    // What a run uploads: every file, or those that differ from the history.
    QList<PublishFile> selectedFiles() const
    {
        return uploadAll ? files : PublishPlan::changed(files, previous);
    }

    bool isBusy() const { return preparing || uploading; }
};

} // namespace tovalen
