#pragma once

#include "model/PublishingConnection.h"
#include "publish/ConnectionTestOutcome.h"
#include "publish/ConnectionTestRun.h"
#include "publish/PasswordKeyring.h"

#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace tovalen {

// The rules of the publishing setup sheet without its widgets: the form's copy of
// the connection, the typed password, the remember switch, the status line and the
// connection test. The password lives here and, on request, in the keyring; never
// in the connection. After leave() nothing is saved, written or shown any more,
// also not by a test or a keyring call that ends later.
class PublishingSetupModel : public QObject
{
    Q_OBJECT
public:
    using Save = std::function<void(const PublishingConnection& connection)>;
    using MakeTest = std::function<ConnectionTestRun::Work(const PublishingConnection& connection,
                                                           const QString& password)>;

    struct ProtocolChoice
    {
        QString title;
        QString tag;
    };

    PublishingSetupModel(PublishingConnection connection, Save save, PasswordKeyring keyring,
                         MakeTest makeTest, QObject* parent = nullptr);
    ~PublishingSetupModel() override;

    static const QList<ProtocolChoice>& protocolChoices();
    static std::optional<QString> passwordFormatMessage(const QString& password);

    const PublishingConnection& connection() const { return m_connection; }
    const QString& password() const { return m_password; }
    bool rememberPassword() const { return m_rememberPassword; }
    const QString& status() const { return m_status; }
    bool isRunning() const { return m_running; }
    bool hasLeft() const { return m_left; }
    bool keychainButtonsEnabled() const;
    QString caption() const;
    QString protocolTag() const;
    // The current or last connection test, if any.
    const ConnectionTestRun* currentTest() const { return m_test.get(); }

    void chooseProtocol(const QString& tag);
    void setHost(const QString& host);
    // Text that is not a decimal integer leaves the port as it is.
    void setPortText(const QString& text);
    void setUsername(const QString& username);
    void setRemoteFolder(const QString& folder);
    void setPublicAddress(const QString& address);
    void setPassword(const QString& password);
    void setRememberPassword(bool remember);

    // Says why the connection as stored with the website cannot be used, if it cannot:
    // a value the form may show otherwise (a line break shows as a space) has its reason.
    void explainStoredConnection();
    void persist();
    void test();
    void cancelTest();
    void answerTrust(bool trusted);
    void loadSavedPassword();
    void forgetSavedPassword();
    // The sheet is going: cancels the test, empties the password, and stops every
    // later effect.
    void leave();

    static inline const QString savedText = QStringLiteral("Settings saved with the site.");

Q_SIGNALS:
    void changed();
    void trustQuestion(const QString& question);

private:
    void testFinished(const ConnectionTestOutcome& outcome);
    void setStatus(const QString& status);
    // Runs one keyring call; false when it failed (its text is then the status) or
    // when the sheet left during it.
    bool callKeyring(const std::function<void()>& call);
    // Saves the settings, and first the password when asked; a password the keyring
    // did not keep stops the save and says why. `testOutcome`: the successful test
    // that saves, said first; empty for a plain save.
    void persistAfter(const QString& testOutcome);
    void notify() { Q_EMIT changed(); }
    template <typename Value> void assign(Value& field, const Value& value)
    {
        field = value;
        notify();
    }

    PublishingConnection m_connection;
    Save m_save;
    PasswordKeyring m_keyring;
    MakeTest m_makeTest;
    QString m_password;
    bool m_rememberPassword = false;
    QString m_status;
    bool m_running = false;
    bool m_left = false;
    std::unique_ptr<ConnectionTestRun> m_test;
};

} // namespace tovalen
