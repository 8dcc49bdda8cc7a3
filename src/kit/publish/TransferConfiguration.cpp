#include "publish/TransferConfiguration.h"

#include "common/FileError.h"
#include "common/TextCharacters.h"
#include "publish/ConnectionRules.h"

#include <QStringDecoder>
#include <QStringList>

namespace tovalen {

namespace {

// Lines shared by every text after the login; 138 bytes.
const QString fixedTestLines = QStringLiteral("ftp-pasv\n"
                                              "ftp-skip-pasv-ip\n"
                                              "list-only\n"
                                              "globoff\n"
                                              "silent\n"
                                              "show-error\n"
                                              "connect-timeout = 15\n"
                                              "max-time = 45\n"
                                              "output = \"/dev/null\"\n"
                                              "proto = \"=ftp,ftps\"\n");

// curl would otherwise remove "." and ".." segments from the address before it sends
// its commands: for "../escape" it would change into "escape" inside the login
// folder, and for "a/../b" into "b", and report success; each segment goes to the
// server as the user wrote it. Kept by every text built from the test text.
const QString literalPathLine = QStringLiteral("path-as-is\n");

// A path as RFC 3986 allows it, except that ";" is encoded too: curl reads
// ";type=" at the end of an FTP address as a transfer mode.
QString encodedPath(const QString& path)
{
    return QString::fromLatin1(path.toUtf8().toPercentEncoding("!$&'()*+,=:@/"));
}

// The remote folder as the decoded path of the server address: "/" for the login
// folder, else "/" + folder + "/".
QString folderPath(const PublishingConnection& connection)
{
    if (connection.remoteFolder == u".")
        return QStringLiteral("/");
    QString path = u'/' + connection.remoteFolder;
    if (!path.endsWith(u'/'))
        path += u'/';
    return path;
}

std::optional<QString> serverAddress(const PublishingConnection& connection, const QString& decodedPath)
{
    if (!usesFTPTransport(connection) || validationMessage(connection))
        return std::nullopt;
    const QString scheme =
        effectiveProtocol(connection) == u"ftps-implicit" ? QStringLiteral("ftps") : QStringLiteral("ftp");
    return scheme + QStringLiteral("://") + connection.host + u':' + QString::number(connection.port) +
           encodedPath(decodedPath);
}

// A relative path that stays below the remote folder: no leading "/", no "." or
// ".." component, no control character.
bool isContainedRelativePath(const QString& relativePath)
{
    if (relativePath.startsWith(u'/') || hasControlCharacter(relativePath))
        return false;
    const QStringList pieces = relativePath.split(u'/', Qt::SkipEmptyParts);
    return !pieces.contains(QStringLiteral(".")) && !pieces.contains(QStringLiteral(".."));
}

// The test text without the lines that the transfer texts replace.
QString sharedLines(const QString& testText, const QStringList& droppedPrefixes,
                    const QStringList& droppedLines)
{
    QStringList kept;
    const QStringList pieces = testText.split(u'\n');
    for (const QString& piece : pieces) {
        const bool dropped = droppedLines.contains(piece) ||
                             std::any_of(droppedPrefixes.begin(), droppedPrefixes.end(),
                                         [&](const QString& p) { return piece.startsWith(p); });
        if (!dropped)
            kept << piece;
    }
    return kept.join(u'\n');
}

QString lastPathComponent(const QString& piece)
{
    qsizetype end = piece.size();
    while (end > 0 && piece[end - 1] == u'/')
        --end;
    if (end == 0)
        return QStringLiteral("/");
    const qsizetype slash = piece.lastIndexOf(u'/', end - 1);
    return piece.mid(slash + 1, end - slash - 1);
}

} // namespace

std::optional<QString> ftpURL(const PublishingConnection& connection)
{
    return serverAddress(connection, folderPath(connection));
}

std::optional<QString> ftpConfiguration(const PublishingConnection& connection, const QString& password)
{
    const std::optional<QString> url = ftpURL(connection);
    if (!url || hasControlCharacter(password))
        return std::nullopt;
    QString text = QStringLiteral("url = ") + quotedValue(*url) + u'\n';
    text += QStringLiteral("user = ") + quotedValue(connection.username + u':' + password) + u'\n';
    if (isFTPS(connection))
        text += QStringLiteral("ssl-reqd\n");
    return text + fixedTestLines + literalPathLine;
}

std::optional<QString> uploadConfiguration(const PublishingConnection& connection, const QString& password,
                                           const QString& localFile, const QString& relativePath)
{
    if (relativePath.isEmpty() || !isContainedRelativePath(relativePath) || hasControlCharacter(localFile))
        return std::nullopt;
    const std::optional<QString> test = ftpConfiguration(connection, password);
    const std::optional<QString> address = serverAddress(connection, folderPath(connection) + relativePath);
    if (!test || !address)
        return std::nullopt;
    return sharedLines(*test, {QStringLiteral("url ="), QStringLiteral("max-time")},
                       {QStringLiteral("list-only")}) +
           QStringLiteral("\nurl = ") + quotedValue(*address) + QStringLiteral("\nupload-file = ") +
           quotedValue(localFile) + QStringLiteral("\nftp-create-dirs\nmax-time = 300\n");
}

std::optional<QString> readConfiguration(const PublishingConnection& connection, const QString& password,
                                         const QString& outputFile, const QString& relativePath,
                                         bool directory)
{
    if (!isContainedRelativePath(relativePath) || hasControlCharacter(outputFile))
        return std::nullopt;
    QString path = folderPath(connection) + relativePath;
    if (directory && !path.endsWith(u'/'))
        path += u'/';
    const std::optional<QString> test = ftpConfiguration(connection, password);
    const std::optional<QString> address = serverAddress(connection, path);
    if (!test || !address)
        return std::nullopt;
    return sharedLines(*test,
                       {QStringLiteral("url ="), QStringLiteral("output ="), QStringLiteral("max-time")},
                       {QStringLiteral("list-only")}) +
           QStringLiteral("\nurl = ") + quotedValue(*address) + QStringLiteral("\noutput = ") +
           quotedValue(outputFile) + QStringLiteral("\nmax-time = 300\n") +
           (directory ? QStringLiteral("list-only\n") : QString());
}

QSet<QString> listedNames(QByteArrayView listing)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(listing);
    if (decoder.hasError())
        throw FileError::inapplicableStringEncoding();
    QSet<QString> names;
    const QStringList pieces = text.split(u'\n');
    for (QString piece : pieces) {
        while (piece.startsWith(u'\r'))
            piece.remove(0, 1);
        while (piece.endsWith(u'\r'))
            piece.chop(1);
        if (piece.isEmpty())
            continue;
        const QString name = lastPathComponent(piece);
        if (name != u"." && name != u"..")
            names.insert(name);
    }
    return names;
}

} // namespace tovalen
