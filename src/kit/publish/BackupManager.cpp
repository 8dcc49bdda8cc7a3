/*
 * Holds what a view of one destination's backups shows, and carries out its actions. The list is
 * empty until refresh() reads it; the captions and selected() work from that copy, not from the
 * disk. The selection is kept as an id and looked up again each time, so it outlives a reload
 * while its backup is still listed. refresh(), reveal() and remove() turn a caught Error into
 * m_errorMessage, so callers look there for the outcome.
 */
#include "publish/BackupManager.h"

#include "common/ByteCount.h"
#include "common/CountText.h"
#include "common/FileError.h"
#include "common/MomentText.h"
#include "common/UserTrash.h"
#include "publish/PublishBackups.h"

#include <QFileInfo>

#include <algorithm>

namespace tovalen {

namespace {

const QString backupMiddleDot = QStringLiteral(" \u00B7 ");

} // namespace

BackupManager::BackupManager(PublishingConnection connection, Desktop desktop)
    : m_connection(std::move(connection)), m_desktop(std::move(desktop))
{}

std::optional<PublishBackup> BackupManager::selected() const
{
    if (!m_selection)
        return std::nullopt;
    const auto found =
        std::find_if(m_backups.cbegin(), m_backups.cend(),
                     [this](const PublishBackup& backup) { return backup.id == *m_selection; });
    // Returns a copy, which stays valid when refresh() replaces the list.
    return found == m_backups.cend() ? std::nullopt : std::optional<PublishBackup>(*found);
}

void BackupManager::refresh()
{
    try {
        // If list() throws, the assignment does not happen, and the early return leaves the
        // selection alone as well.
        m_backups = PublishBackups::list(m_connection);
    } catch (const Error& error) {
        m_errorMessage = QStringLiteral("Could not read backups: ") + error.text();
        return;
    }
    // The selected backup may be gone from the new list, after remove() for instance; selection()
    // must not go on naming it.
    if (!selected())
        m_selection.reset();
}

void BackupManager::reveal()
{
    try {
        if (const std::optional<PublishBackup> backup = selected()) {
            const QString folder = folderOf(*backup);
            // Calling an empty std::function would throw, so an unset callback is tested first and
            // reported like a refusal by the desktop.
            if (!m_desktop.revealItem || !m_desktop.revealItem(folder))
                m_errorMessage = QStringLiteral("The backup folder could not be opened in the file manager.");
            // Without this return the destination's root folder would be opened too.
            return;
        }
        const QString root = PublishBackups::root(m_connection);
        if (!m_desktop.openFolder || !m_desktop.openFolder(root))
            m_errorMessage = QStringLiteral("The backup folder could not be opened in the file manager.");
    } catch (const Error& error) {
        m_errorMessage = error.text();
    }
}

void BackupManager::remove(const PublishBackup& backup)
{
    try {
        // Never a plain delete: the user can take a backup back out of the trash.
        UserTrash::moveToTrash(folderOf(backup));
    } catch (const Error& error) {
        m_errorMessage = QStringLiteral("Could not move backup to Trash: ") + error.text();
        return;
    }
    // Cleared before refresh(), not after: refresh() writes a message only when it fails, and
    // clearing later would wipe that out.
    m_errorMessage.clear();
    refresh();
}

QString BackupManager::caption() const
{
    qint64 bytes = 0;
    for (const PublishBackup& backup : m_backups)
        bytes += backup.bytes;
    return countText(m_backups.size(), QStringLiteral("backup"), QStringLiteral("backups")) +
           backupMiddleDot + byteCountText(bytes) + QStringLiteral(" of website files");
}

QString BackupManager::dateText(const PublishBackup& backup)
{
    return momentText(backup.createdAt, true);
}

QString BackupManager::fileCountText(const PublishBackup& backup)
{
    return countText(backup.fileCount, QStringLiteral("file"), QStringLiteral("files"));
}

// The count and size come from the record passed in; the folder is not measured again.
QString BackupManager::trashQuestion(const PublishBackup& backup)
{
    return QStringLiteral("The backup from ") + dateText(backup) + QStringLiteral(" contains ") +
           countText(backup.fileCount, QStringLiteral("file"), QStringLiteral("files")) +
           QStringLiteral(" (") + byteCountText(backup.bytes) +
           QStringLiteral("). Your editable project and live website will not change. Space is reclaimed "
                          "when you empty Trash.");
}

// path() cuts the last part off the text without looking at the disk. It relies on files() giving
// no trailing slash: "/b/U/files" gives "/b/U", but "/b/U/files/" would give "/b/U/files", and
// remove() would then move only the copies.
QString BackupManager::folderOf(const PublishBackup& backup) const
{
    // The copies sit in "<UUID>/files": the backup is their parent folder.
    return QFileInfo(PublishBackups::files(backup, m_connection)).path();
}

} // namespace tovalen
