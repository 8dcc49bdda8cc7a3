/*
 * Checks the curl configuration texts built for FTP connections and the reading of folder
 * listings. A connection goes in with a password and paths, and the builders return a complete
 * text, or no value when the input can't be used. The golden tests compare whole texts, so a
 * changed option, order or line ending fails them. The later tests look at single lines or only at
 * whether a text came back.
 */
#include "publish/TransferConfiguration.h"

#include "common/FileError.h"

#include <gtest/gtest.h>

using namespace tovalen;

namespace {

// The default folder "." adds no segment to the expected address, which then ends right after the
// port and a slash.
PublishingConnection ftpConnection(const QString& protocol, qint64 port, const QString& folder = ".")
{
    PublishingConnection c(protocol);
    c.host = QStringLiteral("FilesHost");
    c.port = port;
    c.username = QStringLiteral("web");
    c.remoteFolder = folder;
    return c;
}

// The options expected in the text that tests a connection, in this order. Upload and read texts
// use a different set, so their tests spell it out.
const QString fixedBlock =
    QStringLiteral("ftp-pasv\nftp-skip-pasv-ip\nlist-only\ngloboff\nsilent\nshow-error\n"
                   "connect-timeout = 15\nmax-time = 45\noutput = \"/dev/null\"\n"
                   "proto = \"=ftp,ftps\"\n");
const QString literalPath = QStringLiteral("path-as-is\n");

} // namespace

TEST(TransferConfiguration, ServerAddress)
{
    struct Case
    {
        QString protocol;
        qint64 port;
        // Reserved characters are expected percent-encoded. A semicolon becomes %3B because curl
        // reads a closing ;type=i in an FTP address as a transfer type, and ü becomes its two
        // UTF-8 bytes, %C3%BC.
        QString folder;
        std::optional<QString> url;
    };
    // A folder ends in one slash whether or not it was written with one. An absolute folder keeps
    // its own leading slash, so /var/www gives 21//var/www/, which curl takes as a path from the
    // server's root.
    const std::vector<Case> cases = {
        {"ftps", 21, ".", QStringLiteral("ftp://FilesHost:21/")},
        {"ftp", 21, ".", QStringLiteral("ftp://FilesHost:21/")},
        {"ftps-implicit", 990, "public_html", QStringLiteral("ftps://FilesHost:990/public_html/")},
        {"ftps", 21, "site/", QStringLiteral("ftp://FilesHost:21/site/")},
        {"ftps", 21, "/var/www", QStringLiteral("ftp://FilesHost:21//var/www/")},
        {"ftps", 21, "my site", QStringLiteral("ftp://FilesHost:21/my%20site/")},
        {"ftps", 21, "a;type=i#?%\"\\ü",
         QStringLiteral("ftp://FilesHost:21/a%3Btype=i%23%3F%25%22%5C%C3%BC/")},
        {"ftps", 21, "~x!$&'()*+,=:@", QStringLiteral("ftp://FilesHost:21/~x!$&'()*+,=:@/")},
        {"ftps", 21, "../escape", QStringLiteral("ftp://FilesHost:21/../escape/")},
        {"ftps", 21, "a/../b/./c", QStringLiteral("ftp://FilesHost:21/a/../b/./c/")},
        {"sftp", 22, ".", std::nullopt},
        {"ftps", 0, ".", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ftpURL(ftpConnection(c.protocol, c.port, c.folder)), c.url) << c.folder.toStdString();
    PublishingConnection absent = ftpConnection("ftp", 21);
    absent.protocolName.reset();
    EXPECT_EQ(ftpURL(absent), std::nullopt);
}

TEST(TransferConfiguration, GoldenTestTexts)
{
    // Guards the constant itself, so that an accidental edit to the expected text shows up here.
    EXPECT_EQ(fixedBlock.toUtf8().size(), 138);
    EXPECT_EQ(ftpConfiguration(ftpConnection("ftps", 21), "secret"),
              "url = \"ftp://FilesHost:21/\"\nuser = \"web:secret\"\nssl-reqd\n" + fixedBlock + literalPath);
    EXPECT_EQ(ftpConfiguration(ftpConnection("ftps-implicit", 990, "public_html"), "secret"),
              "url = \"ftps://FilesHost:990/public_html/\"\nuser = \"web:secret\"\nssl-reqd\n" + fixedBlock +
                  literalPath);
    // Plain ftp gets no ssl-reqd line, unlike the two protocols above. Inside the quoted value,
    // quotes and backslashes each need a backslash in front, or the value would end early or read
    // differently.
    EXPECT_EQ(ftpConfiguration(ftpConnection("ftp", 21), "my \"pass\\word\""),
              "url = \"ftp://FilesHost:21/\"\nuser = \"web:my \\\"pass\\\\word\\\"\"\n" + fixedBlock +
                  literalPath);
}

TEST(TransferConfiguration, GoldenUploadText)
{
    // After the empty line come the options of this one transfer. The remote path keeps its double
    // slash and has its space encoded as %20, while the local path keeps its space and only has
    // its quote escaped.
    EXPECT_EQ(uploadConfiguration(ftpConnection("ftps", 21, "site"), "secret", "/tmp/stage dir/a\"b.html",
                                  "images/a//b c.png"),
              "user = \"web:secret\"\n"
              "ssl-reqd\n"
              "ftp-pasv\nftp-skip-pasv-ip\ngloboff\nsilent\nshow-error\nconnect-timeout = 15\n"
              "output = \"/dev/null\"\nproto = \"=ftp,ftps\"\n"
              "path-as-is\n"
              "\n"
              "url = \"ftp://FilesHost:21/site/images/a//b%20c.png\"\n"
              "upload-file = \"/tmp/stage dir/a\\\"b.html\"\n"
              "ftp-create-dirs\n"
              "max-time = 300\n");
}

TEST(TransferConfiguration, GoldenReadTexts)
{
    // No output line here, unlike in the upload text: each read names its own target file after
    // the empty line.
    const QString shared = "user = \"web:secret\"\n"
                           "ftp-pasv\nftp-skip-pasv-ip\ngloboff\nsilent\nshow-error\nconnect-timeout = 15\n"
                           "proto = \"=ftp,ftps\"\npath-as-is\n\n";
    const PublishingConnection conn = ftpConnection("ftp", 2121, "site");
    // For a listing the address must end in a slash, since curl would otherwise fetch images as a
    // file.
    EXPECT_EQ(readConfiguration(conn, "secret", "/tmp/out/list", "images", true),
              shared + "url = \"ftp://FilesHost:2121/site/images/\"\noutput = \"/tmp/out/list\"\n"
                       "max-time = 300\nlist-only\n");
    // An empty relative path lists the remote folder itself, without a second slash at the end.
    EXPECT_EQ(
        readConfiguration(conn, "secret", "/tmp/out/list", "", true),
        shared +
            "url = \"ftp://FilesHost:2121/site/\"\noutput = \"/tmp/out/list\"\nmax-time = 300\nlist-only\n");
    EXPECT_EQ(readConfiguration(conn, "secret", "/tmp/out/file", "images/logo.png", false),
              shared + "url = \"ftp://FilesHost:2121/site/images/logo.png\"\noutput = \"/tmp/out/file\"\n"
                       "max-time = 300\n");
}

// curl removes "." and ".." segments from an address unless told not to, and would
// then send commands for another folder than the one the user wrote.
TEST(TransferConfiguration, EveryTextKeepsTheFoldersDotSegments)
{
    struct Case
    {
        QString folder;
        QString address; // of the remote folder
    };
    const std::vector<Case> cases = {
        {"../escape", "ftp://FilesHost:21/../escape/"},
        {"a/../b", "ftp://FilesHost:21/a/../b/"},
        {"./site", "ftp://FilesHost:21/./site/"},
    };
    for (const Case& c : cases) {
        const PublishingConnection conn = ftpConnection("ftps", 21, c.folder);
        const std::vector<std::pair<std::optional<QString>, QString>> texts = {
            {ftpConfiguration(conn, "pw"), c.address},
            {uploadConfiguration(conn, "pw", "/tmp/f", "index.html"), c.address + "index.html"},
            {readConfiguration(conn, "pw", "/tmp/f", "index.html", false), c.address + "index.html"},
            {readConfiguration(conn, "pw", "/tmp/f", "images", true), c.address + "images/"},
        };
        for (const auto& [text, address] : texts) {
            // Stops the test before an absent text is dereferenced below.
            ASSERT_TRUE(text) << c.folder.toStdString();
            // Searching the list compares whole lines, so an address with anything added or
            // removed does not pass.
            const QStringList lines = text->split(u'\n');
            EXPECT_TRUE(lines.contains("path-as-is")) << text->toStdString();
            EXPECT_TRUE(lines.contains("url = \"" + address + "\"")) << text->toStdString();
        }
    }
}

TEST(TransferConfiguration, BuildersRefuseUnsafeInput)
{
    const PublishingConnection ftps = ftpConnection("ftps", 21);
    PublishingConnection invalid = ftps;
    invalid.host = "files host";
    struct Case
    {
        const char* name;
        PublishingConnection connection;
        QString password;
        QString localPath;
        QString relativePath;
        bool upload;
        bool read;
        // Depends on the connection and password alone, so it stays true in the rows where only a
        // path is refused.
        bool test;
    };
    // The configuration is read line by line, so a line feed in a password or path would begin
    // another option. Dots are judged per path component: a/../b is refused, a..b/.c passes. An
    // empty path is accepted for reading but not for an upload, which needs a file name.
    const std::vector<Case> cases = {
        {"sftp", ftpConnection("sftp", 22), "pw", "/tmp/f", "index.html", false, false, false},
        {"invalid ftp connection", invalid, "pw", "/tmp/f", "index.html", false, false, false},
        {"password with line feed", ftps, "pw\nurl = \"ftp://evil/\"", "/tmp/f", "index.html", false, false,
         false},
        {"password with tab", ftps, "p\tw", "/tmp/f", "index.html", false, false, false},
        {"password with soft hyphen", ftps, QStringLiteral("p\u00ADw"), "/tmp/f", "index.html", false, false,
         false},
        {"leading slash", ftps, "pw", "/tmp/f", "/index.html", false, false, true},
        {"parent folder", ftps, "pw", "/tmp/f", "../x", false, false, true},
        {"dot component", ftps, "pw", "/tmp/f", "a/./b", false, false, true},
        {"dot-dot component", ftps, "pw", "/tmp/f", "a/../b", false, false, true},
        {"empty path", ftps, "pw", "/tmp/f", "", false, true, true},
        {"path with line feed", ftps, "pw", "/tmp/f", "a\nb", false, false, true},
        {"local path with line feed", ftps, "pw", "/tmp/f\nurl = x", "index.html", false, false, true},
        {"double slash", ftps, "pw", "/tmp/f", "a//b.png", true, true, true},
        {"dots inside names", ftps, "pw", "/tmp/f", "a..b/.c", true, true, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(uploadConfiguration(c.connection, c.password, c.localPath, c.relativePath).has_value(),
                  c.upload)
            << c.name;
        EXPECT_EQ(readConfiguration(c.connection, c.password, c.localPath, c.relativePath, false).has_value(),
                  c.read)
            << c.name;
        EXPECT_EQ(ftpConfiguration(c.connection, c.password).has_value(), c.test) << c.name;
    }
}

TEST(TransferConfiguration, ListingNames)
{
    struct Case
    {
        QByteArray listing;
        QSet<QString> names;
    };
    // Entries are cut down to their last path component without a closing slash, so /site/images/
    // gives images. Blank lines and the two dot entries drop out and repeated names merge in the
    // set. Spaces around a name stay, as they belong to it.
    const std::vector<Case> cases = {
        {"a.html\r\nimages/\r\n.\r\n..\r\n\r\n", {"a.html", "images"}},
        {"/site/a.html\n/site/images/\nsite/b c.css\n", {"a.html", "images", "b c.css"}},
        {" lead.txt \r\na.html\na.html\n/\n", {" lead.txt ", "a.html", "/"}},
        {"", {}},
        {"\xC3\xBC.html\n", {QStringLiteral("\u00FC.html")}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(listedNames(c.listing), c.names) << c.listing.toStdString();
}

TEST(TransferConfiguration, ListingThatIsNotUTF8Fails)
{
    // Three kinds of invalid input: bytes that UTF-8 never uses, a lead byte without its
    // continuation, and an encoded surrogate.
    for (const QByteArray& bytes :
         {QByteArray("a.html\n\xFF\xFE.html\n"), QByteArray("\xC3"), QByteArray("\xED\xA0\x80")}) {
        try {
            listedNames(bytes);
            // Reached only if nothing was thrown. An error of another type escapes the handler,
            // and GoogleTest reports that as a failure too.
            ADD_FAILURE() << "no error for " << bytes.toHex().toStdString();
        } catch (const FileError& error) {
            EXPECT_EQ(error.code(), FileError::ReadInapplicableStringEncoding);
        }
    }
}
