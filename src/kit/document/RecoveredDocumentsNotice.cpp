/*
 * Words the alert about recovered documents from their paths, with one text for a single document
 * and another for several; an empty list gives none.
 */
#include "document/RecoveredDocumentsNotice.h"

#include <QDir>
#include <QFileInfo>

namespace tovalen {

std::optional<RecoveredDocumentsNotice> RecoveredDocumentsNotice::of(const QStringList& recovered)
{
    if (recovered.isEmpty())
        return std::nullopt;
    QStringList names;
    for (const QString& path : recovered)
        names.append(u'“' + QFileInfo(path).fileName() + u'”');
    // The text speaks of one folder for the whole list, that of the first path, so the paths are
    // expected to share it.
    const QString folder = QDir::toNativeSeparators(QFileInfo(recovered.first()).path());
    if (recovered.size() == 1)
        return RecoveredDocumentsNotice{
            QStringLiteral("A document that an interrupted save had left hidden was recovered as %1.")
                .arg(names.first()),
            QStringLiteral("Another item has taken its name since, so it is kept under this name in the "
                           "folder “%1”. Open it to see whether it holds work you want to keep.")
                .arg(folder)};
    // The folder and the names go in through one arg() call, which fills both markers at once: a
    // “%2” in the folder's path is not replaced by the names.
    return RecoveredDocumentsNotice{
        QStringLiteral("%1 documents that interrupted saves had left hidden were recovered.")
            .arg(recovered.size()),
        QStringLiteral("Other items have taken their names since, so they are kept in the folder “%1” as %2. "
                       "Open them to see whether they hold work you want to keep.")
            .arg(folder, names.join(QStringLiteral(", ")))};
}

} // namespace tovalen
