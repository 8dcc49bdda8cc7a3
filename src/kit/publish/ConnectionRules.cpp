#include "publish/ConnectionRules.h"

#include "common/Sha256.h"
#include "common/TextCharacters.h"

namespace tovalen {

namespace {

const QString hostCharacters =
    QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.-");

bool consistsOf(const QString& text, const QString& allowed)
{
    for (const QChar c : text) {
        if (!allowed.contains(c))
            return false;
    }
    return true;
}

bool isAcceptableName(const QString& text, const QString& allowed)
{
    return !text.isEmpty() && !text.startsWith(u'-') && consistsOf(text, allowed);
}

bool isSupportedProtocol(const QString& protocol)
{
    return protocol == u"sftp" || protocol == u"ftp" || protocol == u"ftps" || protocol == u"ftps-implicit";
}

QString trimmedPublicAddress(const PublishingConnection& connection)
{
    return trimmedWhiteSpace(connection.publicWebsiteURL.value_or(QString()));
}

} // namespace

QString effectiveProtocol(const PublishingConnection& connection)
{
    return connection.protocolName.value_or(QStringLiteral("sftp"));
}

bool usesFTPTransport(const PublishingConnection& connection)
{
    const QString protocol = effectiveProtocol(connection);
    return protocol == u"ftp" || protocol == u"ftps" || protocol == u"ftps-implicit";
}

bool isFTPS(const PublishingConnection& connection)
{
    const QString protocol = effectiveProtocol(connection);
    return protocol == u"ftps" || protocol == u"ftps-implicit";
}

std::optional<QString> validationMessage(const PublishingConnection& connection)
{
    if (!isSupportedProtocol(effectiveProtocol(connection)))
        return QStringLiteral("Choose a supported connection type.");
    if (!isAcceptableName(connection.host, hostCharacters))
        return QStringLiteral("Enter a hostname or IPv4 address without a URL prefix.");
    if (connection.port < 1 || connection.port > 65535)
        return QStringLiteral("Port must be between 1 and 65535.");
    if (!isAcceptableName(connection.username, hostCharacters + QStringLiteral("_@+")))
        return QStringLiteral("Enter a valid username.");
    if (connection.remoteFolder.isEmpty() || hasControlCharacter(connection.remoteFolder))
        return QStringLiteral("Enter a remote folder without line breaks.");
    return std::nullopt;
}

std::optional<QUrl> publishedURL(const PublishingConnection& connection)
{
    const QString text = trimmedPublicAddress(connection);
    if (text.isEmpty() || hasWhiteSpaceOrControlCharacter(text))
        return std::nullopt;
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if (scheme != u"http" && scheme != u"https")
        return std::nullopt;
    if (url.host().isEmpty())
        return std::nullopt;
    // An "@" anywhere in the authority means a user component, even an empty one.
    if (url.authority(QUrl::FullyEncoded).contains(u'@'))
        return std::nullopt;
    return url;
}

std::optional<QString> publicURLValidationMessage(const PublishingConnection& connection)
{
    if (trimmedPublicAddress(connection).isEmpty() || publishedURL(connection))
        return std::nullopt;
    return QStringLiteral(
        "Enter a public website address beginning with https:// or http://, without login credentials.");
}

QString credentialAccount(const PublishingConnection& connection)
{
    const QString prefix = usesFTPTransport(connection) ? effectiveProtocol(connection) + u':' : QString();
    return prefix + connection.username + u'@' + connection.host.toLower() + u':' +
           QString::number(connection.port);
}

QString publishDestinationID(const PublishingConnection& connection)
{
    const QString identity = effectiveProtocol(connection) + u'|' + connection.host.toLower() + u'|' +
                             QString::number(connection.port) + u'|' + connection.username + u'|' +
                             connection.remoteFolder;
    return sha256Hex(identity.toUtf8());
}

QString testCommands(const PublishingConnection& connection)
{
    return QStringLiteral("cd ") + quotedValue(connection.remoteFolder) + QStringLiteral("\npwd\nbye\n");
}

QString quotedValue(const QString& value)
{
    QString escaped = value;
    escaped.replace(u'\\', QStringLiteral("\\\\"));
    escaped.replace(u'"', QStringLiteral("\\\""));
    return u'"' + escaped + u'"';
}

} // namespace tovalen
