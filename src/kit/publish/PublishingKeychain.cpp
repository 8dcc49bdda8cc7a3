#include "publish/PublishingKeychain.h"

#include <QEventLoop>
#include <QStringDecoder>
#include <qt6keychain/keychain.h>

namespace tovalen {

namespace {

// Runs a keyring job to its end on the calling thread.
void runToEnd(QKeychain::Job& job, const QString& account)
{
    job.setAutoDelete(false);
    // Without a keyring the job must fail instead of writing the password to a file.
    job.setInsecureFallback(false);
    job.setKey(account);
    QEventLoop loop;
    bool finished = false;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    job.start();
    if (!finished)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
}

Error failureOf(const QKeychain::Job& job)
{
    return PublishingKeychain::failure(int(job.error()), job.errorString());
}

} // namespace

QString PublishingKeychain::password(const QString& account)
{
    QKeychain::ReadPasswordJob job(service);
    runToEnd(job, account);
    if (job.error() == QKeychain::EntryNotFound)
        return QString();
    if (job.error() != QKeychain::NoError)
        throw failureOf(job);
    // The keyring answers with the bytes of an item written as text, or the
    // decoded bytes of one written as Base64 by earlier versions.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(job.binaryData());
    if (decoder.hasError())
        throw failure(success);
    return text;
}

void PublishingKeychain::savePassword(const QString& account, const QString& password)
{
    // Earlier versions stored the password as Base64 in an item of another type,
    // which a new item would not replace: both go before the text is written.
    removePassword(account);
    QKeychain::WritePasswordJob job(service);
    // The text itself, so that other keyring tools show and copy the password.
    job.setTextData(password);
    runToEnd(job, account);
    if (job.error() != QKeychain::NoError)
        throw failureOf(job);
}

void PublishingKeychain::removePassword(const QString& account)
{
    QKeychain::DeletePasswordJob job(service);
    runToEnd(job, account);
    if (job.error() != QKeychain::NoError && job.error() != QKeychain::EntryNotFound)
        throw failureOf(job);
}

Error PublishingKeychain::failure(int status, const QString& message)
{
    return Error(errorDomain, status, failureText(status, message));
}

QString PublishingKeychain::failureText(int status, const QString& message)
{
    // The keyring library passes on D-Bus's and GLib's own words, such as
    // "Failed to execute child process “dbus-launch”": they tell a user nothing
    // about what to do. Its status says more.
    switch (status) {
    case QKeychain::CouldNotDeleteEntry:
        return QStringLiteral("The system keyring could not remove the saved password.");
    case QKeychain::AccessDeniedByUser:
        return QStringLiteral("Access to the system keyring was refused.");
    case QKeychain::AccessDenied:
        return QStringLiteral("The system keyring is locked or refused access.");
    case QKeychain::NoBackendAvailable:
        return QStringLiteral("No system keyring is available on this computer.");
    case QKeychain::NotImplemented:
        return QStringLiteral("The system keyring cannot do this.");
    default:
        break;
    }
    const QString trimmed = message.trimmed();
    if (status == success || trimmed.isEmpty())
        return QStringLiteral("Keychain access failed.");
    // What D-Bus and GLib say when there is no session bus or no Secret Service on it.
    static const QStringList noService{QStringLiteral("dbus"), QStringLiteral("secret service"),
                                       QStringLiteral("org.freedesktop.secrets"), QStringLiteral("autolaunch"),
                                       QStringLiteral("ServiceUnknown"), QStringLiteral("Could not connect")};
    for (const QString& sign : noService)
        if (trimmed.contains(sign, Qt::CaseInsensitive))
            return QStringLiteral("No system keyring is running on this computer.");
    return QStringLiteral("The system keyring reported an error: ") + trimmed;
}

} // namespace tovalen
