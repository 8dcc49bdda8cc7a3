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
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(job.binaryData());
    if (decoder.hasError())
        throw failure(success);
    return text;
}

void PublishingKeychain::savePassword(const QString& account, const QString& password)
{
    QKeychain::WritePasswordJob job(service);
    job.setBinaryData(password.toUtf8());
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
    const bool usable = status != success && !message.trimmed().isEmpty();
    return Error(errorDomain, status, usable ? message : QStringLiteral("Keychain access failed."));
}

} // namespace tovalen
