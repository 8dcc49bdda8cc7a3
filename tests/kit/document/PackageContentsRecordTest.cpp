/*
 * Checks that a record taken from a package's file tree can tell whether that same package is
 * still on disk. The tests write a site with two pictures, take a record from the tree that was
 * opened or written, change the package and ask the record again. The fixture supplies the site,
 * the paths and a rewrite that keeps a file's inode and modification time, so that such a change
 * has to be noticed by other means. Changes to website.json or the assets folder must be found,
 * while other files in the package must not count.
 */
#include "document/PackageContentsRecord.h"

#include "document/DiskItemStatus.h"
#include "document/WebsiteArchive.h"

#include "DiskFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <functional>
#include <iterator>

#include <fcntl.h>
#include <sys/stat.h>

namespace tovalen {
namespace {

// Holds a site in memory only: nothing is on disk until a test writes it, so package() and
// picture() may name paths that do not exist yet.
class PackageContentsRecordTest : public test::DiskFixture
{
protected:
    PackageContentsRecordTest()
    {
        site.title = QStringLiteral("Opened");
        Section section;
        // The two byte strings differ, so the site has two pictures: the cases below alter one and
        // remove the other.
        for (const char* bytes : {"first picture", "second picture"}) {
            const MediaAsset asset(QByteArray(bytes), QStringLiteral("png"));
            site.assets.insert(asset.id(), asset);
            Component image(ComponentKind::Image);
            image.assetID = asset.id();
            section.components.append(image);
        }
        site.pages[0].sections.append(section);
    }

    QString package() const { return path("Site.tovalen"); }

    // The package as a document holds it once opened.
    FileNodePtr openPackage() const
    {
        const FileNodePtr tree = WebsiteArchive::readTree(package());
        // The website returned is not needed here; the record is taken from the tree once both
        // steps are done.
        WebsiteArchive::read(*tree);
        WebsiteArchive::releaseText(*tree);
        return tree;
    }

    QString picture(int index) const
    {
        // Counts in the order of the assets container, which need not be the order of insertion.
        // With two assets the index may be 0 or 1; 2 would dereference the end iterator.
        return QStringLiteral("Site.tovalen/assets/") + std::next(site.assets.cbegin(), index)->filename();
    }

    // Writes `bytes` over the file in place, once the file system's clock has moved on,
    // and sets its modification time and its folder's back: only the status-change
    // time and the contents tell.
    void rewriteInPlace(const QString& relative, const QByteArray& bytes) const
    {
        const QByteArray file = QFile::encodeName(path(relative));
        const QByteArray folder = QFile::encodeName(QFileInfo(path(relative)).path());
        struct stat before = {};
        struct stat folderBefore = {};
        ASSERT_EQ(::stat(file.constData(), &before), 0);
        ASSERT_EQ(::stat(folder.constData(), &folderBefore), 0);
        // File times move in coarse ticks, so a write straight after the package was saved could
        // get the very status-change time the file already had and leave no trace in it.
        ASSERT_TRUE(waitForTheNextFileTimeTick(before.st_ctim));
        // Without O_CREAT a missing file is an error, and O_TRUNC empties the existing file while
        // keeping its inode, where replacing it by a rename would bring a new one.
        const int descriptor = ::open(file.constData(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        ASSERT_GE(descriptor, 0);
        EXPECT_EQ(::write(descriptor, bytes.constData(), size_t(bytes.size())), bytes.size());
        ::close(descriptor);
        // utimensat sets access and modification times only. The kernel moves the status-change
        // time on by itself, so that one still differs afterwards.
        const timespec times[2] = {before.st_atim, before.st_mtim};
        ASSERT_EQ(::utimensat(AT_FDCWD, file.constData(), times, 0), 0);
        const timespec folderTimes[2] = {folderBefore.st_atim, folderBefore.st_mtim};
        ASSERT_EQ(::utimensat(AT_FDCWD, folder.constData(), folderTimes, 0), 0);
        ASSERT_EQ(fileNumber(relative), quint64(before.st_ino)) << "in place";
    }

    QByteArray sameSize(const QString& relative, char fill) const
    {
        // Takes the size at the moment of the call, so it must run before the rewrite empties the
        // file. A file of 300 bytes gives the fill character 300 times.
        return QByteArray(readFile(relative).size(), fill);
    }

    Website site;
};

} // namespace

TEST_F(PackageContentsRecordTest, ThePackageAsOpenedOrAsWrittenIsOnDisk)
{
    WebsiteArchive::write(site, nullptr)->write(package());
    const FileNodePtr opened = openPackage();
    const std::optional<PackageContentsRecord> asOpened = PackageContentsRecord::of(*opened);
    ASSERT_TRUE(asOpened);
    EXPECT_TRUE(asOpened->isOnDisk(package()));

    Website edited = site;
    edited.title = QStringLiteral("Edited");
    // Takes away the first picture's only use, so that discardUnusedAssets drops the picture too
    // and the second save differs in the assets folder as well as in website.json.
    edited.pages[0].sections[0].components.removeFirst();
    edited.discardUnusedAssets();
    const FileNodePtr written = WebsiteArchive::write(edited, opened);
    written->write(package());
    WebsiteArchive::releaseText(*written);
    const std::optional<PackageContentsRecord> asWritten = PackageContentsRecord::of(*written);
    ASSERT_TRUE(asWritten);
    EXPECT_TRUE(asWritten->isOnDisk(package()));
    EXPECT_FALSE(asOpened->isOnDisk(package())) << "the package has moved on from what was opened";

    // A Save As: the same contents in a new package, which is known by its own place.
    const FileNodePtr copy = WebsiteArchive::write(edited, nullptr);
    copy->write(path("Copy.tovalen"));
    WebsiteArchive::releaseText(*copy);
    EXPECT_TRUE(PackageContentsRecord::of(*copy)->isOnDisk(path("Copy.tovalen")));
    EXPECT_TRUE(asWritten->isOnDisk(path("Copy.tovalen"))) << "equal contents, read to be compared";

    // A tree whose root is a regular file gives an empty optional, so a caller has to test the
    // result before using it.
    EXPECT_FALSE(PackageContentsRecord::of(*FileNode::regularFile("{}"))) << "a single file is no package";
}

TEST_F(PackageContentsRecordTest, AChangeToTheDocumentsOwnFilesIsFoundAndOtherProgramsFilesAreTheirs)
{
    // The changes are lambdas so that each runs in the loop below, after the package is written
    // and the record taken; the paths and sizes inside them are worked out against that fresh
    // package.
    const struct
    {
        const char* name;
        std::function<void()> change;
        bool onDisk;
    } cases[] = {
        {"nothing changed", [] {}, true},
        {"website.json rewritten in place, same size and date",
         [&] { rewriteInPlace("Site.tovalen/website.json", sameSize("Site.tovalen/website.json", ' ')); },
         false},
        {"website.json rewritten with the same bytes",
         [&] { rewriteInPlace("Site.tovalen/website.json", readFile("Site.tovalen/website.json")); }, true},
        {"a picture rewritten in place, same size and date",
         [&] { rewriteInPlace(picture(0), sameSize(picture(0), 'x')); }, false},
        {"a picture added", [&] { writeFile("Site.tovalen/assets/added.png", "added"); }, false},
        {"a picture removed", [&] { ASSERT_TRUE(QFile::remove(path(picture(1)))); }, false},
        {"website.json removed", [&] { ASSERT_TRUE(QFile::remove(path("Site.tovalen/website.json"))); },
         false},
        {"the package removed", [&] { ASSERT_TRUE(QDir(package()).removeRecursively()); }, false},
        {"a link in the assets folder", [&] { makeLink(path(picture(0)), "Site.tovalen/assets/link.png"); },
         false},
        {"another program's file added and changed",
         [&] {
             // A link counts as a change inside the assets folder but not here beside
             // website.json, and neither does a file in a subfolder of another name.
             writeFile("Site.tovalen/notes.txt", "notes");
             makeLink(path("Site.tovalen/notes.txt"), "Site.tovalen/link.txt");
             writeFile("Site.tovalen/notes/deeper.txt", "deeper");
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the case before left behind, such as an added picture or link. In the first
        // round there is nothing to remove, so the result is ignored.
        QDir(package()).removeRecursively();
        WebsiteArchive::write(site, nullptr)->write(package());
        const std::optional<PackageContentsRecord> record = PackageContentsRecord::of(*openPackage());
        ASSERT_TRUE(record);
        // A failed ASSERT inside the lambda leaves only the lambda, so the check below still runs
        // and may fail as well.
        c.change();
        EXPECT_EQ(record->isOnDisk(package()), c.onDisk);
    }
}

} // namespace tovalen
