/*
 * Carries one publish from taking the lock to saving the summary. run() loads the history, makes
 * the backup if asked, and passes the same history map through upload() for each file; that map,
 * as last saved, goes into the result. An exception from the backup or a transfer ends the run
 * there, so later files are not reached and no summary is written. An Error while saving the
 * summary becomes a notice instead.
 */
#include "publish/PublishUpload.h"

#include "common/FileError.h"
#include "publish/FTPConnectionTest.h"
#include "publish/PublishBackups.h"
#include "publish/PublishError.h"
#include "publish/PublishHistory.h"
#include "publish/TransferConfiguration.h"

#include <QSet>

namespace tovalen {

namespace {

bool uploadsEveryPreparedFile(const PublishUpload::Inputs& inputs)
{
    // Only paths count: prepared a and b with just a in the upload list gives false, while extra
    // uploads do not matter.
    QSet<QString> uploaded;
    for (const PublishFile& file : inputs.uploadList)
        uploaded.insert(file.path);
    for (const QString& path : inputs.preparedPaths) {
        if (!uploaded.contains(path))
            return false;
    }
    return true;
}

// A history that cannot be read is replaced by a run that uploads every file, which
// makes a new and true one; any other run stops with the way out in its text.
PublishHistoryMap startingHistory(const PublishUpload::Inputs& inputs)
{
    try {
        return PublishHistory::load(inputs.connection);
    } catch (const PublishError& error) {
        if (error.code() == PublishError::UnreadableHistory && uploadsEveryPreparedFile(inputs))
            return {};
        throw;
    }
}

void backUp(const PublishUpload::Inputs& inputs, const PublishHistoryMap& history,
            const PublishUpload::Report& report, const CancellationToken& cancellation)
{
    // The union also covers files published earlier but no longer staged. Prepared a and b with b
    // and c in the history backs up a, b and c, each once and in no fixed order.
    QSet<QString> paths(inputs.preparedPaths.begin(), inputs.preparedPaths.end());
    for (auto entry = history.constBegin(); entry != history.constEnd(); ++entry)
        paths.insert(entry.key());
    PublishBackups::capture(inputs.connection, inputs.password, QStringList(paths.begin(), paths.end()),
                            report.status, cancellation, inputs.program);
}

void upload(const PublishUpload::Inputs& inputs, const PublishFile& file, PublishHistoryMap& history,
            const CancellationToken& cancellation)
{
    // Built before the history is touched, so a file name that cannot be used leaves its entry as
    // it was.
    const std::optional<QString> config =
        uploadConfiguration(inputs.connection, inputs.password, inputs.folder + u'/' + file.path, file.path);
    if (!config)
        throw FileError::readInvalidFileName();
    // No entry while the transfer runs: a break leaves no claim that the remote file is current.
    history.remove(file.path);
    // Removing the entry in memory alone would not outlast a crash; this puts the gap on disk
    // before the transfer starts.
    PublishHistory::save(history, inputs.connection);
    FTPConnectionTest::execute(*config, inputs.connection, inputs.password, cancellation, inputs.program);
    // Reached only when the transfer returned without throwing. Saving per file means a break in
    // file 4 of 5 keeps files 1 to 3 recorded.
    history.insert(file.path, file.digest);
    PublishHistory::save(history, inputs.connection);
}

QString savedSummaryNotice(const PublishUpload::Inputs& inputs, const PublishSummary& summary)
{
    try {
        summary.save(PublishHistory::summaryURL(inputs.connection));
        return QString();
    } catch (const Error& error) {
        return QStringLiteral("The publish succeeded, but its summary could not be saved: ") + error.text();
    }
}

} // namespace

PublishUpload::Result PublishUpload::run(const Inputs& inputs, const Report& report,
                                         const CancellationToken& cancellation)
{
    // Taken before the history is loaded: the map is written back whole around every file, so a
    // parallel run would have its entries overwritten.
    PublishLock lock = PublishHistory::lock(inputs.connection);
    PublishHistoryMap history = startingHistory(inputs);
    if (inputs.backupBeforeUpload)
        backUp(inputs, history, report, cancellation);
    // A cancel during the backup stops here, before startedUploading tells the caller that remote
    // files may change.
    cancellation.throwIfCancelled();
    if (report.startedUploading)
        report.startedUploading();

    const qint64 count = inputs.uploadList.size();
    for (qint64 index = 0; index < count; ++index) {
        const PublishFile& file = inputs.uploadList[index];
        cancellation.throwIfCancelled();
        if (report.status)
            report.status(progressText(index + 1, count, file.path));
        upload(inputs, file, history, cancellation);
        if (report.completed)
            report.completed(index + 1);
    }

    const PublishSummary summary =
        PublishSummary::make(inputs.connection, inputs.uploadList, QDateTime::currentDateTimeUtc());
    const QString notice = savedSummaryNotice(inputs, summary);
    // Released after the summary is saved, so that file too is written under the lock.
    lock.release();
    return Result{history, summary, notice};
}

QString PublishUpload::progressText(qint64 number, qint64 count, const QString& path)
{
    return QStringLiteral("Uploading ") + QString::number(number) + QStringLiteral(" of ") +
           QString::number(count) + QStringLiteral(": ") + path;
}

} // namespace tovalen
