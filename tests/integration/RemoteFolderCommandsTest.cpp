// The commands the real FTP server receives for a remote folder with "." and ".."
// segments: each segment as the user wrote it, in every kind of transfer. What the
// server's own folder jail makes of them is no matter here.
#include "PublishServerPeer.h"

#include "TemporaryHome.h"

#include "common/FileWriting.h"
#include "publish/FTPConnectionTest.h"
#include "publish/PublishBackups.h"
#include "publish/TransferConfiguration.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <functional>

using namespace tovalen;

namespace {

class RemoteFolderCommandsTest : public PublishServerTest
{
protected:
    // The folder changes the server received since the log was cleared, one a line.
    std::string changesOfFolder() const { return server->commands("CWD").join(u'\n').toStdString(); }

    TemporaryHome home;
    QTemporaryDir local;
};

TEST_F(RemoteFolderCommandsTest, EveryTransferSendsTheFolderAsWritten)
{
    ASSERT_TRUE(local.isValid());
    const QString page = local.filePath("index.html");
    writeFileAtomically(page, "<h1>Home</h1>");
    const QString password = PublishServerPeer::password();
    const CurlProgram program = server->trusting();
    const QString escape = remoteFolder + "-escape";
    const QString a = remoteFolder + "-a";
    const QString b = remoteFolder + "-b";
    for (const QString& folder : {escape, a, b})
        ASSERT_TRUE(QDir(server->home()).mkpath(folder));

    struct Case
    {
        QString folder;
        QStringList changes; // of one curl run
    };
    const std::vector<Case> cases = {
        {"../" + escape, {"CWD ..", "CWD " + escape}},
        {a + "/../" + b, {"CWD " + a, "CWD ..", "CWD " + b}},
    };
    struct Operation
    {
        const char* name;
        std::function<void(const PublishingConnection&)> run;
        int curlRuns;
    };
    const CancellationToken token;
    const std::vector<Operation> operations = {
        {"upload",
         [&](const PublishingConnection& c) {
             FTPConnectionTest::execute(*uploadConfiguration(c, password, page, "index.html"), c, password,
                                        token, program);
         },
         1},
        {"connection test",
         [&](const PublishingConnection& c) { FTPConnectionTest::run(c, password, token, program); }, 1},
        {"download",
         [&](const PublishingConnection& c) {
             FTPConnectionTest::execute(
                 *readConfiguration(c, password, local.filePath("download"), "index.html", false), c,
                 password, token, program);
         },
         1},
        // A listing of the folder, then the download.
        {"backup",
         [&](const PublishingConnection& c) {
             PublishBackups::capture(c, password, {"index.html"}, {}, token, program);
         },
         2},
    };
    for (const Case& c : cases) {
        const PublishingConnection connection = server->connection(c.folder);
        for (const Operation& operation : operations) {
            server->clearLog();
            ASSERT_NO_THROW(operation.run(connection)) << c.folder.toStdString() << ", " << operation.name;
            QStringList expected;
            for (int run = 0; run < operation.curlRuns; ++run)
                expected += c.changes;
            EXPECT_EQ(changesOfFolder(), expected.join(u'\n').toStdString())
                << c.folder.toStdString() << ", " << operation.name;
        }
    }
}

} // namespace
