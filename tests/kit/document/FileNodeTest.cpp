/*
 * Checks how a tree of files, folders and links is read from disk, changed in memory and written
 * back with no needless writes. read() asks a callback for a size limit for each file, loads what
 * fits and keeps only the status of the rest. write() leaves alone what the disk already has,
 * writes the other nodes, removes what the tree lacks and returns the relative paths of both.
 * Nodes take on the status of what was written, so a second write to the same place does nothing.
 * Unchanged file numbers prove that a file was not replaced.
 */
#include "document/FileNode.h"

#include "common/FileError.h"
#include "common/Sha256.h"

#include "DiskFixture.h"

#include <gtest/gtest.h>

using namespace tovalen;

namespace {

class FileNodeDisk : public test::DiskFixture
{
protected:
    // A small package: a JSON file, an assets folder with two files, a hidden file.
    void layOutPackage()
    {
        writeFile("Site.tovalen/website.json", "{}");
        writeFile("Site.tovalen/assets/a.png", "AAA");
        writeFile("Site.tovalen/assets/b.jpg", "BBBB");
        writeFile("Site.tovalen/.hidden", "h");
    }

    // Loads every file, as a reader that needs all of them would.
    static FileNodePtr readLoadingAll(const QString& where)
    {
        // The largest file of the package has 4 bytes, so a limit of 1024 leaves none of them on
        // disk.
        return FileNode::read(where, [](const QString&) { return std::optional<qint64>(1024); });
    }
};

} // namespace

TEST_F(FileNodeDisk, ReadsFilesFoldersAndHiddenFilesWithTheirDates)
{
    layOutPackage();
    const FileNodePtr root = readLoadingAll(path("Site.tovalen"));
    ASSERT_TRUE(root->isFolder());
    EXPECT_EQ(root->preferredName(), "Site.tovalen");
    ASSERT_TRUE(root->children());
    // The names come in sorted order, and the comparison depends on it: the dot of ".hidden" sorts
    // before the letters.
    EXPECT_EQ(root->children()->keys(), QStringList({".hidden", "assets", "website.json"}));
    EXPECT_EQ(root->child("website.json")->contents(), QByteArray("{}"));
    EXPECT_EQ(root->child("assets")->child("b.jpg")->contents(), QByteArray("BBBB"));
    EXPECT_EQ(root->child("assets")->child("b.jpg")->preferredName(), "b.jpg");
    ASSERT_TRUE(root->child("website.json")->modificationDate());
    EXPECT_EQ(*root->child("website.json")->modificationDate(),
              QFileInfo(path("Site.tovalen/website.json")).lastModified().toUTC());
}

TEST_F(FileNodeDisk, LoadsOnlyTheFilesTheLimitAllowsAndListsTheRest)
{
    layOutPackage();
    writeFile("Site.tovalen/notes/more.txt", "more");
    QStringList asked;
    // The callback gets the path below the root with a leading slash. A number is the largest size
    // to load, and no value means that the file is only listed.
    const FileNodePtr root = FileNode::read(path("Site.tovalen"), [&](const QString& relative) {
        asked.append(relative);
        if (relative == "/website.json")
            return std::optional<qint64>(2); // exactly its size
        if (relative.startsWith("/assets/"))
            return std::optional<qint64>(3); // a.png fits, b.jpg is one byte over
        return std::optional<qint64>();
    });
    // Sorted first, so the test does not depend on the order in which the files are visited.
    asked.sort();
    // Each file is asked about exactly once, and folders are not asked about at all.
    EXPECT_EQ(asked, QStringList(
                         {"/.hidden", "/assets/a.png", "/assets/b.jpg", "/notes/more.txt", "/website.json"}));

    const struct
    {
        const char* path;
        std::optional<QByteArray> contents;
        qint64 size;
    } cases[] = {
        {"website.json", QByteArray("{}"), 2}, {"assets/a.png", QByteArray("AAA"), 3},
        {"assets/b.jpg", std::nullopt, 4},     {".hidden", std::nullopt, 1},
        {"notes/more.txt", std::nullopt, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // Goes down one name at a time. A missing step leaves the node null, which the assertion
        // after the loop reports before anything uses it.
        FileNodePtr node = root;
        for (const QString& name : QString(c.path).split(u'/'))
            node = node ? node->child(name) : nullptr;
        ASSERT_TRUE(node);
        EXPECT_TRUE(node->isRegularFile());
        EXPECT_EQ(node->contents(), c.contents);
        EXPECT_EQ(node->isLeftOnDisk(), !c.contents.has_value());
        ASSERT_TRUE(node->diskStatus());
        // The status is there for files that were not loaded too: b.jpg shows its 4 bytes although
        // its contents are absent.
        EXPECT_EQ(node->diskStatus()->size, c.size);
        EXPECT_EQ(node->diskStatus()->fileNumber, fileNumber("Site.tovalen/" + QString(c.path)));
        EXPECT_TRUE(node->modificationDate());
    }
}

TEST_F(FileNodeDisk, AFileLeftOnDiskIsNeverWrittenOverInPlaceAndIsCopiedElsewhere)
{
    layOutPackage();
    // Only website.json is loaded; the other three files are known by their status alone.
    const FileNodePtr root = FileNode::read(path("Site.tovalen"), [](const QString& relative) {
        return relative == "/website.json" ? std::optional<qint64>(100) : std::nullopt;
    });
    const quint64 hidden = fileNumber("Site.tovalen/.hidden");
    ASSERT_TRUE(root->child(".hidden")->isLeftOnDisk());

    // Unchanged, and then changed by someone else: either way it stays as it is.
    root->removeChild("website.json");
    // A new node has no status from the disk, so write() cannot take it for the file already
    // there. It is the only path that comes back as written.
    root->addChild(FileNode::regularFile("{\"v\":2}", "website.json"));
    EXPECT_EQ(root->write(path("Site.tovalen")).written, QStringList("website.json"));
    // The tree does not hold the bytes of these two files, so it has nothing to put in place of
    // the change. A loaded file is treated the other way: its own bytes are written again.
    writeFile("Site.tovalen/.hidden", "changed");
    writeFile("Site.tovalen/assets/b.jpg", "changed too");
    EXPECT_TRUE(root->write(path("Site.tovalen")).written.isEmpty());
    EXPECT_EQ(readFile("Site.tovalen/.hidden"), "changed");
    EXPECT_EQ(readFile("Site.tovalen/assets/b.jpg"), "changed too");
    EXPECT_EQ(fileNumber("Site.tovalen/.hidden"), hidden);

    // Elsewhere, the copy holds what the file holds, and the node now stands for the copy.
    const FileNode::WriteResult copied = root->write(path("Copy.tovalen"));
    // The two folders, root included, and the four files. Files left on disk are copied from the
    // place they were read from, so that place must still exist at this point.
    EXPECT_EQ(copied.written.size(), 6);
    // The copy has what the source holds at the time of writing, not the "h" it held when the tree
    // was read.
    EXPECT_EQ(readFile("Copy.tovalen/.hidden"), "changed");
    EXPECT_EQ(readFile("Copy.tovalen/assets/a.png"), "AAA");
    EXPECT_EQ(readFile("Copy.tovalen/website.json"), "{\"v\":2}");
    EXPECT_EQ(root->child(".hidden")->diskStatus()->fileNumber, fileNumber("Copy.tovalen/.hidden"));
    EXPECT_TRUE(root->write(path("Copy.tovalen")).written.isEmpty());
    // Hidden entries are listed as well, so a temporary item left beside the packages would show
    // up.
    EXPECT_EQ(folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList({"Copy.tovalen", "Site.tovalen"}));
}

TEST_F(FileNodeDisk, ReadsALinkAsALinkWithoutFollowingIt)
{
    writeFile("target/secret.txt", "secret");
    makeFolder("Site.tovalen");
    makeLink(path("target"), "Site.tovalen/assets");
    const FileNodePtr link = readLoadingAll(path("Site.tovalen"))->child("assets");
    ASSERT_TRUE(link);
    // The target is a folder, yet the node has neither children nor contents, so nothing behind
    // the link can enter the tree.
    EXPECT_EQ(link->kind(), FileNode::Kind::Other);
    EXPECT_EQ(link->linkTarget(), path("target"));
    EXPECT_FALSE(link->children());
    EXPECT_FALSE(link->contents());
}

TEST_F(FileNodeDisk, ReadingAMissingItemFails)
{
    try {
        readLoadingAll(path("missing"));
        // Without this line, a read that returned normally would let the test pass.
        FAIL() << "no error";
    } catch (const FileError& error) {
        EXPECT_EQ(error.code(), FileError::ReadNoSuchFile);
    }
}

TEST_F(FileNodeDisk, WritesANewFolderWholeAndLeavesNoBuildingFolder)
{
    FileNodePtr root = FileNode::folder();
    FileNodePtr assets = FileNode::folder({}, "assets");
    assets->addChild(FileNode::regularFile("png", "x.png"));
    root->addChild(assets);
    root->addChild(FileNode::regularFile("{}", "website.json"));
    root->addChild(FileNode::link("assets/x.png", "latest"));

    const FileNode::WriteResult result = root->write(path("New.tovalen"));
    // The root is reported under the empty path, and each folder comes before what it contains.
    EXPECT_EQ(result.written, QStringList({"", "assets", "assets/x.png", "latest", "website.json"}));
    EXPECT_TRUE(result.removed.isEmpty());
    EXPECT_EQ(readFile("New.tovalen/website.json"), "{}");
    EXPECT_EQ(readFile("New.tovalen/assets/x.png"), "png");
    // QFileInfo gives the target as an absolute path, so the relative "assets/x.png" appears
    // resolved against the folder that holds the link.
    EXPECT_EQ(QFileInfo(path("New.tovalen/latest")).symLinkTarget(), path("New.tovalen/assets/x.png"));
    EXPECT_EQ(folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList("New.tovalen"));
}

TEST_F(FileNodeDisk, RewritingAnUnchangedTreeWritesNothing)
{
    layOutPackage();
    const FileNodePtr root = readLoadingAll(path("Site.tovalen"));
    const quint64 before = fileNumber("Site.tovalen/website.json");
    const FileNode::WriteResult result = root->write(path("Site.tovalen"));
    EXPECT_TRUE(result.written.isEmpty());
    EXPECT_TRUE(result.removed.isEmpty());
    // Equal bytes alone would not show this: a file replaced by an identical one would have
    // another number.
    EXPECT_EQ(fileNumber("Site.tovalen/website.json"), before);
}

TEST_F(FileNodeDisk, WritesOnlyNewNodesAndRemovesWhatTheTreeLacks)
{
    layOutPackage();
    const FileNodePtr root = readLoadingAll(path("Site.tovalen"));
    const quint64 keptAsset = fileNumber("Site.tovalen/assets/b.jpg");
    root->removeChild("website.json");
    // Contents are changed by putting a new node in place of the old one. The new node carries no
    // disk status, which is why it gets written.
    root->addChild(FileNode::regularFile("{\"v\":2}", "website.json"));
    // Taking the node out of the tree is enough to delete the file, since write() removes names it
    // finds on disk but not in the tree.
    root->child("assets")->removeChild("a.png");

    const FileNode::WriteResult first = root->write(path("Site.tovalen"));
    // Neither the root nor assets is listed, although something changed inside both: a folder that
    // already exists does not count as written.
    EXPECT_EQ(first.written, QStringList("website.json"));
    EXPECT_EQ(first.removed, QStringList("assets/a.png"));
    EXPECT_EQ(readFile("Site.tovalen/website.json"), "{\"v\":2}");
    EXPECT_FALSE(QFileInfo::exists(path("Site.tovalen/assets/a.png")));
    EXPECT_EQ(fileNumber("Site.tovalen/assets/b.jpg"), keptAsset);
    EXPECT_EQ(readFile("Site.tovalen/.hidden"), "h");

    // The node just written is now known to be on disk.
    const FileNode::WriteResult second = root->write(path("Site.tovalen"));
    EXPECT_TRUE(second.written.isEmpty());
    EXPECT_TRUE(second.removed.isEmpty());
}

TEST_F(FileNodeDisk, AFileChangedOnDiskIsWrittenAgain)
{
    layOutPackage();
    const FileNodePtr root = readLoadingAll(path("Site.tovalen"));
    // The file no longer has the status recorded when it was read, so the loaded "{}" is written
    // over the other program's text.
    writeFile("Site.tovalen/website.json", "changed by someone else");
    EXPECT_EQ(root->write(path("Site.tovalen")).written, QStringList("website.json"));
    EXPECT_EQ(readFile("Site.tovalen/website.json"), "{}");
}

TEST_F(FileNodeDisk, ATreeReadFromOnePlaceIsWrittenWholeToAnother)
{
    layOutPackage();
    const FileNodePtr root = readLoadingAll(path("Site.tovalen"));
    // The recorded status belongs to another place, so it spares no node here, and even unchanged
    // files are written.
    const FileNode::WriteResult result = root->write(path("Copy.tovalen"));
    EXPECT_EQ(result.written.size(), 6); // root, assets, two assets, .hidden, website.json
    EXPECT_EQ(readFile("Copy.tovalen/assets/a.png"), "AAA");
}

TEST_F(FileNodeDisk, AFolderReplacesAFileOfTheSameName)
{
    // A plain file already holds the package's own name, so the write has to put a folder where
    // the file was.
    writeFile("Old.tovalen", "{\"version\":1}");
    FileNodePtr root = FileNode::folder();
    root->addChild(FileNode::regularFile("{}", "website.json"));
    root->write(path("Old.tovalen"));
    EXPECT_TRUE(QFileInfo(path("Old.tovalen")).isDir());
    EXPECT_EQ(readFile("Old.tovalen/website.json"), "{}");
}

TEST_F(FileNodeDisk, ALinkOnDiskIsReplacedByTheFileNotWrittenThrough)
{
    writeFile("outside.txt", "keep");
    makeFolder("Site.tovalen");
    // Opening this path for writing would follow the link and overwrite outside.txt, so the link
    // itself has to be replaced.
    makeLink(path("outside.txt"), "Site.tovalen/website.json");
    FileNodePtr root = FileNode::folder();
    root->addChild(FileNode::regularFile("{}", "website.json"));
    root->write(path("Site.tovalen"));
    EXPECT_FALSE(QFileInfo(path("Site.tovalen/website.json")).isSymLink());
    EXPECT_EQ(readFile("Site.tovalen/website.json"), "{}");
    EXPECT_EQ(readFile("outside.txt"), "keep");
}

TEST_F(FileNodeDisk, NamesThatLeaveTheFolderAreRefusedBeforeAnythingIsWritten)
{
    // The last name is empty and would point at the folder itself; the others lead out of it or
    // down into another folder.
    for (const QString& name : {QString("../escape"), QString(".."), QString("a/b"), QString()}) {
        FileNodePtr root = FileNode::folder();
        root->addChild(FileNode::regularFile("{}", "website.json"));
        // The bad name is inserted into a copy of the map because addChild() uses the child's
        // preferred name as the key.
        FileNode::Children children = *root->children();
        children.insert(name, FileNode::regularFile("bad"));
        FileNodePtr bad = FileNode::folder(children);
        // The tree also holds a valid website.json, so a write that checked names one by one as it
        // went could leave a half-made package behind.
        EXPECT_THROW(bad->write(path("Bad.tovalen")), FileError) << name.toStdString();
        EXPECT_FALSE(QFileInfo::exists(path("Bad.tovalen")));
        // "../escape" joined to Bad.tovalen would land here, beside the package.
        EXPECT_FALSE(QFileInfo::exists(path("escape")));
    }
}

TEST(FileNode, ChildrenAreKeyedByPreferredName)
{
    FileNodePtr root = FileNode::folder();
    root->addChild(FileNode::regularFile("one", "a"));
    // A second child with the same name takes the place of the first, so the folder still has one
    // child, now holding "two".
    root->addChild(FileNode::regularFile("two", "a"));
    EXPECT_EQ(root->children()->size(), 1);
    EXPECT_EQ(root->child("a")->contents(), QByteArray("two"));
    root->removeChild("a");
    EXPECT_FALSE(root->child("a"));
    // A regular file takes no children.
    FileNodePtr file = FileNode::regularFile("x");
    file->addChild(FileNode::regularFile("y", "b"));
    EXPECT_FALSE(file->children());
}

TEST(FileNode, ReleasedContentsAreKnownByTheirDigestAndComeBackOnlyForTheSameBytes)
{
    const QByteArray held = "{\"title\":\"Bakery\"}";
    const FileNode::ContentsDigest digest{sha256Hex(held), held.size()};
    struct Offer
    {
        const char* what;
        QByteArray bytes;
        bool same;
        // Whether telling them apart took their digest, which is then handed back.
        bool digested;
    };
    // The size is compared first. The held text has 18 bytes, so the longer one with 19 and the
    // empty one are refused without a digest. "Bakers" also gives 18 bytes, and only its digest
    // tells it apart.
    const Offer offers[] = {
        {"the same bytes", held, true, false},
        {"other bytes of the same size", "{\"title\":\"Bakers\"}", false, true},
        {"a longer text", held + ' ', false, false},
        {"nothing", QByteArray(), false, false},
    };
    for (const Offer& offer : offers) {
        SCOPED_TRACE(offer.what);
        const FileNodePtr file = FileNode::regularFile(held, "website.json");
        EXPECT_EQ(file->contentsDigest(), digest);
        // From here on the node has only the digest and the size, and contentsDigest() must answer
        // the same as before.
        file->releaseContents();
        EXPECT_FALSE(file->contents());
        EXPECT_TRUE(file->hasReleasedContents());
        EXPECT_EQ(file->contentsDigest(), digest);

        // Starts empty for each offer, so a value found afterwards was put there by this call.
        // Matching bytes hand nothing back, as their digest is the one already known.
        std::optional<FileNode::ContentsDigest> offered;
        EXPECT_EQ(file->holdsContents(offer.bytes, &offered), offer.same);
        EXPECT_EQ(offered, offer.digested ? std::optional(FileNode::ContentsDigest{sha256Hex(offer.bytes),
                                                                                   offer.bytes.size()})
                                          : std::nullopt);
        // An accepted offer also puts the bytes back into the node; a refused one leaves it
        // released, with its digest unchanged.
        EXPECT_EQ(file->hasReleasedContents(), !offer.same);
        EXPECT_EQ(file->contents(), offer.same ? std::optional<QByteArray>(held) : std::nullopt);
        EXPECT_EQ(file->contentsDigest(), digest);
    }
}

TEST(FileNode, OnlyLoadedRegularFilesHaveADigestToRelease)
{
    const FileNodePtr folder = FileNode::folder();
    const FileNodePtr link = FileNode::link("elsewhere");
    for (const FileNodePtr& node : {folder, link}) {
        // Releasing does nothing to a folder or a link, so neither can later appear as a file
        // waiting for its bytes.
        node->releaseContents();
        EXPECT_FALSE(node->contentsDigest());
        EXPECT_FALSE(node->hasReleasedContents());
        // Even an empty offer is refused, so a node without contents is not mistaken for an empty
        // file.
        EXPECT_FALSE(node->holdsContents(QByteArray()));
    }
}

TEST_F(FileNodeDisk, AReleasedFileUnchangedOnDiskIsLeftAloneAndOneChangedNeedsItsBytesBack)
{
    layOutPackage();
    const FileNodePtr root = readLoadingAll(path("Site.tovalen"));
    const FileNodePtr json = root->child("website.json");
    json->releaseContents();
    // The recorded status still matches the file, so write() needs no bytes and does not miss the
    // released ones.
    EXPECT_TRUE(root->write(path("Site.tovalen")).written.isEmpty());

    writeFile("Site.tovalen/website.json", "changed by someone else");
    // The file now has to be written again, but a digest cannot give its bytes back, so the write
    // fails instead of leaving the other text in place unnoticed.
    EXPECT_THROW(root->write(path("Site.tovalen")), FileError);
    // This call does the repair as well as the check: "{}" matches the released digest, so the
    // node holds its bytes again and the next write succeeds.
    ASSERT_TRUE(json->holdsContents("{}"));
    EXPECT_EQ(root->write(path("Site.tovalen")).written, QStringList("website.json"));
    EXPECT_EQ(readFile("Site.tovalen/website.json"), "{}");
}
