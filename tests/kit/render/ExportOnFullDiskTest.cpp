// An export on a full disk must fail and leave no folder behind, whichever file
// meets the full disk. The disk is made "full" for a forked child by a file size limit.
#include "render/HTMLRendererExport.h"

#include "FileSizeLimitedChild.h"
#include "SampleSites.h"
#include "TestImages.h"
#include "common/Error.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tovalen;
using tovalen::test::runWithFileSizeLimit;

namespace {

struct FullDiskCase
{
    const char* name;
    // Below the size of the files that must fail: the stylesheet and page (a few
    // KiB, which a write buffer would have swallowed) or only the photo.
    rlim_t limit;
};

} // namespace

TEST(ExportOnFullDisk, FailsWithTheCauseAndLeavesNoFolder)
{
    const Website site = test::siteWithImage(test::photoJPEG(400, 300, 90), QStringLiteral("jpg"));
    for (const FullDiskCase& fullDisk : {FullDiskCase{"text files", 64}, FullDiskCase{"photo", 16384}}) {
        SCOPED_TRACE(fullDisk.name);
        QTemporaryDir parent;
        const QString target = parent.filePath(QStringLiteral("Site"));
        const QString error = runWithFileSizeLimit(fullDisk.limit, [&] {
            try {
                HTMLRenderer::exportSite(site, target);
            } catch (const Error& error) {
                return error.text();
            }
            return QString();
        });
        EXPECT_TRUE(error.contains(u"couldn’t be saved: File too large")) << error.toStdString();
        EXPECT_EQ(QDir(parent.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList());
    }
}
