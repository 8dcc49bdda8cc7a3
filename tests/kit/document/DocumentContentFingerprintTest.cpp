#include "document/DocumentContentFingerprint.h"

#include "common/FileError.h"
#include "common/Sha256.h"

#include "DiskFixture.h"

#include <gtest/gtest.h>

using namespace tovalen;

namespace {

FileNodePtr packageTree()
{
    FileNodePtr root = FileNode::folder();
    root->addChild(FileNode::regularFile("{\"version\":2}", "website.json"));
    root->addChild(FileNode::folder({}, "assets"));
    return root;
}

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
    EXPECT_EQ(fingerprint.entries(), DocumentContentFingerprint::Entries({{"", sha256Hex("{}")}}));
}

TEST(DocumentContentFingerprint, TreesThatCannotBeFingerprinted)
{
    struct Case
    {
        const char* name;
        FileNodePtr child;
        QString key;
        int code;
    };
    const Case cases[] = {
        {"link", FileNode::link("elsewhere"), "link", FileError::ReadUnsupportedItem},
        {"name with a slash", FileNode::regularFile("x"), "a/b", FileError::ReadCorruptFile},
        {"dot", FileNode::regularFile("x"), ".", FileError::ReadCorruptFile},
        {"dot dot", FileNode::folder(), "..", FileError::ReadCorruptFile},
    };
    for (const Case& c : cases) {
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
    EXPECT_EQ(disk.entries().value("/assets/.DS_Store"), sha256Hex(""));
}

TEST_F(FingerprintOnDisk, ALinkIsAnUnsupportedItem)
{
    layOutPackage();
    writeFile("outside.png", "png");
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
    const auto grow = [&](const QString& item) {
        if (item == json) {
            QFile file(item);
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
    const auto add = [&](const QString& item) {
        if (item == assets)
            writeFile("Site.tovalen/assets/late.png", "late");
    };
    EXPECT_EQ(errorCode([&] { DocumentContentFingerprint::ofDisk(path("Site.tovalen"), add); }),
              FileError::ReadUnknown);
}
