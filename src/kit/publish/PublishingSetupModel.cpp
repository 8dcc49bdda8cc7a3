/*
 * Holds the state of the connection form and decides when a save, a keyring call or a test may
 * take effect. The setters change one field and emit changed(). test() starts a run whose result
 * arrives in testFinished(), and a success goes on through persistAfter(), the path persist() uses
 * as well. Other methods can run in the middle of a keyring call, so m_left is checked again after
 * it; leave() sets that flag and nothing clears it.
 */
#include "publish/PublishingSetupModel.h"

#include "common/Error.h"
#include "publish/ConnectionRules.h"
#include "publish/PublishRunText.h"

namespace tovalen {

namespace {

// Passwords reach curl and the askpass program as one line of text.
constexpr qsizetype longestPasswordBytes = 3999;

// Any tag outside the FTP family, also an unknown one, gets 22.
qint64 usualPortOf(const QString& tag)
{
    if (tag == QLatin1String("ftp") || tag == QLatin1String("ftps"))
        return 21;
    if (tag == QLatin1String("ftps-implicit"))
        return 990;
    return 22;
}

} // namespace

PublishingSetupModel::PublishingSetupModel(PublishingConnection connection, Save save,
                                           PasswordKeyring keyring, MakeTest makeTest, QObject* parent)
    : QObject(parent), m_connection(std::move(connection)), m_save(std::move(save)),
      m_keyring(std::move(keyring)), m_makeTest(std::move(makeTest))
{}

PublishingSetupModel::~PublishingSetupModel() = default;

const QList<PublishingSetupModel::ProtocolChoice>& PublishingSetupModel::protocolChoices()
{
    static const QList<ProtocolChoice> choices = {
        {QStringLiteral("FTPS — Explicit TLS (usually port 21)"), QStringLiteral("ftps")},
        {QStringLiteral("FTPS — Implicit TLS (usually port 990)"), QStringLiteral("ftps-implicit")},
        {QStringLiteral("FTP — Unencrypted (usually port 21)"), QStringLiteral("ftp")},
        {QStringLiteral("SFTP — SSH (usually port 22)"), QStringLiteral("sftp")},
    };
    return choices;
}

std::optional<QString> PublishingSetupModel::passwordFormatMessage(const QString& password)
{
    // Measured in UTF-8 bytes, not characters: 1999 letters "é" take 3998 bytes and pass, 2000
    // take 4000 and are refused.
    if (password.toUtf8().size() > longestPasswordBytes || password.contains(QLatin1Char('\n')) ||
        password.contains(QLatin1Char('\r')))
        return QStringLiteral("This password format is not supported.");
    return std::nullopt;
}

bool PublishingSetupModel::keychainButtonsEnabled() const
{
    // Saved passwords are looked up by an account derived from the connection, so the buttons wait
    // for a valid one; they also stay off while a test runs.
    return !m_running && !validationMessage(m_connection);
}

QString PublishingSetupModel::caption() const
{
    if (effectiveProtocol(m_connection) == QLatin1String("ftp"))
        return QStringLiteral("Plain FTP sends your password and file contents without encryption. Saved "
                              "passwords remain in the system keyring. This test lists the folder without "
                              "uploading files.");
    if (isFTPS(m_connection))
        return QStringLiteral(
            "FTPS requires encryption and a valid server certificate. Passwords are saved only "
            "in the system keyring when requested. The test lists the chosen folder without "
            "uploading files.");
    return QStringLiteral(
        "Passwords are never saved in the site file. Leave blank to use an available SSH key. "
        "First connections ask you to verify the server fingerprint with your hosting "
        "provider.");
}

QString PublishingSetupModel::protocolTag() const
{
    return effectiveProtocol(m_connection);
}

void PublishingSetupModel::chooseProtocol(const QString& tag)
{
    // The port is replaced even when it was typed by hand: FTPS on 2121 switched to SFTP becomes
    // 22. The password is emptied so that it is not sent or saved under the new protocol. The
    // fields are set directly, not through assign(), so that changed() is emitted once, when all
    // of them agree.
    m_connection.protocolName = tag;
    m_connection.port = usualPortOf(tag);
    m_password.clear();
    m_rememberPassword = false;
    m_status.clear();
    notify();
}

void PublishingSetupModel::setHost(const QString& host)
{
    assign(m_connection.host, host);
}

void PublishingSetupModel::setPortText(const QString& text)
{
    // The range is not checked here: "70000" parses and is stored, and test() and persistAfter()
    // validate the connection before they use it.
    bool parsed = false;
    const qint64 port = text.toLongLong(&parsed, 10);
    if (!parsed)
        return;
    m_connection.port = port;
    notify();
}

void PublishingSetupModel::setUsername(const QString& username)
{
    assign(m_connection.username, username);
}

void PublishingSetupModel::setRemoteFolder(const QString& folder)
{
    assign(m_connection.remoteFolder, folder);
}

void PublishingSetupModel::setPublicAddress(const QString& address)
{
    // Wrapped by hand because assign() needs both arguments of one type. An emptied field is
    // stored as an empty text, not as none.
    assign(m_connection.publicWebsiteURL, std::optional<QString>(address));
}

void PublishingSetupModel::setPassword(const QString& password)
{
    assign(m_password, password);
}

void PublishingSetupModel::setRememberPassword(bool remember)
{
    assign(m_rememberPassword, remember);
}

void PublishingSetupModel::setStatus(const QString& status)
{
    assign(m_status, status);
}

bool PublishingSetupModel::callKeyring(const std::function<void()>& call)
{
    try {
        call();
    } catch (const Error& failure) {
        // After leave() the failure is dropped without a status, but the caller still gets false
        // and stops.
        if (!m_left)
            setStatus(failure.text());
        return false;
    }
    // The keyring's wait runs queued calls: the sheet may have closed meanwhile.
    return !m_left;
}

void PublishingSetupModel::explainStoredConnection()
{
    if (const std::optional<QString> problem = validationProblem(m_connection))
        setStatus(*problem);
}

void PublishingSetupModel::persist()
{
    persistAfter(QString());
}

void PublishingSetupModel::persistAfter(const QString& testOutcome)
{
    // The checks run in order and the first problem becomes the status; nothing has reached the
    // keyring or the site by then.
    if (m_left)
        return;
    if (const std::optional<QString> message = publicURLValidationMessage(m_connection))
        return setStatus(*message);
    if (const std::optional<QString> message = validationProblem(m_connection))
        return setStatus(*message);
    // With the switch on but no password typed, only the settings are saved and the keyring is not
    // touched.
    if (m_rememberPassword && !m_password.isEmpty()) {
        // Kept aside instead of shown in the handler, so that the check for a closed sheet comes
        // first after a failure as well as after a success.
        QString keyringProblem;
        try {
            m_keyring.save(credentialAccount(m_connection), m_password);
        } catch (const Error& failure) {
            keyringProblem = failure.text();
        }
        // The keyring's wait runs queued calls: the sheet may have closed meanwhile.
        if (m_left)
            return;
        if (!keyringProblem.isEmpty()) {
            // A destination asked to be kept with its password is not kept without it;
            // the switch goes off, so that the next save keeps the settings alone.
            m_rememberPassword = false;
            const QString notKept =
                QStringLiteral("The password could not be saved in the system keyring: ") +
                PublishRunText::asSentence(keyringProblem);
            m_status = testOutcome.isEmpty() ? notKept : testOutcome + u'\n' + notKept;
            return notify();
        }
    }
    m_save(m_connection);
    m_status = testOutcome.isEmpty() ? savedText : testOutcome + u' ' + savedText;
    notify();
}

void PublishingSetupModel::test()
{
    // A second start is ignored, because replacing m_test would destroy the run still being waited
    // for.
    if (m_left || m_running)
        return;
    if (const std::optional<QString> message = validationProblem(m_connection))
        return setStatus(*message);
    if (const std::optional<QString> message = passwordFormatMessage(m_password))
        return setStatus(*message);
    // Set before the start, and the signals are connected before it too, so that a run that
    // finishes at once is not missed and does not leave the flag on.
    m_running = true;
    m_status.clear();
    m_test = std::make_unique<ConnectionTestRun>(m_makeTest(m_connection, m_password));
    connect(m_test.get(), &ConnectionTestRun::finished, this, &PublishingSetupModel::testFinished);
    connect(m_test.get(), &ConnectionTestRun::trustQuestion, this, &PublishingSetupModel::trustQuestion);
    m_test->start();
    notify();
}

void PublishingSetupModel::cancelTest()
{
    // Does not clear m_running; that waits for testFinished(). The last run is kept after it ends,
    // so m_test is null only before the first test.
    if (m_test)
        m_test->cancel();
}

void PublishingSetupModel::answerTrust(bool trusted)
{
    if (m_test)
        m_test->answerTrust(trusted);
}

void PublishingSetupModel::testFinished(const ConnectionTestOutcome& outcome)
{
    if (m_left)
        return;
    switch (outcome.kind) {
    case ConnectionTestOutcome::Kind::Succeeded:
        // m_running is still true here, so a test() call that arrives during the keyring's wait is
        // refused.
        persistAfter(
            QStringLiteral("Connection successful. Login and remote-folder access verified. No files "
                           "uploaded."));
        if (m_left)
            return;
        break;
    case ConnectionTestOutcome::Kind::Canceled:
        m_status = QStringLiteral("Connection test canceled.");
        break;
    case ConnectionTestOutcome::Kind::Failed:
        m_status = outcome.errorText;
        break;
    }
    m_running = false;
    notify();
}

void PublishingSetupModel::loadSavedPassword()
{
    if (m_left)
        return;
    QString saved;
    // The answer goes into a local first, so a failed call or a closed sheet leaves the typed
    // password as it was.
    if (!callKeyring([this, &saved] { saved = m_keyring.password(credentialAccount(m_connection)); }))
        return;
    m_password = saved;
    // The switch follows the answer: when nothing is saved, the typed password is emptied and the
    // switch goes off.
    m_rememberPassword = !saved.isEmpty();
    setStatus(saved.isEmpty() ? QStringLiteral("No saved password for this server and username.")
                              : QStringLiteral("Saved password loaded."));
}

void PublishingSetupModel::forgetSavedPassword()
{
    if (m_left)
        return;
    if (!callKeyring([this] { m_keyring.remove(credentialAccount(m_connection)); }))
        return;
    // Reached only once the keyring has removed the item; after a failure the typed password and
    // the switch stay.
    m_password.clear();
    m_rememberPassword = false;
    setStatus(QStringLiteral("Saved password removed."));
}

void PublishingSetupModel::leave()
{
    if (m_left)
        return;
    // Set before the cancel, so that a result the cancel brings about is already ignored by
    // testFinished().
    m_left = true;
    cancelTest();
    m_password.clear();
    m_rememberPassword = false;
}

} // namespace tovalen
