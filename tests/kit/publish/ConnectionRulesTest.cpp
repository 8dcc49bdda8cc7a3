#include "publish/ConnectionRules.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>

using namespace tovalen;

namespace {

PublishingConnection connection(const QString& protocol, const QString& host, qint64 port,
                                const QString& user, const QString& folder = QStringLiteral("."))
{
    PublishingConnection c(protocol);
    c.host = host;
    c.port = port;
    c.username = user;
    c.remoteFolder = folder;
    return c;
}

PublishingConnection validSFTP()
{
    return connection(QStringLiteral("sftp"), QStringLiteral("FilesHost"), 22, QStringLiteral("web"));
}

const QString hostMessage = QStringLiteral("Enter a hostname or IPv4 address without a URL prefix.");
const QString portMessage = QStringLiteral("Port must be between 1 and 65535.");
const QString userMessage = QStringLiteral("Enter a valid username.");
const QString folderMessage = QStringLiteral("Enter a remote folder without line breaks.");
const QString protocolMessage = QStringLiteral("Choose a supported connection type.");

struct ValidationCase
{
    const char* name;
    void (*change)(PublishingConnection&);
    std::optional<QString> message;
};

} // namespace

TEST(ConnectionRules, ProtocolPropertiesFollowTheName)
{
    struct Case
    {
        std::optional<QString> name;
        QString effective;
        bool ftpTransport;
        bool ftps;
    };
    const std::vector<Case> cases = {
        {std::nullopt, "sftp", false, false},
        {QStringLiteral("sftp"), "sftp", false, false},
        {QStringLiteral("ftp"), "ftp", true, false},
        {QStringLiteral("ftps"), "ftps", true, true},
        {QStringLiteral("ftps-implicit"), "ftps-implicit", true, true},
        {QStringLiteral("FTP"), "FTP", false, false},
    };
    for (const Case& c : cases) {
        PublishingConnection conn = validSFTP();
        conn.protocolName = c.name;
        EXPECT_EQ(effectiveProtocol(conn), c.effective);
        EXPECT_EQ(usesFTPTransport(conn), c.ftpTransport) << c.effective.toStdString();
        EXPECT_EQ(isFTPS(conn), c.ftps) << c.effective.toStdString();
    }
}

TEST(ConnectionRules, ValidationReportsTheFirstFault)
{
    const std::vector<ValidationCase> cases = {
        {"valid sftp", [](PublishingConnection&) {}, std::nullopt},
        {"absent protocol", [](PublishingConnection& c) { c.protocolName.reset(); }, std::nullopt},
        {"ftp", [](PublishingConnection& c) { c.protocolName = "ftp"; }, std::nullopt},
        {"ftps", [](PublishingConnection& c) { c.protocolName = "ftps"; }, std::nullopt},
        {"ftps-implicit", [](PublishingConnection& c) { c.protocolName = "ftps-implicit"; }, std::nullopt},
        {"upper-case protocol", [](PublishingConnection& c) { c.protocolName = "SFTP"; }, protocolMessage},
        {"protocol with trailing space", [](PublishingConnection& c) { c.protocolName = "ftp "; },
         protocolMessage},
        {"unknown protocol before empty host",
         [](PublishingConnection& c) {
             c.protocolName = "http";
             c.host.clear();
         },
         protocolMessage},
        {"empty host before port 0",
         [](PublishingConnection& c) {
             c.host.clear();
             c.port = 0;
         },
         hostMessage},
        {"host with scheme", [](PublishingConnection& c) { c.host = "ftp://files.example"; }, hostMessage},
        {"host with slash", [](PublishingConnection& c) { c.host = "files.example/x"; }, hostMessage},
        {"host with port suffix", [](PublishingConnection& c) { c.host = "files.example:21"; }, hostMessage},
        {"IPv6 host", [](PublishingConnection& c) { c.host = "::1"; }, hostMessage},
        {"host with underscore", [](PublishingConnection& c) { c.host = "files_host"; }, hostMessage},
        {"host with leading hyphen", [](PublishingConnection& c) { c.host = "-oProxyCommand"; }, hostMessage},
        {"host with trailing space", [](PublishingConnection& c) { c.host = "files.example "; }, hostMessage},
        {"IPv4 host", [](PublishingConnection& c) { c.host = "192.168.1.20"; }, std::nullopt},
        {"host of letters, digits and hyphens",
         [](PublishingConnection& c) { c.host = "web-01.example.org"; }, std::nullopt},
        {"port 0 before bad user",
         [](PublishingConnection& c) {
             c.port = 0;
             c.username = "-x";
         },
         portMessage},
        {"port -1", [](PublishingConnection& c) { c.port = -1; }, portMessage},
        {"port 65536", [](PublishingConnection& c) { c.port = 65536; }, portMessage},
        {"port 1", [](PublishingConnection& c) { c.port = 1; }, std::nullopt},
        {"port 65535", [](PublishingConnection& c) { c.port = 65535; }, std::nullopt},
        {"user with @ and +", [](PublishingConnection& c) { c.username = "web+site@example.org_1"; },
         std::nullopt},
        {"user starting with hyphen", [](PublishingConnection& c) { c.username = "-web"; }, userMessage},
        {"user with space", [](PublishingConnection& c) { c.username = "web master"; }, userMessage},
        {"empty user before empty folder",
         [](PublishingConnection& c) {
             c.username.clear();
             c.remoteFolder.clear();
         },
         userMessage},
        {"folder /", [](PublishingConnection& c) { c.remoteFolder = "/"; }, std::nullopt},
        {"folder with space, quote and backslash",
         [](PublishingConnection& c) { c.remoteFolder = QStringLiteral("my \"site\"\\x"); }, std::nullopt},
        {"empty folder", [](PublishingConnection& c) { c.remoteFolder.clear(); }, folderMessage},
        {"folder with tab", [](PublishingConnection& c) { c.remoteFolder = "a\tb"; }, folderMessage},
        {"folder with line feed", [](PublishingConnection& c) { c.remoteFolder = "a\n!rm x"; },
         folderMessage},
        {"folder with zero-width space",
         [](PublishingConnection& c) { c.remoteFolder = QStringLiteral("a\u200Bb"); }, folderMessage},
    };
    for (const ValidationCase& c : cases) {
        PublishingConnection conn = validSFTP();
        c.change(conn);
        EXPECT_EQ(validationMessage(conn), c.message) << c.name;
    }
}

// The refusal of a stored connection: the first fault's message, then what in that
// field breaks the rule, in the words of the field's label.
TEST(ConnectionRules, ValidationProblemNamesTheFieldAndWhy)
{
    const std::vector<ValidationCase> cases = {
        {"valid", [](PublishingConnection&) {}, std::nullopt},
        {"unknown protocol", [](PublishingConnection& c) { c.protocolName = "http"; },
         protocolMessage + QString::fromUtf8(" The connection type is \u201Chttp\u201D.")},
        {"empty protocol", [](PublishingConnection& c) { c.protocolName = ""; },
         protocolMessage + " The connection type is empty."},
        {"empty host", [](PublishingConnection& c) { c.host.clear(); }, hostMessage + " The server name is empty."},
        {"host with leading hyphen", [](PublishingConnection& c) { c.host = "-oProxyCommand"; },
         hostMessage + QString::fromUtf8(" The server name begins with \u201C-\u201D.")},
        {"host with scheme", [](PublishingConnection& c) { c.host = "ftp://files.example"; },
         hostMessage + QString::fromUtf8(" The server name contains \u201C:\u201D.")},
        {"host with trailing space", [](PublishingConnection& c) { c.host = "files.example "; },
         hostMessage + " The server name contains a space."},
        {"host with line break", [](PublishingConnection& c) { c.host = "files\nexample"; },
         hostMessage + " The server name contains a line break."},
        {"host with letter beyond the plane",
         [](PublishingConnection& c) { c.host = QString::fromUtf8("files\U0001D400"); },
         hostMessage + QString::fromUtf8(" The server name contains \u201C\U0001D400\u201D.")},
        {"port 0", [](PublishingConnection& c) { c.port = 0; }, portMessage + " The port is 0."},
        {"port 65536", [](PublishingConnection& c) { c.port = 65536; }, portMessage + " The port is 65536."},
        {"empty user", [](PublishingConnection& c) { c.username.clear(); }, userMessage + " The username is empty."},
        {"user starting with hyphen", [](PublishingConnection& c) { c.username = "-web"; },
         userMessage + QString::fromUtf8(" The username begins with \u201C-\u201D.")},
        {"user with tab", [](PublishingConnection& c) { c.username = "web\tmaster"; },
         userMessage + " The username contains a tab."},
        {"empty folder", [](PublishingConnection& c) { c.remoteFolder.clear(); },
         folderMessage + " The remote folder is empty."},
        {"folder with line feed", [](PublishingConnection& c) { c.remoteFolder = "a\n!rm x"; },
         folderMessage + " The remote folder contains a line break."},
        {"folder with carriage return", [](PublishingConnection& c) { c.remoteFolder = "a\rb"; },
         folderMessage + " The remote folder contains a line break."},
        {"folder with zero-width space",
         [](PublishingConnection& c) { c.remoteFolder = QStringLiteral("a\u200Bb"); },
         folderMessage + " The remote folder contains the invisible character U+200B."},
    };
    for (const ValidationCase& c : cases) {
        PublishingConnection conn = validSFTP();
        c.change(conn);
        EXPECT_EQ(validationProblem(conn), c.message) << c.name;
        // The message leads: the words of the rule come first, the reason after.
        if (c.message) {
            EXPECT_TRUE(c.message->startsWith(*validationMessage(conn) + u' ')) << c.name;
        }
    }
}

TEST(ConnectionRules, PublicAddress)
{
    const QString message = QStringLiteral(
        "Enter a public website address beginning with https:// or http://, without login credentials.");
    struct Case
    {
        std::optional<QString> address;
        std::optional<QString> url;
        std::optional<QString> message;
    };
    const std::vector<Case> cases = {
        {std::nullopt, std::nullopt, std::nullopt},
        {QStringLiteral("   "), std::nullopt, std::nullopt},
        {QStringLiteral("example.com"), std::nullopt, message},
        {QStringLiteral("ftp://example.com/"), std::nullopt, message},
        {QStringLiteral("https://user:secret@example.com/"), std::nullopt, message},
        {QStringLiteral("https://@example.com/"), std::nullopt, message},
        {QStringLiteral("https://example.com/a b"), std::nullopt, message},
        {QStringLiteral("https://example.com/a\u200Bb"), std::nullopt, message},
        {QStringLiteral("https:///path"), std::nullopt, message},
        {QStringLiteral("  HTTPS://Example.com/Path?q=1#Top \n"),
         QStringLiteral("HTTPS://Example.com/Path?q=1#Top"), std::nullopt},
        {QStringLiteral("http://192.168.1.20:8080/site/"), QStringLiteral("http://192.168.1.20:8080/site/"),
         std::nullopt},
    };
    for (const Case& c : cases) {
        PublishingConnection conn = validSFTP();
        conn.publicWebsiteURL = c.address;
        const std::optional<QUrl> url = publishedURL(conn);
        const QString label = c.address.value_or("<absent>");
        EXPECT_EQ(url.has_value(), c.url.has_value()) << label.toStdString();
        if (url && c.url) {
            EXPECT_EQ(*url, QUrl(*c.url));
            EXPECT_EQ(url->path(), QUrl(*c.url).path()) << "the path keeps its case";
        }
        EXPECT_EQ(publicURLValidationMessage(conn), c.message) << label.toStdString();
    }
}

TEST(ConnectionRules, CredentialAccount)
{
    struct Case
    {
        PublishingConnection connection;
        QString account;
    };
    PublishingConnection absent = validSFTP();
    absent.protocolName.reset();
    const std::vector<Case> cases = {
        {validSFTP(), "web@fileshost:22"},
        {absent, "web@fileshost:22"},
        {connection("ftps", "FilesHost", 21, "web"), "ftps:web@fileshost:21"},
        {connection("ftp", "FilesHost", 21, "web"), "ftp:web@fileshost:21"},
        {connection("ftps-implicit", "FILESHOST", 990, "Web"), "ftps-implicit:Web@fileshost:990"},
        {connection("sftp", "", -1, ""), "@:-1"},
        {connection("webdav", "h", 80, "u"), "u@h:80"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(credentialAccount(c.connection), c.account);
}

TEST(ConnectionRules, DestinationIdentifier)
{
    const QString expected = QString::fromLatin1(
        QCryptographicHash::hash("sftp|fileshost|22|web|.", QCryptographicHash::Sha256).toHex());
    EXPECT_EQ(publishDestinationID(validSFTP()), expected);
    EXPECT_EQ(expected.size(), 64);

    PublishingConnection changed = validSFTP();
    changed.publicWebsiteURL = "https://example.com/";
    changed.host = "FILESHOST";
    EXPECT_EQ(publishDestinationID(changed), expected) << "public address and host case take no part";

    const std::vector<void (*)(PublishingConnection&)> changes = {
        [](PublishingConnection& c) { c.protocolName = "ftp"; },
        [](PublishingConnection& c) { c.port = 2222; },
        [](PublishingConnection& c) { c.username = "Web"; },
        [](PublishingConnection& c) { c.remoteFolder = "./"; },
        [](PublishingConnection& c) { c.remoteFolder = "Site"; },
    };
    for (auto change : changes) {
        PublishingConnection other = validSFTP();
        change(other);
        EXPECT_NE(publishDestinationID(other), expected);
    }
    PublishingConnection invalid = connection("bogus", "", 0, "");
    EXPECT_EQ(publishDestinationID(invalid).size(), 64);
}

TEST(ConnectionRules, TestCommandsQuoteTheFolder)
{
    EXPECT_EQ(testCommands(validSFTP()), "cd \".\"\npwd\nbye\n");
    PublishingConnection conn = validSFTP();
    conn.remoteFolder = QStringLiteral("a\"b\\c");
    EXPECT_EQ(testCommands(conn), "cd \"a\\\"b\\\\c\"\npwd\nbye\n");
}
