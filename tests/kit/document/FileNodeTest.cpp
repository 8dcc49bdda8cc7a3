#include "document/FileNode.h"

#include "common/FileError.h"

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
};

} // namespace

TEST_F(FileNodeDisk, ReadsFilesFoldersAndHiddenFilesWithTheirDates)
{
    layOutPackage();
    const FileNodePtr root = FileNode::read(path("Site.tovalen"));
    ASSERT_TRUE(root->isFolder());
    EXPECT_EQ(root->preferredName(), "Site.tovalen");
    ASSERT_TRUE(root->children());
    EXPECT_EQ(root->children()->keys(), QStringList({".hidden", "assets", "website.json"}));
    EXPECT_EQ(root->child("website.json")->contents(), QByteArray("{}"));
    EXPECT_EQ(root->child("assets")->child("b.jpg")->contents(), QByteArray("BBBB"));
    EXPECT_EQ(root->child("assets")->child("b.jpg")->preferredName(), "b.jpg");
    ASSERT_TRUE(root->child("website.json")->modificationDate());
    EXPECT_EQ(*root->child("website.json")->modificationDate(),
              QFileInfo(path("Site.tovalen/website.json")).lastModified().toUTC());
}

TEST_F(FileNodeDisk, ReadsALinkAsALinkWithoutFollowingIt)
{
    writeFile("target/secret.txt", "secret");
    makeFolder("Site.tovalen");
    makeLink(path("target"), "Site.tovalen/assets");
    const FileNodePtr link = FileNode::read(path("Site.tovalen"))->child("assets");
    ASSERT_TRUE(link);
    EXPECT_EQ(link->kind(), FileNode::Kind::Other);
    EXPECT_EQ(link->linkTarget(), path("target"));
    EXPECT_FALSE(link->children());
    EXPECT_FALSE(link->contents());
}

TEST_F(FileNodeDisk, ReadingAMissingItemFails)
{
    try {
        FileNode::read(path("missing"));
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
    EXPECT_EQ(result.written, QStringList({"", "assets", "assets/x.png", "latest", "website.json"}));
    EXPECT_TRUE(result.removed.isEmpty());
    EXPECT_EQ(readFile("New.tovalen/website.json"), "{}");
    EXPECT_EQ(readFile("New.tovalen/assets/x.png"), "png");
    EXPECT_EQ(QFileInfo(path("New.tovalen/latest")).symLinkTarget(), path("New.tovalen/assets/x.png"));
    EXPECT_EQ(folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList("New.tovalen"));
}

TEST_F(FileNodeDisk, RewritingAnUnchangedTreeWritesNothing)
{
    layOutPackage();
    const FileNodePtr root = FileNode::read(path("Site.tovalen"));
    const quint64 before = fileNumber("Site.tovalen/website.json");
    const FileNode::WriteResult result = root->write(path("Site.tovalen"));
    EXPECT_TRUE(result.written.isEmpty());
    EXPECT_TRUE(result.removed.isEmpty());
    EXPECT_EQ(fileNumber("Site.tovalen/website.json"), before);
}

TEST_F(FileNodeDisk, WritesOnlyNewNodesAndRemovesWhatTheTreeLacks)
{
    layOutPackage();
    const FileNodePtr root = FileNode::read(path("Site.tovalen"));
    const quint64 keptAsset = fileNumber("Site.tovalen/assets/b.jpg");
    root->removeChild("website.json");
    root->addChild(FileNode::regularFile("{\"v\":2}", "website.json"));
    root->child("assets")->removeChild("a.png");

    const FileNode::WriteResult first = root->write(path("Site.tovalen"));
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
    const FileNodePtr root = FileNode::read(path("Site.tovalen"));
    writeFile("Site.tovalen/website.json", "changed by someone else");
    EXPECT_EQ(root->write(path("Site.tovalen")).written, QStringList("website.json"));
    EXPECT_EQ(readFile("Site.tovalen/website.json"), "{}");
}

TEST_F(FileNodeDisk, ATreeReadFromOnePlaceIsWrittenWholeToAnother)
{
    layOutPackage();
    const FileNodePtr root = FileNode::read(path("Site.tovalen"));
    const FileNode::WriteResult result = root->write(path("Copy.tovalen"));
    EXPECT_EQ(result.written.size(), 6); // root, assets, two assets, .hidden, website.json
    EXPECT_EQ(readFile("Copy.tovalen/assets/a.png"), "AAA");
}

TEST_F(FileNodeDisk, AFolderReplacesAFileOfTheSameName)
{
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
    for (const QString& name : {QString("../escape"), QString(".."), QString("a/b"), QString()}) {
        FileNodePtr root = FileNode::folder();
        root->addChild(FileNode::regularFile("{}", "website.json"));
        FileNode::Children children = *root->children();
        children.insert(name, FileNode::regularFile("bad"));
        FileNodePtr bad = FileNode::folder(children);
        EXPECT_THROW(bad->write(path("Bad.tovalen")), FileError) << name.toStdString();
        EXPECT_FALSE(QFileInfo::exists(path("Bad.tovalen")));
        EXPECT_FALSE(QFileInfo::exists(path("escape")));
    }
}

TEST(FileNode, ChildrenAreKeyedByPreferredName)
{
    FileNodePtr root = FileNode::folder();
    root->addChild(FileNode::regularFile("one", "a"));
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
