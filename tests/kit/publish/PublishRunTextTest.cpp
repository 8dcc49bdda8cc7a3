/*
 * Checks the sentence that a failed or cancelled publish run leaves for the user.
 * PublishRunText::failure joins an opening, the runner's description and closing advice; each row
 * fixes the exact result, and a second pass looks at it line by line for stray full stops. It
 * works on strings alone, without a session or a server.
 */
#include "publish/PublishRunText.h"

#include <gtest/gtest.h>

using namespace tovalen;

namespace {

// startedUploading picks the opening and the advice: while it is false, the text says that no
// remote files were changed. With cancelled set, the description is left out altogether.
struct FailureCase
{
    const char* name;
    bool startedUploading;
    bool cancelled;
    QString description;
    QString status;
};

} // namespace

// Every way a run can fail, with the descriptions the runners give: a curl message
// runs over lines and ends with a line break; the lock's message is a sentence.
TEST(PublishRunTextTest, EachSentenceEndsOnceAndNoLineStartsWithAFullStop)
{
    const QString curl = QStringLiteral("FTPS connection failed.\ncurl: (67) Access denied: 530\n");
    const QString lock =
        QStringLiteral("Another publish is in progress. Wait for it to finish before publishing again.");
    // The curl text ends in "530" and a line break: the break goes, a full stop is added, and the
    // line break inside the text stays. The lock's sentence and the question already end with a
    // mark and get no second one.
    const std::vector<FailureCase> cases{
        {"curl before uploading", false, false, curl,
         "Stopped before uploading: FTPS connection failed.\ncurl: (67) Access denied: 530. No remote files were "
         "changed."},
        {"curl while uploading", true, false, curl,
         "Publishing stopped: FTPS connection failed.\ncurl: (67) Access denied: 530. Retry remaining files or "
         "restore a backup."},
        {"the lock", false, false, lock,
         "Stopped before uploading: " + lock + " No remote files were changed."},
        {"a description without a full stop", true, false, "No space left on device",
         "Publishing stopped: No space left on device. Retry remaining files or restore a backup."},
        {"a question", false, false, "Is the server running?",
         "Stopped before uploading: Is the server running? No remote files were changed."},
        {"trailing spaces and line breaks", false, false, "Timed out.  \r\n\n",
         "Stopped before uploading: Timed out. No remote files were changed."},
        {"an untrusted certificate",
         false,
         false,
         "FTPS connection failed.\ncurl: (60) SSL certificate problem: unable to get local issuer certificate\n"
         "The server’s certificate is not trusted by this computer.",
         "Stopped before uploading: FTPS connection failed.\ncurl: (60) SSL certificate problem: unable to get "
         "local issuer certificate\nThe server’s certificate is not trusted by this computer. No remote files "
         "were changed."},
        {"cancelled before uploading", false, true, "Operation canceled",
         "Canceled before uploading. No remote files were changed."},
        {"cancelled while uploading", true, true, curl,
         "Upload canceled. Completed files remain on the server; the interrupted file may be incomplete. Publish "
         "again to finish, or restore a backup."},
    };
    for (const FailureCase& failure : cases) {
        SCOPED_TRACE(failure.name);
        const QString status =
            PublishRunText::failure(failure.startedUploading, failure.cancelled, failure.description);
        EXPECT_EQ(status, failure.status);
        // A full stop added after an untrimmed line break would start a line; one added to a
        // finished sentence would read "..".
        for (const QString& line : status.split(u'\n')) {
            EXPECT_FALSE(line.startsWith(u'.')) << line.toStdString();
            EXPECT_FALSE(line.contains(QStringLiteral(".."))) << line.toStdString();
        }
    }
}
