#pragma once

#include "editor/PublishingTools.h"
#include "model/PublishingConnection.h"
#include "publish/BackupManager.h"

#include <QDialog>
#include <QPointer>

class QLabel;
class QListWidget;
class QMessageBox;
class QPushButton;
class QScrollArea;

namespace tovalen {

// The sheet over the publish sheet that lists a destination's local backups with
// their sizes, shows one (or the destination's backup folder) in the file manager
// and moves a chosen one to the trash after asking. It reads the list each time it
// is shown and after each removal; nothing else changes it.
class BackupManagerSheet : public QDialog
{
    Q_OBJECT
public:
    BackupManagerSheet(const PublishingConnection& connection, const PublishingTools& tools,
                       QWidget* parent = nullptr);

    const BackupManager& manager() const { return m_manager; }
    QLabel* captionLabel() const { return m_caption; }
    QListWidget* backupList() const { return m_list; }
    QLabel* emptyNotice() const { return m_emptyNotice; }
    QLabel* errorLabel() const { return m_error; }
    QPushButton* showButton() const { return m_show; }
    QPushButton* trashButton() const { return m_trash; }
    QPushButton* doneButton() const { return m_done; }
    // The question before a backup goes to the trash, while it is open.
    QMessageBox* trashAlert() const;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    static BackupManager::Desktop desktopOf(const PublishingTools& tools);
    QWidget* makeButtonRow();
    QWidget* makeRow(const PublishBackup& backup);
    void refresh();
    void updateList();
    void updateFromManager();
    void selectionChanged();
    void askToTrash();

    BackupManager m_manager;
    QLabel* m_caption = nullptr;
    QListWidget* m_list = nullptr;
    QLabel* m_emptyNotice = nullptr;
    QLabel* m_error = nullptr;
    QPushButton* m_show = nullptr;
    QPushButton* m_trash = nullptr;
    QPushButton* m_done = nullptr;
    QScrollArea* m_scroll = nullptr;
    QPointer<QMessageBox> m_alert;
};

} // namespace tovalen
