#pragma once

#include "editor/PublishingTools.h"
#include "model/PublishingConnection.h"

#include <QDialog>
#include <QPointer>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMessageBox;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QWidget;

namespace tovalen {

class PublishingSetupModel;

// The sheet in which the user edits the website's publishing destination, tests the
// login and keeps the password in the keyring. It edits its own copy; the website
// changes only through `save`. While a test runs only "Cancel Test" acts: Esc and
// the title-bar close do nothing. Hiding the sheet cancels the test, answers an open
// trust question with "no" and forgets the password.
class PublishingSetupSheet : public QDialog
{
    Q_OBJECT
public:
    PublishingSetupSheet(const PublishingConnection& connection,
                         std::function<void(const PublishingConnection&)> save, std::function<void()> close,
                         const PublishingTools& tools, QWidget* parent = nullptr);
    ~PublishingSetupSheet() override;

    PublishingSetupModel& model() const { return *m_model; }
    QComboBox* protocolPicker() const { return m_protocol; }
    QLineEdit* hostField() const { return m_host; }
    QLineEdit* portField() const { return m_port; }
    QLineEdit* usernameField() const { return m_username; }
    QLineEdit* remoteFolderField() const { return m_remoteFolder; }
    QLineEdit* publicAddressField() const { return m_publicAddress; }
    QLineEdit* passwordField() const { return m_password; }
    QCheckBox* rememberSwitch() const { return m_remember; }
    QPushButton* loadButton() const { return m_load; }
    QPushButton* forgetButton() const { return m_forget; }
    QPushButton* cancelTestButton() const { return m_cancelTest; }
    QPushButton* closeButton() const { return m_close; }
    QPushButton* saveButton() const { return m_save; }
    QPushButton* testButton() const { return m_test; }
    QLabel* captionLabel() const { return m_caption; }
    QLabel* statusLabel() const { return m_status; }
    QWidget* progressRow() const { return m_progress; }
    // The open "Trust this SFTP server?" alert, if any.
    QMessageBox* trustAlert() const;

    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QWidget* makeForm();
    QWidget* makeKeychainRow();
    QWidget* makeProgressRow();
    QWidget* makeButtonRow();
    void connectFields();
    void updateFromModel();
    void askTrust(const QString& question);

    PublishingSetupModel* m_model = nullptr;
    std::function<void()> m_closeCallback;
    QWidget* m_form = nullptr;
    QComboBox* m_protocol = nullptr;
    QLineEdit* m_host = nullptr;
    QLineEdit* m_port = nullptr;
    QLineEdit* m_username = nullptr;
    QLineEdit* m_remoteFolder = nullptr;
    QLineEdit* m_publicAddress = nullptr;
    QLineEdit* m_password = nullptr;
    QCheckBox* m_remember = nullptr;
    QPushButton* m_load = nullptr;
    QPushButton* m_forget = nullptr;
    QLabel* m_caption = nullptr;
    QWidget* m_progress = nullptr;
    QLabel* m_status = nullptr;
    QScrollArea* m_scroll = nullptr;
    QPushButton* m_cancelTest = nullptr;
    QPushButton* m_close = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_test = nullptr;
    QPointer<QMessageBox> m_trustAlert;
};

} // namespace tovalen
