#pragma once

#include "editor/PublishingTools.h"
#include "model/Website.h"
#include "publish/PublishBackup.h"
#include "publish/PublishFile.h"
#include "publish/PublishHistoryMap.h"
#include "publishing/MiddleElidedLabel.h"
#include "render/SiteIssue.h"

#include <QDialog>
#include <QList>
#include <QPair>
#include <QPointer>
#include <functional>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMessageBox;
class QProgressBar;
class QScrollArea;
class QPushButton;
class QTreeView;
class QWidget;

namespace tovalen {

class BackupManagerSheet;
class PublishFileListModel;

class PublishSession;

// The sheet that publishes the website, or restores a local backup, to the stored
// destination. It works on its own copy of the website through one PublishSession,
// whose preparation starts when the sheet is first shown. Every way out (Close,
// Esc, the window closing) disconnects the view and closes the session exactly once,
// which cancels its work, waits for it, clears the password and removes the staged
// folder. While busy, Esc and the title-bar close do nothing.
// The sheet checks nothing itself: the site check's findings of its website are given
// to it by whoever checks (the window's one check, on a worker), once they are known.
// Until then the check line is blank, and "Publish Now" and "Review Issues…" wait for them.
class PublishSheet : public QDialog
{
    Q_OBJECT
public:
    PublishSheet(Website site, std::function<void(const SiteIssue& issue)> openIssue,
                 std::function<void()> close, const PublishingTools& tools, QWidget* parent = nullptr);
    ~PublishSheet() override;

    PublishSession& session() const { return *m_session; }
    MiddleElidedLabel* destinationLabel() const { return m_destination; }
    // The destination of the last successful publish, which alone may be cut short.
    MiddleElidedLabel* lastPublishDestination() const { return m_lastPublishDestination; }
    QFrame* lastPublishPanel() const { return m_lastPublishPanel; }
    QLabel* checkLabel() const { return m_checkLabel; }
    // The symbol before the site-check line: a check mark, or a warning with findings.
    QLabel* checkSymbol() const { return m_checkSymbol; }
    QCheckBox* backupSwitch() const { return m_backupBeforeUpload; }
    QPushButton* manageBackupsButton() const { return m_manageBackups; }
    // The backup manager opened over this sheet, if any.
    BackupManagerSheet* backupManagerSheet() const;
    QComboBox* backupPicker() const { return m_backupPicker; }
    QPushButton* reviewRestoreButton() const { return m_reviewRestore; }
    QPushButton* returnButton() const { return m_returnToSite; }
    QCheckBox* uploadAllSwitch() const { return m_uploadAll; }
    QLabel* selectionLabel() const { return m_selection; }
    QTreeView* fileList() const { return m_fileList; }
    QLineEdit* passwordField() const { return m_password; }
    QPushButton* loadPasswordButton() const { return m_loadPassword; }
    QPushButton* openPublishedButton() const { return m_openPublished; }
    QProgressBar* preparingIndicator() const { return m_preparingIndicator; }
    QProgressBar* uploadProgress() const { return m_uploadProgress; }
    QLabel* statusLabel() const { return m_status; }
    QPushButton* cancelUploadButton() const { return m_cancelUpload; }
    QPushButton* closeButton() const { return m_close; }
    QPushButton* publishButton() const { return m_publish; }
    QMessageBox* confirmationAlert() const;
    QPushButton* reviewIssuesButton() const { return m_reviewIssues; }
    // The site-check sheet opened over this one, if any.
    QDialog* siteCheckSheet() const;
    // How often the session has been closed by this sheet: once, after it has left.
    int sessionCloses() const { return m_sessionCloses; }

    // The findings of the sheet's website, checked elsewhere.
    void showFindings(const QList<SiteIssue>& findings);
    const std::optional<QList<SiteIssue>>& findings() const { return m_findings; }

    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QWidget* makeLastPublishPanel();
    QWidget* makeBackupRows();
    QWidget* makeRestoreRows();
    QWidget* makeUploadAllRow();
    QWidget* makePasswordRow();
    QWidget* makeButtonRow();
    void connectControls();
    void updateFromSession();
    void updateLastPublish();
    void updateCheckRow();
    void updateBackupPicker();
    bool updateSelection();
    void updateFileList();
    void publishNow();
    void publishWithFindings();
    void confirmFindings(qsizetype findings);
    void showSiteCheck();
    void siteCheckClosed();
    void showBackupManager();
    void loadSavedPassword();
    void leave();

    Website m_site;
    std::function<void(const SiteIssue&)> m_openIssue;
    std::function<void()> m_closeCallback;
    // A finding chosen in the site-check sheet, handed to the editor once that sheet has closed.
    std::optional<SiteIssue> m_issueToOpen;
    std::optional<QList<SiteIssue>> m_findings;
    // "Publish Now" or "Review Issues…" chosen before the findings were known.
    bool m_publishWhenChecked = false;
    bool m_reviewWhenChecked = false;
    PublishingTools m_tools;
    PublishSession* m_session = nullptr;
    bool m_prepared = false;
    bool m_left = false;
    int m_sessionCloses = 0;
    // The files a publish would upload, and what they were worked out from: made again
    // only when the staged files, the history or "Force Upload All Files" changed, so
    // that a key, a click or an uploaded file costs the same however many files there are.
    QList<PublishFile> m_selected;
    QString m_selectionText;
    QList<PublishFile> m_selectedFrom;
    PublishHistoryMap m_selectedSince;
    bool m_selectedAll = false;
    bool m_selectionMade = false;
    QList<PublishBackup> m_pickedBackups;

    MiddleElidedLabel* m_destination = nullptr;
    MiddleElidedLabel* m_lastPublishDestination = nullptr;
    QLabel* m_lastPublishCounts = nullptr;
    QScrollArea* m_scroll = nullptr;
    QFrame* m_lastPublishPanel = nullptr;
    QLabel* m_lastPublishLines = nullptr;
    QLabel* m_checkLabel = nullptr;
    QLabel* m_checkSymbol = nullptr;
    QString m_checkSymbolName;
    QWidget* m_checkRow = nullptr;
    QPushButton* m_reviewIssues = nullptr;
    QPointer<QDialog> m_siteCheck;
    QWidget* m_backupRow = nullptr;
    QCheckBox* m_backupBeforeUpload = nullptr;
    QPushButton* m_manageBackups = nullptr;
    QPointer<BackupManagerSheet> m_backupManager;
    QWidget* m_pickerRow = nullptr;
    QComboBox* m_backupPicker = nullptr;
    QPushButton* m_reviewRestore = nullptr;
    QWidget* m_restoreRows = nullptr;
    QPushButton* m_returnToSite = nullptr;
    QLabel* m_checkRestoreNote = nullptr;
    QCheckBox* m_uploadAll = nullptr;
    QLabel* m_uploadAllNote = nullptr;
    QLabel* m_selection = nullptr;
    QTreeView* m_fileList = nullptr;
    PublishFileListModel* m_fileModel = nullptr;
    QWidget* m_passwordRow = nullptr;
    QLineEdit* m_password = nullptr;
    QPushButton* m_loadPassword = nullptr;
    QPushButton* m_openPublished = nullptr;
    QProgressBar* m_preparingIndicator = nullptr;
    QProgressBar* m_uploadProgress = nullptr;
    QLabel* m_status = nullptr;
    QPushButton* m_cancelUpload = nullptr;
    QPushButton* m_close = nullptr;
    QPushButton* m_publish = nullptr;
    QPointer<QMessageBox> m_confirmation;
};

} // namespace tovalen
