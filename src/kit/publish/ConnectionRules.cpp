/*
 * Judges the fields of a stored publishing connection and derives names, addresses and command
 * text from them. validationMessage finds the first broken rule, and validationProblem calls it
 * and walks the same chain again to say what in that field breaks it. publishRefusal adds the
 * demand for an FTP protocol on top. The functions that build the account name, the destination
 * hash and the sftp batch check nothing themselves, so they rely on a connection that has already
 * passed validationMessage. No state is kept between calls.
 */
#include "publish/ConnectionRules.h"

#include "common/Sha256.h"
#include "common/TextCharacters.h"

namespace tovalen {

namespace {

// Letters, digits, dot and hyphen. Without a colon or slash, a pasted URL fails, and so does an
// IPv6 address.
const QString hostCharacters =
    QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.-");

// True for an empty text, which is why isAcceptableName tests for emptiness separately.
bool consistsOf(const QString& text, const QString& allowed)
{
    for (const QChar c : text) {
        if (!allowed.contains(c))
            return false;
    }
    return true;
}

// A leading hyphen is refused although the hyphen itself is allowed: a program given such a value
// as an argument could read it as an option. nameFault tests the same three rules in the same
// order and has to change along with this.
bool isAcceptableName(const QString& text, const QString& allowed)
{
    return !text.isEmpty() && !text.startsWith(u'-') && consistsOf(text, allowed);
}

// The comparison is exact, so "FTP" in capitals is not supported.
bool isSupportedProtocol(const QString& protocol)
{
    return protocol == u"sftp" || protocol == u"ftp" || protocol == u"ftps" || protocol == u"ftps-implicit";
}

// A character of a field as the user would name it.
QString characterName(char32_t scalar)
{
    switch (scalar) {
    case U'\n':
    case U'\r':
    case 0x0085:
    case 0x2028:
    case 0x2029:
        return QStringLiteral("a line break");
    case U'\t':
        return QStringLiteral("a tab");
    case U' ':
        return QStringLiteral("a space");
    default:
        break;
    }
    // What would show as nothing between quotation marks is named by its code point, padded to
    // four digits: a no-break space gives "U+00A0", a zero-width space "U+200B".
    const QChar::Category category = QChar::category(scalar);
    if (category == QChar::Other_Control || category == QChar::Other_Format || QChar::isSpace(scalar))
        return QStringLiteral("the invisible character U+") +
               QString::number(scalar, 16).toUpper().rightJustified(4, u'0');
    return u'\u201C' + QString::fromUcs4(&scalar, 1) + u'\u201D';
}

// What keeps `text`, the value of the field `field`, from being an acceptable name.
QString nameFault(const QString& field, const QString& text, const QString& allowed)
{
    if (text.isEmpty())
        return field + QStringLiteral(" is empty.");
    if (text.startsWith(u'-'))
        return field + QStringLiteral(" begins with \u201C-\u201D.");
    // Goes by whole code points, so a character outside the 16-bit range is named as one character
    // and not as two surrogate halves. The range test has to come first, because a QChar holds
    // just 16 bits.
    for (const char32_t scalar : text.toUcs4()) {
        if (scalar > 0xFFFF || !allowed.contains(QChar(scalar)))
            return field + QStringLiteral(" contains ") + characterName(scalar) + u'.';
    }
    return {};
}

// Uses the same hasControlCharacter test as validationMessage, one code point at a time, so that
// the offending character can be named. Returns an empty text when nothing is wrong.
QString folderFault(const QString& folder)
{
    if (folder.isEmpty())
        return QStringLiteral("The remote folder is empty.");
    for (const char32_t scalar : folder.toUcs4()) {
        if (hasControlCharacter(QString::fromUcs4(&scalar, 1)))
            return QStringLiteral("The remote folder contains ") + characterName(scalar) + u'.';
    }
    return {};
}

QString trimmedPublicAddress(const PublishingConnection& connection)
{
    return trimmedWhiteSpace(connection.publicWebsiteURL.value_or(QString()));
}

} // namespace

// The default replaces a missing name, not an empty one: a stored empty text stays empty and then
// fails validation as an unsupported type.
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

// The order of the checks decides which message a connection with several faults gets. The user
// name may use the host characters plus "_", "@" and "+".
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

std::optional<QString> validationProblem(const PublishingConnection& connection)
{
    const std::optional<QString> message = validationMessage(connection);
    if (!message)
        return std::nullopt;
    // This chain must keep the order and conditions of validationMessage, or the second sentence
    // would describe a different field from the first. For the host "my_host" the result is "Enter
    // a hostname or IPv4 address without a URL prefix. The server name contains “_”."
    QString fault;
    const QString protocol = effectiveProtocol(connection);
    if (!isSupportedProtocol(protocol))
        fault = protocol.isEmpty() ? QStringLiteral("The connection type is empty.")
                                   : QStringLiteral("The connection type is \u201C") + protocol +
                                         QStringLiteral("\u201D.");
    else if (!isAcceptableName(connection.host, hostCharacters))
        fault = nameFault(QStringLiteral("The server name"), connection.host, hostCharacters);
    else if (connection.port < 1 || connection.port > 65535)
        fault = QStringLiteral("The port is ") + QString::number(connection.port) + u'.';
    else if (!isAcceptableName(connection.username, hostCharacters + QStringLiteral("_@+")))
        fault = nameFault(QStringLiteral("The username"), connection.username,
                          hostCharacters + QStringLiteral("_@+"));
    else
        fault = folderFault(connection.remoteFolder);
    return *message + u' ' + fault;
}

// The transport is looked at before the fields, so an SFTP connection, a missing one and one with
// an unknown protocol get the same closing message, whatever else is wrong with them.
std::optional<QString> publishRefusal(const std::optional<PublishingConnection>& connection)
{
    if (connection && usesFTPTransport(*connection)) {
        if (std::optional<QString> problem = validationProblem(*connection))
            return problem;
        return std::nullopt;
    }
    return QStringLiteral(
        "Configure FTP or FTPS in Publishing Setup first. SFTP uploads are not available in this step.");
}

std::optional<QUrl> publishedURL(const PublishingConnection& connection)
{
    // White space around the address is forgiven, but inside it makes the address unusable. Strict
    // parsing then keeps QUrl from repairing a malformed address.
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

// An empty address is no error, since the field is optional; publishedURL returns none for it just
// as for a bad one, hence the separate test.
std::optional<QString> publicURLValidationMessage(const PublishingConnection& connection)
{
    if (trimmedPublicAddress(connection).isEmpty() || publishedURL(connection))
        return std::nullopt;
    return QStringLiteral(
        "Enter a public website address beginning with https:// or http://, without login credentials.");
}

// SFTP accounts carry no protocol prefix: "web@fileshost:22" beside "ftp:web@fileshost:21". The
// host is lower-cased because host names ignore case, while the user name keeps its case.
// Passwords stored under one format are not found under another, so the format has to stay stable.
QString credentialAccount(const PublishingConnection& connection)
{
    const QString prefix = usesFTPTransport(connection) ? effectiveProtocol(connection) + u':' : QString();
    return prefix + connection.username + u'@' + connection.host.toLower() + u':' +
           QString::number(connection.port);
}

QString publishDestinationID(const PublishingConnection& connection)
{
    // For a valid connection a "|" can occur only in the remote folder. As that comes last, two
    // different connections cannot join into the same text. Changing any of these five values
    // gives another ID and so another history.
    const QString identity = effectiveProtocol(connection) + u'|' + connection.host.toLower() + u'|' +
                             QString::number(connection.port) + u'|' + connection.username + u'|' +
                             connection.remoteFolder;
    return sha256Hex(identity.toUtf8());
}

// Each command ends with a line feed, and quoting leaves line feeds in the folder as they are. The
// folder must therefore have passed validationMessage, or it could span several commands.
QString testCommands(const PublishingConnection& connection)
{
    return QStringLiteral("cd ") + quotedValue(connection.remoteFolder) + QStringLiteral("\npwd\nbye\n");
}

QString quotedValue(const QString& value)
{
    QString escaped = value;
    // Backslashes go first. In the other order the backslash added before a quote would itself be
    // doubled, and the quote would end the value early. For example, a"b\c becomes "a\"b\\c".
    escaped.replace(u'\\', QStringLiteral("\\\\"));
    escaped.replace(u'"', QStringLiteral("\\\""));
    return u'"' + escaped + u'"';
}

} // namespace tovalen
