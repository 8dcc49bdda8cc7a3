/*
 * Checks a history of save events held in memory: which events it keeps, and how it turns a tree
 * of file nodes into keys and texts. The history gets its on/off switch and its clock as
 * functions, so the tests can flip recording midway and compare times exactly. A summary has keys
 * like "project/<path>:<property>", where "website.json" and "assets" stay readable and other
 * names appear as their SHA-256. Trees built in memory give known sizes and hashes, while trees
 * read from disk bring in dates and a file too big to load.
 */
#include "document/SaveDiagnosticHistory.h"
#include "document/WebsiteArchive.h"

#include "common/Sha256.h"

#include "DiskFixture.h"

#include <gtest/gtest.h>

using namespace tovalen;

namespace {

const QString assetName =
    QStringLiteral("0f343b0931126a20f133d67c2b018a3b5a3d3b2b1e3f6e6d0c5a0e1f2a3b4c5d-png.png");
// Fixed in UTC so that the expected time text, which ends in "+0000", is the same in every time
// zone.
const QDateTime fixedTime = QDateTime(QDate(2024, 5, 1), QTime(12, 30, 5), Qt::UTC);

// The history keeps the pointer and not the value: a test can change the flag later, and the flag
// must outlive the history.
SaveDiagnosticHistory recordingHistory(bool* recording)
{
    return SaveDiagnosticHistory([recording] { return *recording; }, [] { return fixedTime; });
}

// Holds one of each kind that a summary treats differently: a file with a readable name, a folder,
// a file whose name is hashed, and a link.
FileNodePtr historyPackageTree()
{
    FileNodePtr root = FileNode::folder();
    root->addChild(FileNode::regularFile("{}", "website.json"));
    FileNodePtr assets = FileNode::folder({}, "assets");
    assets->addChild(FileNode::regularFile("image bytes", assetName));
    root->addChild(assets);
    root->addChild(FileNode::link("assets", "shortcut"));
    return root;
}

} // namespace

TEST(SaveDiagnosticHistory, TwelveEventsKeepTheFirstAndTheLastNine)
{
    bool recording = true;
    SaveDiagnosticHistory history = recordingHistory(&recording);
    for (int i = 1; i <= 12; ++i)
        history.note(QString::number(i));
    QStringList events;
    for (const SaveDiagnosticHistory::Event& event : history.entries())
        events.append(event.value("event"));
    // Ten events stay: the first, then the last nine. With twelve noted, "2" and "3" are the ones
    // dropped.
    EXPECT_EQ(events, QStringList({"1", "4", "5", "6", "7", "8", "9", "10", "11", "12"}));
    EXPECT_EQ(history.entries().first().value("time"), "2024-05-01 12:30:05 +0000");
}

TEST(SaveDiagnosticHistory, NothingIsRecordedWhileRecordingIsOff)
{
    bool recording = false;
    SaveDiagnosticHistory history = recordingHistory(&recording);
    history.note(SaveDiagnosticHistory::verifiedSavedContents);
    history.record(*historyPackageTree(), SaveDiagnosticHistory::openedDocument);
    EXPECT_TRUE(history.entries().isEmpty());

    // The same history starts recording once the flag flips, so the switch is asked at each call
    // and not just at construction. The size of 1 below also shows that the earlier calls were not
    // stored up for later.
    recording = true;
    history.record(*historyPackageTree(), SaveDiagnosticHistory::openedDocument);
    ASSERT_EQ(history.entries().size(), 1);
    const SaveDiagnosticHistory::Event event = history.entries().first();
    EXPECT_EQ(event.value("event"), "Opened document");
    EXPECT_EQ(event.value("project/website.json:sha256"), sha256Hex("{}"));
}

TEST(SaveDiagnosticHistory, SummaryOfATreeMadeInMemory)
{
    const QString hashedAsset = sha256Hex(assetName.toUtf8());
    // The whole map is compared, so an extra key fails as well. Folders give a date alone, files
    // add a hash and a size ("image bytes" is 11 bytes), and the link gives a type but neither
    // hash nor size, since it is not followed.
    const SaveDiagnosticHistory::Event expected = {
        {"project:modified", "not supplied"},
        {"project/assets:modified", "not supplied"},
        {"project/assets/" + hashedAsset + ":modified", "not supplied"},
        {"project/assets/" + hashedAsset + ":sha256", sha256Hex("image bytes")},
        {"project/assets/" + hashedAsset + ":bytes", "11"},
        {"project/website.json:modified", "not supplied"},
        {"project/website.json:sha256", sha256Hex("{}")},
        {"project/website.json:bytes", "2"},
        {"project/" + sha256Hex("shortcut") + ":modified", "not supplied"},
        {"project/" + sha256Hex("shortcut") + ":type", "nonregular"},
    };
    EXPECT_EQ(SaveDiagnosticHistory::summary(*historyPackageTree()), expected);
}

TEST(SaveDiagnosticHistory, NoFileNameButTheTwoFixedOnesAppearInAnEvent)
{
    bool recording = true;
    SaveDiagnosticHistory history = recordingHistory(&recording);
    history.record(*historyPackageTree(), SaveDiagnosticHistory::preparedSave);
    const SaveDiagnosticHistory::Event event = history.entries().first();
    // Values are searched as well as keys, because a name could leak through either.
    for (auto it = event.constBegin(); it != event.constEnd(); ++it) {
        EXPECT_FALSE(it.key().contains(assetName)) << it.key().toStdString();
        EXPECT_FALSE(it.value().contains(assetName)) << it.value().toStdString();
        EXPECT_FALSE(it.key().contains("shortcut")) << it.key().toStdString();
    }
}

class SaveDiagnosticSummaryOnDisk : public test::DiskFixture
{};

TEST_F(SaveDiagnosticSummaryOnDisk, NodesReadFromDiskKeepTheirDatesAndNewNodesHaveNone)
{
    writeFile("Site.tovalen/website.json", "{}");
    makeFolder("Site.tovalen/assets");
    const FileNodePtr root = WebsiteArchive::readTree(path("Site.tovalen"));
    // Swaps the node read from disk for one made in memory. The file on disk still has a date, so
    // "not supplied" below shows that the summary asks the node and not the disk.
    root->removeChild("website.json");
    root->addChild(FileNode::regularFile("{\"changed\":true}", "website.json"));

    const SaveDiagnosticHistory::Event summary = SaveDiagnosticHistory::summary(*root);
    const QString folderDate =
        SaveDiagnosticHistory::dateText(QFileInfo(path("Site.tovalen/assets")).lastModified());
    EXPECT_EQ(summary.value("project/assets:modified"), folderDate);
    EXPECT_EQ(summary.value("project/website.json:modified"), "not supplied");
}

TEST_F(SaveDiagnosticSummaryOnDisk, AFileOnlyListedGivesItsSizeWithoutBeingRead)
{
    writeFile("Site.tovalen/website.json", "{}");
    makeFolder("Site.tovalen/assets");
    // 100 << 30 is 107374182400 bytes, which overflows an int, hence the qint64. The file is
    // sparse, so it takes up almost no space.
    makeSparseFile("Site.tovalen/huge.bin", qint64(100) << 30);
    const SaveDiagnosticHistory::Event summary =
        SaveDiagnosticHistory::summary(*WebsiteArchive::readTree(path("Site.tovalen")));
    const QString huge = "project/" + sha256Hex("huge.bin");
    EXPECT_EQ(summary.value(huge + ":bytes"), "107374182400");
    // A missing hash is the sign that the contents were not read. The missing type shows that the
    // file still counts as a regular one.
    EXPECT_FALSE(summary.contains(huge + ":sha256"));
    EXPECT_FALSE(summary.contains(huge + ":type"));
    EXPECT_EQ(summary.value("project/website.json:sha256"), sha256Hex("{}"));
}

TEST(SaveDiagnosticHistory, FailureNotesNameTheDomainAndCode)
{
    EXPECT_EQ(SaveDiagnosticHistory::leftUnchanged("Tovalen.File", 260),
              "Save-date check left unchanged: Tovalen.File 260");
}
