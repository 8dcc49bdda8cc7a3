// A save on a full disk must say so and leave the package as it was. The disk is
// made "full" for a forked child by a file size limit.
#include "document/FileNode.h"
#include "document/WebsiteArchive.h"

#include "common/FileError.h"

#include "DiskFixture.h"
#include "FileSizeLimitedChild.h"
#include "SampleSites.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace tovalen;
using tovalen::test::runWithFileSizeLimit;
using tovalen::test::siteWithImage;

namespace {

// Below the size of any website.json, above the sample image.
constexpr rlim_t fileSizeLimit = 100;

// Only the save or open under test runs in the limited child. The samples are written and the
// results checked in the test's own process, where no limit applies.
class SaveOnFullDisk : public test::DiskFixture
{
protected:
    // Hidden items are listed so that a working file or folder left by a failed save shows up.
    QStringList entries(const QString& relative = QString()) const
    {
        return QDir(path(relative)).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    // Saves the site as the document window does; returns the error text.
    static QString saveInChild(const Website& site, const FileNodePtr& opened, const QString& target)
    {
        // An exception cannot leave the child process, so its text is handed back instead. An
        // empty text means the save succeeded, which the tests' searches for a message then report
        // as a failure.
        return runWithFileSizeLimit(fileSizeLimit, [&] {
            try {
                WebsiteArchive::write(site, opened)->write(target);
            } catch (const Error& error) {
                return error.text();
            }
            return QString();
        });
    }
};

} // namespace

TEST_F(SaveOnFullDisk, ASaveOverAPackageFailsAndLeavesItByteForByte)
{
    const Website original = siteWithImage();
    WebsiteArchive::write(original, nullptr)->write(path("Site.tovalen"));
    const QByteArray json = readFile("Site.tovalen/website.json");
    // The test depends on this: a website.json of 100 bytes or less would fit under the limit and
    // the save would succeed.
    ASSERT_GT(json.size(), qsizetype(fileSizeLimit));
    const QStringList before = entries("Site.tovalen");

    const FileNodePtr opened = WebsiteArchive::readTree(path("Site.tovalen"));
    Website edited = WebsiteArchive::read(*opened);
    edited.title = QStringLiteral("Edited");
    const QString error = saveInChild(edited, opened, path("Site.tovalen"));

    // The error has to name the file that could not be written. The sample picture is below the
    // limit, so website.json is the one that hits it.
    EXPECT_TRUE(error.contains(u"“website.json”")) << error.toStdString();
    EXPECT_TRUE(error.contains(u"File too large")) << error.toStdString();
    EXPECT_EQ(readFile("Site.tovalen/website.json"), json);
    EXPECT_EQ(entries("Site.tovalen"), before);
    // Looks beside the package too, where a save could leave its working items.
    EXPECT_EQ(entries(), QStringList("Site.tovalen"));
    EXPECT_EQ(WebsiteArchive::read(*WebsiteArchive::readTree(path("Site.tovalen"))), original);
}

TEST_F(SaveOnFullDisk, ASaveAsANewPackageFailsAndLeavesNothing)
{
    const QString error = saveInChild(siteWithImage(), nullptr, path("New.tovalen"));

    EXPECT_TRUE(error.contains(u"File too large")) << error.toStdString();
    // Not even a partly built package may remain under the new name or next to it.
    EXPECT_EQ(entries(), QStringList());
}

TEST_F(SaveOnFullDisk, OpeningWithAFullTemporaryFolderSaysThatThePicturesCouldNotBeCopiedThere)
{
    Website site;
    // 400 bytes, four times the limit, so copying this picture fails in the child. Reading it from
    // the package still works, as the limit applies to writing alone.
    const MediaAsset picture(QByteArray(4 * int(fileSizeLimit), 'p'), QStringLiteral("png"));
    site.assets.insert(picture.id(), picture);
    site.libraryAssetIDs.insert(picture.id());
    WebsiteArchive::write(site, nullptr)->write(path("Site.tovalen"));

    const QString error = runWithFileSizeLimit(fileSizeLimit, [&] {
        try {
            WebsiteArchive::read(*WebsiteArchive::readTree(path("Site.tovalen")));
        } catch (const Error& error) {
            return error.text();
        }
        return QString();
    });
    EXPECT_EQ(error,
              QStringLiteral("The temporary copies of the pictures couldn’t be made in the folder “%1”: "
                             "File too large.")
                  .arg(QDir::tempPath()));
}
