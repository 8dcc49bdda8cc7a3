#pragma once

#include "common/CancellationToken.h"
#include "model/PublishingConnection.h"
#include "publish/CurlProgram.h"
#include "publish/PublishFile.h"
#include "publish/PublishHistoryMap.h"
#include "publish/PublishSummary.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace tovalen {

// The background part of one upload run: under the publishing lock, an optional
// backup of the remote copies, then one curl run per file, keeping the history in
// step so that an interruption leaves exactly the unfinished and unreached files
// marked as changed. Never deletes or renames a remote file.
class PublishUpload
{
public:
    // Copied when the run starts and never read again.
    struct Inputs
    {
        PublishingConnection connection;
        QString password;
        bool backupBeforeUpload = true;
        // Every staged path, also those that will not be uploaded.
        QStringList preparedPaths;
        QList<PublishFile> uploadList;
        QString folder;
        CurlProgram program;
    };

    // Called on the uploading thread, in order.
    struct Report
    {
        std::function<void(const QString& text)> status;
        std::function<void()> startedUploading;
        std::function<void(qint64 completed)> completed;
    };

    struct Result
    {
        PublishHistoryMap history;
        PublishSummary summary;
        // Set when the summary could not be saved; the run still succeeded.
        QString notice;
    };

    // Throws PublishError (lock held, unreadable history), FileError, the runner's
    // Error, or CancelledError. The lock is released on every way out.
    static Result run(const Inputs& inputs, const Report& report, const CancellationToken& cancellation);

    // "Uploading 3 of 5: about.html".
    static QString progressText(qint64 number, qint64 count, const QString& path);
};

} // namespace tovalen
