#pragma once

#include "common/CancellationToken.h"
#include "publish/PublishFile.h"
#include "publish/PublishHistoryMap.h"

#include <QList>
#include <QString>

// Lists, hashes and orders the files of a folder, and picks those that differ from a
// destination's publish history. Uploads, backups and restores all list folders here.
namespace tovalen::PublishPlan {

// Every regular file below the folder with its size and SHA-256, in upload order:
// non-page files first, then the ".html" files, each group by the Unicode scalar
// values of the NFC path. Blocking; checks for cancellation before every item.
// Throws FileError (fileReadNoPermission for any symbolic link below the folder,
// fileReadUnknown when the folder cannot be walked, fileReadInvalidFileName for a
// name that is not valid UTF-8, the read error of a file) or
// CancelledError. Never returns part of a listing.
QList<PublishFile> files(const QString& folder, const CancellationToken& cancellation = CancellationToken());

// The files, in their order, whose path has no entry in the history or another digest.
QList<PublishFile> changed(const QList<PublishFile>& files, const PublishHistoryMap& history);

// Whether a comes before b in upload order.
bool isBefore(const QString& a, const QString& b);

} // namespace tovalen::PublishPlan
