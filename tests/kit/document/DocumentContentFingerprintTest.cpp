/*
 * Checks that a document's contents reduce to one comparable map of entries, whether taken from a
 * tree in memory or from the disk. Each item is keyed by its path below the root: a folder gives a
 * fixed word, a loaded file the SHA-256 of its bytes, and a file the reader only lists an entry
 * made from its disk status. The disk walk can be given a callback that runs during the read, or a
 * DiskWalk that carries already known files and limits the top-level names. What cannot be
 * fingerprinted ends in a FileError, whose code the tests compare.
 */
#include "document/DocumentContentFingerprint.h"

#include "common/FileError.h"
#include "common/Sha256.h"
#include "document/DiskItemStatus.h"
#include "document/WebsiteArchive.h"

#include "DiskFixture.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

using namespace tovalen;

namespace {

// Must describe the same package as layOutPackage(), byte for byte, because tests compare the
// fingerprints of the two.
FileNodePtr packageTree()
{
    FileNodePtr root = FileNode::folder();
    root->addChild(FileNode::regularFile("{\"version\":2}", "website.json"));
    root->addChild(FileNode::folder({}, "assets"));
    return root;
}

// Returns 0 when the action throws nothing, so a failure that does not come shows up as a wrong
// code. Exceptions of other types pass through to the test framework.
int errorCode(const std::function<void()>& action)
{
    try {
        action();
    } catch (const FileError& error) {
        return error.code();
    }
    return 0;
}

class FingerprintOnDisk : public test::DiskFixture
{
protected:
    void layOutPackage()
    {
        writeFile("Site.tovalen/website.json", "{\"version\":2}");
        makeFolder("Site.tovalen/assets");
    }
};

} // namespace

TEST(DocumentContentFingerprint, APackageGivesItsFolderAndFileEntries)
{
    const DocumentContentFingerprint fingerprint = DocumentContentFingerprint::ofTree(*packageTree());
    // The root is the entry under the empty path. The empty assets folder has an entry too, so
    // adding or losing an empty folder changes the fingerprint.
    const DocumentContentFingerprint::Entries expected = {
        {"", "directory"},
        {"/assets", "directory"},
        {"/website.json", sha256Hex("{\"version\":2}")},
    };
    EXPECT_EQ(fingerprint.entries(), expected);
}

TEST(DocumentContentFingerprint, ASingleFileIsOneEntryUnderTheEmptyPath)
{
    const DocumentContentFingerprint fingerprint =
        DocumentContentFingerprint::ofTree(*FileNode::regularFile("{}"));
    // The file is itself the root here, so its digest stands where a package has "directory", and
    // the two forms can never compare equal.
    EXPECT_EQ(fingerprint.entries(), DocumentContentFingerprint::Entries({{"", sha256Hex("{}")}}));
}

TEST(DocumentContentFingerprint, TreesThatCannotBeFingerprinted)
{
    struct Case
    {
        const char* name;
        FileNodePtr child;
        // Given apart from the child because addChild() would file the child under its preferred
        // name.
        QString key;
        int code;
    };
    // A name such as "a/b" would give the key /a/b, the same as a file b inside a folder a, so it
    // counts as corrupt and gets no entry.
    const Case cases[] = {
        {"link", FileNode::link("elsewhere"), "link", FileError::ReadUnsupportedItem},
        {"name with a slash", FileNode::regularFile("x"), "a/b", FileError::ReadCorruptFile},
        {"dot", FileNode::regularFile("x"), ".", FileError::ReadCorruptFile},
        {"dot dot", FileNode::folder(), "..", FileError::ReadCorruptFile},
    };
    for (const Case& c : cases) {
        // The map is copied while the temporary tree still lives, and the folder is then built
        // straight from it, which lets an impossible name reach ofTree().
        FileNode::Children children = *packageTree()->children();
        children.insert(c.key, c.child);
        const FileNodePtr root = FileNode::folder(children);
        EXPECT_EQ(errorCode([&] { DocumentContentFingerprint::ofTree(*root); }), c.code) << c.name;
    }
}

TEST_F(FingerprintOnDisk, TheDiskAndTheTreeAgreeOnTheSameContents)
{
    layOutPackage();
    EXPECT_EQ(DocumentContentFingerprint::ofDisk(path("Site.tovalen")),
              DocumentContentFingerprint::ofTree(*packageTree()));
}

TEST_F(FingerprintOnDisk, AnExtraHiddenFileChangesTheFingerprint)
{
    layOutPackage();
    writeFile("Site.tovalen/assets/.DS_Store", "");
    const DocumentContentFingerprint disk = DocumentContentFingerprint::ofDisk(path("Site.tovalen"));
    EXPECT_NE(disk, DocumentContentFingerprint::ofTree(*packageTree()));
    // An empty file still has a digest, that of no bytes, so it counts like any other file.
    EXPECT_EQ(disk.entries().value("/assets/.DS_Store"), sha256Hex(""));
}

TEST_F(FingerprintOnDisk, ALinkIsAnUnsupportedItem)
{
    layOutPackage();
    writeFile("outside.png", "png");
    // The link leads to an ordinary readable file, so the refusal can only come from its being a
    // link.
    makeLink(path("outside.png"), "Site.tovalen/assets/a.png");
    EXPECT_EQ(errorCode([&] { DocumentContentFingerprint::ofDisk(path("Site.tovalen")); }),
              FileError::ReadUnsupportedItem);
}

TEST_F(FingerprintOnDisk, AMissingPackageFailsWithTheReadError)
{
    EXPECT_EQ(errorCode([&] { DocumentContentFingerprint::ofDisk(path("Missing.tovalen")); }),
              FileError::ReadNoSuchFile);
}

TEST_F(FingerprintOnDisk, AFileChangingDuringTheReadIsAnUnknownRead)
{
    layOutPackage();
    const QString json = path("Site.tovalen/website.json");
    // Called with the full path of an item during the walk. The appended space takes website.json
    // from 13 to 14 bytes, so its digest could belong to neither state, and the walk must fail.
    const auto grow = [&](const QString& item) {
        if (item == json) {
            QFile file(item);
            // ASSERT_TRUE leaves by a plain return, so it needs a lambda that returns nothing, and
            // it ends only the lambda, not the test.
            ASSERT_TRUE(file.open(QIODevice::Append));
            file.write(" ");
        }
    };
    EXPECT_EQ(errorCode([&] { DocumentContentFingerprint::ofDisk(path("Site.tovalen"), grow); }),
              FileError::ReadUnknown);
}

TEST_F(FingerprintOnDisk, AFolderGainingAnEntryDuringTheReadIsAnUnknownRead)
{
    layOutPackage();
    const QString assets = path("Site.tovalen/assets");
    // The new file appears while assets is being walked, so the list of its entries can no longer
    // be relied on.
    const auto add = [&](const QString& item) {
        if (item == assets)
            writeFile("Site.tovalen/assets/late.png", "late");
    };
    EXPECT_EQ(errorCode([&] { DocumentContentFingerprint::ofDisk(path("Site.tovalen"), add); }),
              FileError::ReadUnknown);
}

TEST_F(FingerprintOnDisk, FilesTheReaderOnlyListsAreSeenToChangeWithoutBeingRead)
{
    // Each change keeps the size and sets the modification time back, so only the
    // status-change time, which no program can set, tells.
    const struct
    {
        const char* name;
        const char* file;
        // Where the change is written. The cast comes before the shift because 50 << 30, about
        // 53.7 billion, does not fit in an int.
        qint64 offset;
        QByteArray bytes;
    } cases[] = {
        {"notes rewritten", "Notes.txt", 0, "NOTES"},
        {"one byte deep inside a sparse file of 100 GB", "huge.bin", qint64(50) << 30, "x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString package = QStringLiteral("%1.tovalen").arg(c.file);
        writeFile(package + "/website.json", "{\"version\":2}");
        makeFolder(package + "/assets");
        writeFile(package + "/Notes.txt", "notes");
        // A sparse file has its full length but takes up hardly any space, which makes a file of
        // this size affordable in a test.
        makeSparseFile(package + "/huge.bin", qint64(100) << 30);

        const FileNodePtr tree = WebsiteArchive::readTree(path(package));
        // Both files must be left on disk for this test to mean anything: a loaded file would be
        // told apart by its digest.
        ASSERT_TRUE(tree->child(c.file)->isLeftOnDisk());
        const DocumentContentFingerprint opened = DocumentContentFingerprint::ofTree(*tree);
        ASSERT_EQ(opened, DocumentContentFingerprint::ofDisk(path(package)));
        EXPECT_EQ(opened.entries().value("/website.json"), sha256Hex("{\"version\":2}"));
        EXPECT_EQ(
            opened.entries().value(QStringLiteral("/") + c.file),
            DocumentContentFingerprint::identityEntry(DiskItemStatus::of(path(package + "/" + c.file))));

        const QByteArray location = QFile::encodeName(path(package + "/" + c.file));
        // Taken before the change, since it supplies both the times to put back and the
        // status-change time to wait past.
        struct stat before = {};
        ASSERT_EQ(::stat(location.constData(), &before), 0);
        // File times advance in clock ticks of a few milliseconds; a change within
        // the tick of the file's creation would carry the very same times.
        ASSERT_TRUE(waitForTheNextFileTimeTick(before.st_ctim));
        // Opened without O_TRUNC so that the write replaces bytes in place: "NOTES" covers the
        // five bytes of "notes" and the size stays at 5.
        const int file = ::open(location.constData(), O_WRONLY | O_CLOEXEC);
        ASSERT_GE(file, 0);
        EXPECT_EQ(::pwrite(file, c.bytes.constData(), size_t(c.bytes.size()), off_t(c.offset)),
                  c.bytes.size());
        ::close(file);
        // The times are put back only after the write, which would otherwise set a new
        // modification time. Setting them moves the status-change time forward as well.
        const timespec times[2] = {before.st_atim, before.st_mtim};
        ASSERT_EQ(::utimensat(AT_FDCWD, location.constData(), times, 0), 0);
        const DiskItemStatus after = DiskItemStatus::of(path(package + "/" + c.file));
        // Confirms the disguise worked, so that a differing fingerprint cannot be put down to the
        // size or the modification time.
        ASSERT_EQ(after.size, qint64(before.st_size));
        ASSERT_EQ(after.modifiedNanoseconds, qint64(before.st_mtim.tv_nsec));

        EXPECT_NE(DocumentContentFingerprint::ofDisk(path(package)), opened);
    }
}

TEST_F(FingerprintOnDisk, AFileKnownByItsPlaceAndStatusKeepsItsEntryUnread)
{
    layOutPackage();
    const QString json = path("Site.tovalen/website.json");
    const DiskItemStatus status = DiskItemStatus::of(json);
    DiskItemStatus changedSince = status;
    // A difference of one nanosecond is enough to make it another status, and the file must then
    // be read.
    ++changedSince.changedNanoseconds;
    const QString read = sha256Hex("{\"version\":2}");
    const struct
    {
        const char* name;
        DocumentContentFingerprint::KnownFile known;
        // "as known" can never be a digest, so it shows that the file's entry was taken over and
        // not computed.
        QString entry;
    } cases[] = {
        {"the very item", {json, status, "as known"}, "as known"},
        {"the same place with another status", {json, changedSince, "as known"}, read},
        {"the same status at another place", {path("Other.tovalen/website.json"), status, "as known"}, read},
    };
    for (const auto& c : cases) {
        DocumentContentFingerprint::DiskWalk walk;
        // The key is the path inside the package, while the known file carries its full place.
        // Both that place and the status must match before the entry is used.
        walk.knownFiles.insert("/website.json", c.known);
        EXPECT_EQ(
            DocumentContentFingerprint::ofDisk(path("Site.tovalen"), walk).entries().value("/website.json"),
            c.entry)
            << c.name;
    }
}

TEST_F(FingerprintOnDisk, AWalkOfSomeTopLevelNamesLeavesTheOthersUnlooked)
{
    layOutPackage();
    writeFile("Site.tovalen/notes/a.txt", "notes");
    writeFile("outside.png", "png");
    // A full walk would end at this link with ReadUnsupportedItem; outside the chosen names it
    // does no harm.
    makeLink(path("outside.png"), "Site.tovalen/link.png");
    DocumentContentFingerprint::DiskWalk walk;
    // A chosen name that is not on disk adds no entry and raises no error. The root keeps its own
    // entry, as the comparison with the tree shows.
    walk.topLevelNames = QSet<QString>{"website.json", "assets", "missing"};
    EXPECT_EQ(DocumentContentFingerprint::ofDisk(path("Site.tovalen"), walk),
              DocumentContentFingerprint::ofTree(*packageTree()));
}

TEST_F(FingerprintOnDisk, ATreeReadFromDiskKnowsItsFilesByPlaceAndStatus)
{
    layOutPackage();
    writeFile("Site.tovalen/assets/a.png", "png");
    writeFile("Site.tovalen/notes.txt", "notes");
    const FileNodePtr tree = WebsiteArchive::readTree(path("Site.tovalen"));
    const DocumentContentFingerprint::KnownFiles known = DocumentContentFingerprint::knownFilesOf(*tree);
    const DocumentContentFingerprint opened = DocumentContentFingerprint::ofTree(*tree);
    // Only files are known; the assets folder has no record of its own.
    EXPECT_EQ(known.keys(), QStringList({"/assets/a.png", "/notes.txt", "/website.json"}));
    for (auto it = known.cbegin(); it != known.cend(); ++it) {
        EXPECT_EQ(it->place, path("Site.tovalen" + it.key())) << it.key().toStdString();
        EXPECT_EQ(it->status, DiskItemStatus::of(it->place)) << it.key().toStdString();
        // The known entry must equal the one from ofTree(), or a later walk that takes it over
        // would differ from the tree with nothing changed on disk.
        EXPECT_EQ(it->entry, opened.entries().value(it.key())) << it.key().toStdString();
    }
    EXPECT_TRUE(DocumentContentFingerprint::knownFilesOf(*packageTree()).isEmpty()) << "made in memory";
}
