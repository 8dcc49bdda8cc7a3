#pragma once

#include "model/PublishingConnection.h"
#include "publish/PublishBackup.h"

#include <QList>
#include <QString>
#include <QUuid>
#include <functional>
#include <optional>

namespace tovalen {

// What the backup manager sheet lists and does for one destination, without
// widgets: its backups, newest first, the selected one and the last failure. It
// reads the destination's backup folder and moves whole backups to the trash; it
// never touches the document, the publish history or the server.
class BackupManager
{
public:
    // The desktop's file manager; each answers false when the desktop could not.
    struct Desktop
    {
        std::function<bool(const QString& folder)> openFolder;
        std::function<bool(const QString& item)> revealItem;
    };

    BackupManager(PublishingConnection connection, Desktop desktop);

    const QList<PublishBackup>& backups() const { return m_backups; }
    const std::optional<QUuid>& selection() const { return m_selection; }
    void setSelection(const std::optional<QUuid>& id) { m_selection = id; }
    // The listed backup that is selected, if any.
    std::optional<PublishBackup> selected() const;
    // The last failure; empty when there is none to show.
    const QString& errorMessage() const { return m_errorMessage; }

    // Reads the list again; a failure keeps the list shown and says why.
    void refresh();
    // Selects the chosen backup's folder in the file manager, or opens the
    // destination's backup folder (made first) when none is chosen.
    void reveal();
    // Moves the backup's folder to the trash, then reads the list again.
    void remove(const PublishBackup& backup);

    // "3 backups · 1.2 MB of website files"
    QString caption() const;
    static QString dateText(const PublishBackup& backup);
    static QString fileCountText(const PublishBackup& backup);
    // The question before a backup goes to the trash.
    static QString trashQuestion(const PublishBackup& backup);

private:
    QString folderOf(const PublishBackup& backup) const;

    PublishingConnection m_connection;
    Desktop m_desktop;
    QList<PublishBackup> m_backups;
    std::optional<QUuid> m_selection;
    QString m_errorMessage;
};

} // namespace tovalen
