/*
 * Checks how a website turns into a tree of file nodes and back: which trees the reader refuses,
 * which it opens with repairs, and what a save keeps, replaces or drops. The first tests work on
 * trees built by a write with no earlier tree, then often damaged by hand before they are read.
 * The fixture-based ones also write the package to a temporary folder and open it from there,
 * since what a save rewrites depends on the tree that the previous open or save left behind.
 * Reading goes in two steps, from disk to tree and from tree to website; saving goes the same way
 * back, and the existing tree is changed in place when it is a package.
 */
#include "document/WebsiteArchive.h"

#include "common/FileError.h"
#include "common/Sha256.h"
#include "document/DiskAccess.h"
#include "document/DiskItemStatus.h"
#include "document/DocumentContentFingerprint.h"
#include "document/DocumentError.h"
#include "document/MissingPicturesNotice.h"
#include "document/PackageReadLimits.h"

#include "DiskFixture.h"
#include "SampleSites.h"

#include <QFile>
#include <gtest/gtest.h>
#include <limits>

using namespace tovalen;
using tovalen::test::siteWithImage;

namespace {

// A value made without arguments means that nothing was thrown, so a document that opens when it
// should be refused shows up as a mismatch.
struct Refusal
{
    QString domain;
    int code = 0;
};

// Only errors derived from Error become a value. Another kind of exception passes through and
// fails the test that called this. The website read is dropped, as only the refusal matters here.
Refusal refusalOf(FileNode& document)
{
    try {
        WebsiteArchive::read(document);
    } catch (const Error& error) {
        return {error.domain(), error.code()};
    }
    return {};
}

// Both parts are needed to tell refusals apart: an error code says nothing without its domain,
// because each domain numbers its codes for itself.
const Refusal corrupt{FileError::errorDomain, FileError::ReadCorruptFile};

// A null existing tree asks for a new package, so nothing is reused and each call gives nodes of
// its own.
FileNodePtr packageOf(const Website& site)
{
    return WebsiteArchive::write(site, nullptr);
}

// A regular file's bytes, held by its node or in the file that backs it.
QByteArray bytesOf(const FileNode& file)
{
    // A picture in a freshly written package is backed by a file and holds no bytes itself, so
    // asking the node alone would not be enough.
    if (file.contents())
        return *file.contents();
    QFile backing(file.backingFile());
    // The non-fatal check is the one that fits here, as a fatal one needs a function that returns
    // nothing. After a failure the unopened file reads as no bytes, and the caller goes on with
    // those.
    EXPECT_TRUE(backing.open(QIODevice::ReadOnly)) << "neither held nor backed by a file";
    return backing.readAll();
}

// The child passed in is itself renamed and put into the folder; no copy is made.
FileNodePtr folderWith(const QString& name, const FileNodePtr& child)
{
    child->setPreferredName(name);
    FileNodePtr folder = FileNode::folder();
    folder->addChild(child);
    return folder;
}

QByteArray jsonWithoutPages()
{
    // A new Website comes with one page already, so the list has to be emptied on purpose.
    Website site;
    site.pages.clear();
    return site.encode();
}

} // namespace

// Each case builds one document and names the error expected for it. Folders that are no project
// at all give a DocumentError, where code 1 is kept for a folder with a regular index.html.
// Documents that look like a project but contradict themselves are reported as corrupt.
TEST(WebsiteArchive, ReaderRefusals)
{
    const Website site = siteWithImage();
    const QString assetName = site.assets.first().filename();

    struct Case
    {
        const char* name;
        // The document is made only when its case runs, so damage done for one case cannot reach
        // the next. The lambdas refer to `site` and `assetName`, which outlive the table.
        std::function<FileNodePtr()> document;
        Refusal expected;
    };
    const Case cases[] = {
        {"empty folder", [] { return FileNode::folder(); }, {DocumentError::errorDomain, 2}},
        {"exported website",
         [] { return folderWith("index.html", FileNode::regularFile("<html>")); },
         {DocumentError::errorDomain, 1}},
        {"index.html that is a folder",
         [] { return folderWith("index.html", FileNode::folder()); },
         {DocumentError::errorDomain, 2}},
        {"no assets folder",
         [&] {
             FileNodePtr package = packageOf(Website());
             package->removeChild("assets");
             return package;
         },
         corrupt},
        {"assets is a file",
         [&] {
             FileNodePtr package = packageOf(Website());
             package->addChild(FileNode::regularFile("", "assets"));
             return package;
         },
         corrupt},
        {"subfolder inside assets",
         [&] {
             FileNodePtr package = packageOf(site);
             package->child("assets")->addChild(FileNode::folder({}, "nested"));
             return package;
         },
         corrupt},
        {"link inside assets",
         [&] {
             // A regular file with such a name would be tolerated, as the stray picture in a later
             // test is. It is the kind of the node that gets this package refused.
             FileNodePtr package = packageOf(site);
             package->child("assets")->addChild(FileNode::link("/etc/passwd", "other.png"));
             return package;
         },
         corrupt},
        {"website.json is a folder", [] { return folderWith("website.json", FileNode::folder()); }, corrupt},
        {"no pages",
         [&] {
             // Adding a node under a name that is taken replaces the earlier one. The case depends
             // on that: with the good website.json still in place the package would open.
             FileNodePtr package = packageOf(Website());
             package->addChild(FileNode::regularFile(jsonWithoutPages(), "website.json"));
             return package;
         },
         corrupt},
        {"library names a missing asset",
         [&] {
             // The library holds an ID here for which the JSON has no asset record. That differs
             // from a record whose file is gone, which opens as a missing picture.
             Website named;
             named.libraryAssetIDs.insert(site.assets.firstKey());
             FileNodePtr package = packageOf(Website());
             package->addChild(FileNode::regularFile(named.encode(), "website.json"));
             return package;
         },
         corrupt},
        {"one changed byte in an asset file",
         [&] {
             FileNodePtr package = packageOf(site);
             QByteArray bytes = bytesOf(*package->child("assets")->child(assetName));
             // Flipping the lowest bit keeps the length, for example 0x41 becomes 0x40, so the
             // change can be told only from the content and not from the size.
             bytes[0] = char(bytes[0] ^ 1);
             package->child("assets")->addChild(FileNode::regularFile(bytes, assetName));
             return package;
         },
         corrupt},
        {"single JSON file with asset records", [&] { return FileNode::regularFile(site.encode()); },
         corrupt},
        {"a link as the document", [] { return FileNode::link("Website.tovalen"); }, corrupt},
    };
    for (const Case& c : cases) {
        // The pointer returned by the factory lives until the end of this full expression, which
        // keeps the node alive while it is read.
        const Refusal refusal = refusalOf(*c.document());
        EXPECT_EQ(refusal.domain, c.expected.domain) << c.name;
        EXPECT_EQ(refusal.code, c.expected.code) << c.name;
    }
}

// A record whose file is gone moves from `assets` to `missingAssets` on reading, and a save writes
// it back into the JSON. Without that, one open and save would erase every trace of the lost
// pictures.
TEST(WebsiteArchive, MissingPictureFilesOpenAsMissingImagesAndKeepTheirRecords)
{
    // Two pictures on the page, one in the library; the files of two are gone.
    Website site = siteWithImage("kept picture");
    for (const char* bytes : {"lost picture", "lost library picture"}) {
        const MediaAsset asset(bytes, QStringLiteral("jpg"));
        site.assets.insert(asset.id(), asset);
        Component image(ComponentKind::Image);
        image.assetID = asset.id();
        // One lost picture is used on the page and the other only by the library, so both ways of
        // keeping a record alive are covered.
        if (QByteArray(bytes).contains("library"))
            site.libraryAssetIDs.insert(asset.id());
        else
            site.pages[0].sections[0].components.append(image);
    }
    const FileNodePtr package = packageOf(site);
    // This is a copy of the bytes, taken before the files are removed, to compare with what the
    // later save produces.
    const QByteArray json = *package->child("website.json")->contents();
    // An asset's ID follows from its content, so an asset made again from the same bytes has the
    // same ID as the one already in the site.
    const MediaAsset kept = MediaAsset("kept picture", QStringLiteral("png"));
    QStringList lost;
    for (const MediaAsset& asset : site.assets) {
        if (asset.id() != kept.id()) {
            lost.append(asset.filename());
            package->child("assets")->removeChild(asset.filename());
        }
    }
    // The lists are compared in order, and the names found below come in the order of the missing
    // records.
    lost.sort();

    const Website opened = WebsiteArchive::read(*package);
    EXPECT_EQ(opened.assets.keys(), QStringList(kept.id()));
    QStringList missing;
    for (const AssetRecord& record : opened.missingAssets)
        missing.append(record.filename());
    EXPECT_EQ(missing, lost);
    // The page still names both pictures; the lost one has no image to show.
    const QList<Component>& components = opened.pages[0].sections[0].components;
    ASSERT_EQ(components.size(), 2);
    // Together the two checks say that exactly one of the pictures resolves, without fixing which
    // component comes first.
    EXPECT_TRUE(opened.asset(components[0]) || opened.asset(components[1]));
    EXPECT_FALSE(opened.asset(components[0]) && opened.asset(components[1]));

    const std::optional<MissingPicturesNotice> notice = MissingPicturesNotice::of(opened, "Site.tovalen");
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->text, "2 pictures of “Site.tovalen” are missing.");
    for (const QString& name : lost)
        EXPECT_TRUE(notice->informativeText.contains(u'“' + name + u'”'))
            << notice->informativeText.toStdString();
    EXPECT_FALSE(notice->informativeText.contains(kept.filename()));
    // The site as it was before the loss has no missing records, so there is no notice at all
    // rather than one that counts zero.
    EXPECT_FALSE(MissingPicturesNotice::of(site, "Site.tovalen"));

    // Saving changes nothing of the records; an edit keeps them too.
    WebsiteArchive::write(opened, package);
    // Equal bytes show that the missing records went back among the others just as they were first
    // written, so opening and saving a damaged package does not alter its JSON.
    EXPECT_EQ(package->child("website.json")->contents(), json);
    Website edited = opened;
    edited.title = QStringLiteral("Edited");
    WebsiteArchive::write(edited, package);
    // The save makes no placeholder for a lost picture, and it does not fail over the absent files
    // either.
    EXPECT_EQ(package->child("assets")->children()->keys(), QStringList(kept.filename()));
    const Website reopened = WebsiteArchive::read(*package);
    EXPECT_EQ(reopened.missingAssets, opened.missingAssets);
    EXPECT_EQ(reopened.libraryAssetIDs, site.libraryAssetIDs);
    EXPECT_EQ(reopened.title, "Edited");
}

// A missing record goes away in two ways: its picture is there again, or nothing refers to it any
// more. Both happen in discardUnusedAssets.
TEST(WebsiteArchive, AMissingPictureLeavesOnceNothingUsesItAndStaysGoneOnceItIsBack)
{
    Website site = siteWithImage("lost picture");
    const QString id = site.assets.firstKey();
    const FileNodePtr package = packageOf(site);
    package->child("assets")->removeChild(site.assets.first().filename());
    Website opened = WebsiteArchive::read(*package);
    ASSERT_EQ(opened.missingAssets.keys(), QStringList(id));

    // The same picture imported again: the record is the asset's own once more.
    Website restored = opened;
    // For a moment the ID is both among the assets and among the missing ones. The insertion
    // leaves the missing record alone; the call that follows clears it.
    restored.assets.insert(id, MediaAsset("lost picture", QStringLiteral("png")));
    restored.discardUnusedAssets();
    EXPECT_TRUE(restored.missingAssets.isEmpty());
    // The package lost this file earlier, so equality with the first site also shows that the save
    // put the picture back into the assets folder.
    EXPECT_EQ(WebsiteArchive::read(*WebsiteArchive::write(restored, package)), site);

    // `restored` was a copy, so `opened` still has its missing record here. The sections held the
    // only use of the picture, and the library does not name it.
    opened.pages[0].sections.clear();
    opened.discardUnusedAssets();
    EXPECT_TRUE(opened.missingAssets.isEmpty());
}

TEST(WebsiteArchive, PlainFolderErrorsSayWhatToOpenInstead)
{
    try {
        WebsiteArchive::read(*folderWith("index.html", FileNode::regularFile("<html>")));
        FAIL() << "no error";
    } catch (const DocumentError& error) {
        // The domain is spelled out here, while the table of refusals compares with the constant,
        // so a change of the constant's value would be noticed only by a literal like this.
        EXPECT_EQ(error.domain(), "com.tovalen.document");
        EXPECT_EQ(error.text(), "This folder is an exported website, not a Quenbry Studio project.");
        EXPECT_EQ(
            error.recoverySuggestion(),
            "Open index.html in a web browser to view the website. To continue editing, open your saved "
            ".tovalen file. Importing exported websites is not supported yet.");
    }
    try {
        WebsiteArchive::read(*FileNode::folder());
        FAIL() << "no error";
    } catch (const DocumentError& error) {
        EXPECT_EQ(error.text(), "This folder is not a Quenbry Studio project.");
        EXPECT_EQ(error.recoverySuggestion(), "Open a saved .tovalen file to continue editing your website.");
    }
}

// A round trip has to give an equal website, and the package must hold just the JSON and the
// assets folder, with one file for the one picture.
TEST(WebsiteArchive, APackageReadsBackAsTheWebsiteItWasWrittenFrom)
{
    const Website site = siteWithImage();
    const FileNodePtr package = packageOf(site);
    EXPECT_EQ(package->preferredName(), "Website.tovalen");
    EXPECT_EQ(package->children()->keys(), QStringList({"assets", "website.json"}));
    EXPECT_EQ(package->child("assets")->children()->keys(), QStringList(site.assets.first().filename()));
    EXPECT_EQ(package->child("website.json")->contents(), site.encode());

    // An exported page beside the JSON does not make it an exported website.
    package->addChild(FileNode::regularFile("<html>", "index.html"));
    const Website read = WebsiteArchive::read(*package);
    EXPECT_EQ(read, site);
    // The picture read back lies in a different file from the original, and yet the websites are
    // equal. Equality therefore does not take the place of the bytes into account.
    EXPECT_NE(read.assets.first().filePath(), site.assets.first().filePath());
}

// The comparisons are between pointers, so an equal but newly made node would fail them. Keeping
// the nodes is what lets a later write to disk skip files that did not change.
TEST(WebsiteArchive, SavingTwiceWithoutAChangeKeepsEveryNode)
{
    const Website site = siteWithImage();
    const FileNodePtr package = packageOf(site);
    const FileNodePtr json = package->child("website.json");
    const FileNodePtr assets = package->child("assets");
    // The map of children is copied, so a change the save made to the folder would not change the
    // expected value along with it.
    const FileNode::Children assetFiles = *assets->children();

    EXPECT_EQ(WebsiteArchive::write(site, package), package);
    EXPECT_EQ(package->child("website.json"), json);
    EXPECT_EQ(package->child("assets"), assets);
    EXPECT_EQ(*assets->children(), assetFiles);
}

// After a save whose text was let go, the next text is told from it by its size or,
// as long, by its digest; either way the new node's digest is that of its own bytes.
TEST(WebsiteArchive, ANewTextAfterAReleasedOneHasItsOwnDigest)
{
    // The JSON differs only in its title. “Bakerz” has six letters like “Bakery”, which leaves the
    // size equal and only the digest to tell them apart; “Bakery and more” already differs in
    // size.
    const QList<std::pair<const char*, QString>> titles = {
        {"as long", QStringLiteral("Bakerz")},
        {"longer", QStringLiteral("Bakery and more")},
        {"the same", QStringLiteral("Bakery")},
    };
    for (const auto& [what, title] : titles) {
        SCOPED_TRACE(what);
        Website site = siteWithImage();
        site.title = QStringLiteral("Bakery");
        const FileNodePtr package = packageOf(site);
        const FileNode::ContentsDigest before = *package->child("website.json")->contentsDigest();
        WebsiteArchive::releaseText(*package);

        site.title = title;
        WebsiteArchive::write(site, package);
        const FileNodePtr json = package->child("website.json");
        // The text is held again after the save, even when it equals the one that was released.
        ASSERT_TRUE(json->contents());
        // Worked out afresh from the bytes the node holds, so a digest carried over from the
        // released text would not match when the title changed.
        const FileNode::ContentsDigest expected{sha256Hex(*json->contents()), json->contents()->size()};
        EXPECT_EQ(json->contentsDigest(), expected);
        // The digest may equal the old one only in the case with the unchanged title.
        EXPECT_EQ(expected == before, title == QStringLiteral("Bakery"));
    }
}

// The two places are treated differently. In the assets folder a file that the website does not
// use is removed by the save, while a file beside the JSON belongs to somebody else and stays.
TEST(WebsiteArchive, UnusedFilesAndImagesLeaveWithTheNextSave)
{
    Website site = siteWithImage();
    const QString imageFile = site.assets.first().filename();
    const FileNodePtr package = packageOf(site);
    package->child("assets")->addChild(FileNode::regularFile("stray", "stray.png"));
    package->addChild(FileNode::regularFile("notes", "Notes.txt"));
    ASSERT_EQ(WebsiteArchive::read(*package), site);

    // Only the use is removed: the picture is still in `site.assets`, and discardUnusedAssets is
    // not called. The write itself has to leave it out.
    site.pages[0].sections.clear();
    WebsiteArchive::write(site, package);
    EXPECT_TRUE(package->child("assets")->children()->isEmpty()) << imageFile.toStdString();
    EXPECT_EQ(package->child("Notes.txt")->contents(), QByteArray("notes"));
}

// Being named by the library counts as a use, so neither the file nor the record is dropped
// although no page shows the picture.
TEST(WebsiteArchive, ALibraryImageStaysWithoutAUse)
{
    Website site = siteWithImage();
    site.libraryAssetIDs.insert(site.assets.firstKey());
    site.pages[0].sections.clear();
    const FileNodePtr package = packageOf(site);
    EXPECT_EQ(package->child("assets")->children()->size(), 1);
    EXPECT_EQ(WebsiteArchive::read(*package), site);
}

TEST(WebsiteArchive, AFailedSaveLeavesTheExistingTreeAsItWas)
{
    Website site = siteWithImage();
    const FileNodePtr package = packageOf(site);
    const FileNodePtr json = package->child("website.json");

    // A new picture and a website that cannot be written: the JSON fails after the
    // pictures were looked at, before the tree changes.
    Website changed = siteWithImage("other image bytes");
    // JSON has no way to write an infinite number, so encoding this website throws.
    changed.contentWidth = std::numeric_limits<double>::infinity();
    EXPECT_ANY_THROW(WebsiteArchive::write(changed, package));
    EXPECT_EQ(package->child("website.json"), json);
    EXPECT_EQ(package->child("assets")->children()->keys(), QStringList(site.assets.first().filename()));

    // A new picture that is nowhere any more does not fail the save: it is kept as a
    // missing one, and the rest is written.
    Website gone = siteWithImage("gone image bytes");
    gone.title = QStringLiteral("Saved without its picture");
    // The asset in memory still names its temporary file, which no longer exists when the save
    // needs the bytes.
    ASSERT_TRUE(QFile::remove(gone.assets.first().filePath()));
    QStringList gonePictures;
    WebsiteArchive::write(gone, package, {}, &gonePictures);
    EXPECT_EQ(gonePictures, QStringList(gone.assets.first().filename()));
    const Website reopened = WebsiteArchive::read(*package);
    EXPECT_EQ(reopened.title, gone.title);
    // The earlier picture is absent too, because the new website does not use it. Only the record
    // of the lost one is left.
    EXPECT_EQ(reopened.missingAssets.keys(), QStringList(gone.assets.firstKey()));
    EXPECT_TRUE(reopened.assets.isEmpty());
}

// Version 1 keeps a picture's bytes inside its component. Reading moves them into an asset, points
// the component at it by ID and raises the version to 2; the save then makes a package of its own,
// since a single file cannot hold an assets folder.
TEST(WebsiteArchive, AnOlderSingleFileWithInlineImagesOpensAndSavesAsAPackage)
{
    Website legacy;
    legacy.version = 1;
    Component image(ComponentKind::Image);
    image.imageData = QByteArray("inline JPEG bytes");
    image.imageExtension = QStringLiteral("jpg");
    Section section;
    section.components.append(image);
    legacy.pages[0].sections.append(section);

    const FileNodePtr file = FileNode::regularFile(legacy.encode(), "Old Site.json");
    const Website opened = WebsiteArchive::read(*file);
    EXPECT_EQ(opened.version, 2);
    ASSERT_EQ(opened.assets.size(), 1);
    const MediaAsset asset = opened.assets.first();
    EXPECT_EQ(opened.pages[0].sections[0].components[0].assetID, asset.id());
    EXPECT_FALSE(opened.pages[0].sections[0].components[0].imageData);

    const FileNodePtr package = WebsiteArchive::write(opened, file);
    EXPECT_NE(package, file);
    EXPECT_EQ(package->preferredName(), "Website.tovalen");
    // The picture is written from its temporary copy, never held by the tree.
    const FileNodePtr picture = package->child("assets")->child(asset.filename());
    EXPECT_FALSE(picture->contents());
    EXPECT_EQ(picture->backingFile(), asset.filePath());
    // The size 17 is the length of “inline JPEG bytes”: 6 + 1 + 4 + 1 + 5. The digest is known
    // although the node holds no bytes.
    EXPECT_EQ(picture->contentsDigest(), FileNode::ContentsDigest({sha256Hex("inline JPEG bytes"), 17}));
    EXPECT_EQ(WebsiteArchive::read(*package), opened);
}

namespace {

class WebsiteArchiveOnDisk : public test::DiskFixture
{
protected:
    // Saves `site` as a new package on disk and opens it again, as the document would.
    FileNodePtr saveNewAndReopen(const Website& site)
    {
        const FileNodePtr package = packageOf(site);
        package->write(path(package->preferredName()));
        // The tree returned is built from the disk, not the one just written, so tests start from
        // the state that a newly opened document has.
        return WebsiteArchive::readTree(path(package->preferredName()));
    }
};

} // namespace

// The second round starts from the tree that the first one left, so it also shows that a save
// which wrote nothing keeps the tree's record of the disk usable.
TEST_F(WebsiteArchiveOnDisk, SavingTwiceWithoutAChangeWritesNoFile)
{
    const Website site = siteWithImage();
    const FileNodePtr opened = saveNewAndReopen(site);
    const Website read = WebsiteArchive::read(*opened);
    for (int save = 0; save < 2; ++save) {
        const FileNode::WriteResult result =
            WebsiteArchive::write(read, opened)->write(path("Website.tovalen"));
        EXPECT_TRUE(result.written.isEmpty()) << result.written.join(", ").toStdString();
        EXPECT_TRUE(result.removed.isEmpty()) << result.removed.join(", ").toStdString();
    }
}

TEST_F(WebsiteArchiveOnDisk, SavingAfterOneEditRewritesOnlyTheJson)
{
    const FileNodePtr opened = saveNewAndReopen(siteWithImage());
    Website site = WebsiteArchive::read(*opened);
    site.title = QStringLiteral("Edited");
    const FileNode::WriteResult result = WebsiteArchive::write(site, opened)->write(path("Website.tovalen"));
    EXPECT_EQ(result.written, QStringList("website.json"));
    EXPECT_TRUE(result.removed.isEmpty());
    EXPECT_EQ(WebsiteArchive::read(*WebsiteArchive::readTree(path("Website.tovalen"))).title, "Edited");
}

// Releasing the text drops the bytes of the JSON but not its digest. The fingerprint therefore
// stays the same, and the next save can still tell whether the text changed.
TEST_F(WebsiteArchiveOnDisk, ATreeWhoseTextWasReleasedSavesAsTheFullTreeWould)
{
    struct Case
    {
        const char* what;
        bool edit;
        bool changedOutside;
        QStringList written;
    };
    const Case cases[] = {
        {"no change", false, false, {}},
        {"an edit", true, false, {"website.json"}},
        {"the JSON changed by another program", false, true, {"website.json"}},
        {"both", true, true, {"website.json"}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        const FileNodePtr opened = saveNewAndReopen(siteWithImage());
        Website site = WebsiteArchive::read(*opened);
        const DocumentContentFingerprint loaded = DocumentContentFingerprint::ofTree(*opened);
        WebsiteArchive::releaseText(*opened);
        EXPECT_FALSE(opened->child("website.json")->contents());
        EXPECT_EQ(DocumentContentFingerprint::ofTree(*opened), loaded);

        if (test.edit)
            site.title = QStringLiteral("Edited");
        // The file is changed after the release, so the disk no longer holds what the tree
        // remembers. The save has to notice this and write its own JSON even when the website was
        // not edited.
        if (test.changedOutside)
            writeFile("Website.tovalen/website.json", "{\"changed\":true}");
        const FileNodePtr saved = WebsiteArchive::write(site, opened);
        EXPECT_EQ(saved->write(path("Website.tovalen")).written, test.written);
        EXPECT_EQ(readFile("Website.tovalen/website.json"), site.encode());
        EXPECT_EQ(DocumentContentFingerprint::ofTree(*saved),
                  DocumentContentFingerprint::ofDisk(path("Website.tovalen")));

        // Saved, released again and saved elsewhere: the whole package is written there.
        WebsiteArchive::releaseText(*saved);
        // Nothing was edited since the last save, but the destination is empty. A file may be
        // skipped only where it already is, so here the JSON and the picture both have to be
        // written, although the tree no longer holds the text.
        WebsiteArchive::write(site, saved)->write(path("Copy.tovalen"));
        EXPECT_EQ(WebsiteArchive::read(*WebsiteArchive::readTree(path("Copy.tovalen"))), site);
        // The next case writes under the same names and has to start without these packages.
        DiskAccess::removeItem(path("Website.tovalen"));
        DiskAccess::removeItem(path("Copy.tovalen"));
    }
}

// The new package has a different name from the old file, so writing it leaves the old document
// byte for byte as it was, still in version 1.
TEST_F(WebsiteArchiveOnDisk, AnOlderSingleFileOnDiskBecomesAPackageBesideIt)
{
    Website legacy;
    legacy.version = 1;
    legacy.title = QStringLiteral("From the old days");
    writeFile("Old Site.json", legacy.encode());

    const FileNodePtr opened = WebsiteArchive::readTree(path("Old Site.json"));
    const FileNodePtr package = WebsiteArchive::write(WebsiteArchive::read(*opened), opened);
    ASSERT_EQ(package->preferredName(), "Website.tovalen");
    package->write(path(package->preferredName()));
    const Website reopened = WebsiteArchive::read(*WebsiteArchive::readTree(path("Website.tovalen")));
    EXPECT_EQ(reopened.title, "From the old days");
    EXPECT_EQ(reopened.version, 2);
    EXPECT_EQ(readFile("Old Site.json"), legacy.encode());
}

TEST_F(WebsiteArchiveOnDisk, ReadingABadPackageChangesNothingOnDisk)
{
    FileNodePtr package = packageOf(siteWithImage());
    package->child("assets")->addChild(FileNode::folder({}, "nested"));
    package->write(path("Bad.tovalen"));
    const DocumentContentFingerprint before = DocumentContentFingerprint::ofDisk(path("Bad.tovalen"));
    // A file replaced by an identical one would keep its content but not its number, so this is
    // compared as well as the fingerprint.
    const quint64 json = fileNumber("Bad.tovalen/website.json");

    // The refusal may come from either step, building the tree or reading the website from it.
    EXPECT_THROW(WebsiteArchive::read(*WebsiteArchive::readTree(path("Bad.tovalen"))), FileError);
    EXPECT_EQ(DocumentContentFingerprint::ofDisk(path("Bad.tovalen")), before);
    EXPECT_EQ(fileNumber("Bad.tovalen/website.json"), json);
}

TEST(PackageReadLimits, OnlyTheJsonAndTheFilesOfAssetsAreLoaded)
{
    const std::optional<qint64> json = PackageReadLimits::jsonBytes;
    const std::optional<qint64> asset = PackageReadLimits::assetBytes;
    // No value means that an item is listed but its bytes are not loaded. A limit holds for the
    // document itself, given as the empty path, for website.json at the top, and for items
    // directly inside assets, but not for deeper ones.
    const std::optional<qint64> listed;
    const struct
    {
        const char* path;
        std::optional<qint64> limit;
    } cases[] = {
        {"", json},
        {"/website.json", json},
        {"/assets/a.png", asset},
        {"/assets/.DS_Store", asset},
        {"/assets", listed},
        {"/assets/", listed},
        {"/assets/sub/a.png", listed},
        {"/Notes.txt", listed},
        {"/more/website.json", listed},
        {"/website.json/x", listed},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PackageReadLimits::forPath(c.path), c.limit) << c.path;
    // Whatever the import accepts, and whatever an older inline image can decode to, opens again.
    EXPECT_GT(PackageReadLimits::assetBytes, 20000000);
    // Base64 turns 3 bytes into 4 characters, so an inline image has at most three quarters of the
    // size of its JSON: 400 characters hold no more than 300 bytes. With a smaller asset limit, an
    // old document could be converted into a package that is then refused.
    EXPECT_GE(PackageReadLimits::assetBytes, PackageReadLimits::jsonBytes / 4 * 3);
}

TEST_F(WebsiteArchiveOnDisk, HugeFilesBesideTheJsonAreListedOnlyAndSavesLeaveThemAlone)
{
    Website site = siteWithImage();
    packageOf(site)->write(path("Website.tovalen"));
    // The number is widened before the shift, as 100 << 30 is 107374182400 and does not fit into
    // 32 bits.
    const qint64 hundredGigabytes = qint64(100) << 30;
    const QStringList huge = {"Website.tovalen/huge.bin", "Website.tovalen/more/huge.bin"};
    QList<DiskItemStatus> before;
    for (const QString& file : huge) {
        // A sparse file reports its full size without taking that space on disk. Loading it would
        // still mean reading a hundred gigabytes.
        makeSparseFile(file, hundredGigabytes);
        before.append(DiskItemStatus::of(path(file)));
    }

    const FileNodePtr opened = WebsiteArchive::readTree(path("Website.tovalen"));
    const FileNodePtr listed = opened->child("huge.bin");
    ASSERT_TRUE(listed);
    // The node is in the tree, so the save knows about the file and does not count it as removed,
    // but its bytes stay on disk.
    EXPECT_TRUE(listed->isLeftOnDisk());
    EXPECT_FALSE(listed->contents());
    EXPECT_EQ(listed->diskStatus()->size, hundredGigabytes);
    EXPECT_EQ(WebsiteArchive::read(*opened), site);

    site.title = QStringLiteral("Edited");
    const FileNode::WriteResult result = WebsiteArchive::write(site, opened)->write(path("Website.tovalen"));
    EXPECT_EQ(result.written, QStringList("website.json"));
    EXPECT_TRUE(result.removed.isEmpty());
    for (qsizetype i = 0; i < huge.size(); ++i)
        EXPECT_EQ(DiskItemStatus::of(path(huge[i])), before[i]) << huge[i].toStdString();
    // What the save prepared is what the disk now holds, so the save can be confirmed.
    EXPECT_EQ(DocumentContentFingerprint::ofTree(*opened),
              DocumentContentFingerprint::ofDisk(path("Website.tovalen")));
    EXPECT_EQ(WebsiteArchive::read(*WebsiteArchive::readTree(path("Website.tovalen"))).title, "Edited");
}

// Whatever a save writes, the next open reads: a website whose JSON the reader would
// refuse is refused by the save before the tree or the disk changes, and one whose
// JSON is just within the limit opens again. Small limits stand for the real ones.
TEST_F(WebsiteArchiveOnDisk, ASaveWritesOnlyWhatOpensAgain)
{
    const Website site = siteWithImage();
    packageOf(site)->write(path("Website.tovalen"));
    Website edited = site;
    edited.title = QStringLiteral("A title made longer by an edit");
    // The size is measured by writing the edited site into a new tree under the default limits;
    // nothing goes to disk. The limits of both cases are derived from it, so they stay exact if
    // the JSON format changes.
    const qint64 editedJson =
        WebsiteArchive::write(edited, nullptr)->child("website.json")->contents()->size();

    const struct
    {
        const char* name;
        qint64 jsonLimit;
        bool saves;
    } cases[] = {
        {"one byte beyond the limit", editedJson - 1, false},
        {"at the limit", editedJson, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PackageReadLimits::Limits limits;
        limits.json = c.jsonLimit;
        const FileNodePtr opened = WebsiteArchive::readTree(path("Website.tovalen"), limits);
        // The unedited JSON is shorter than the edited one, so it opens even under the limit that
        // is one byte too small for the edit.
        ASSERT_EQ(WebsiteArchive::read(*opened, limits), site);
        const DocumentContentFingerprint tree = DocumentContentFingerprint::ofTree(*opened);
        const DocumentContentFingerprint disk = DocumentContentFingerprint::ofDisk(path("Website.tovalen"));
        // This case overwrites the package on disk, so it has to come last: a case after it would
        // no longer find `site` there.
        if (c.saves) {
            WebsiteArchive::write(edited, opened, limits)->write(path("Website.tovalen"));
            EXPECT_EQ(
                WebsiteArchive::read(*WebsiteArchive::readTree(path("Website.tovalen"), limits), limits),
                edited);
            continue;
        }
        // Into the open package, as Save does, and into a new one, as Save As does.
        for (const FileNodePtr& existing : {opened, FileNodePtr()}) {
            try {
                WebsiteArchive::write(edited, existing, limits);
                ADD_FAILURE() << "written";
            } catch (const DocumentError& error) {
                EXPECT_EQ(error.code(), DocumentError::TooLargeToSave);
                // The message has to give both numbers, the size the JSON would have and the most
                // that is allowed.
                EXPECT_TRUE(error.text().contains(QString::number(editedJson))) << error.text().toStdString();
                EXPECT_TRUE(error.text().contains(QString::number(c.jsonLimit)))
                    << error.text().toStdString();
            }
        }
        EXPECT_EQ(DocumentContentFingerprint::ofTree(*opened), tree);
        EXPECT_EQ(DocumentContentFingerprint::ofDisk(path("Website.tovalen")), disk);
    }
}

// The limit itself is still allowed, so each file is made one byte larger. The contents are wrong
// as well, yet the error speaks of the size and not of damage, so the size is judged first.
TEST_F(WebsiteArchiveOnDisk, AJsonOrAnAssetFileBeyondItsLimitIsRefusedAsTooLarge)
{
    const Website site = siteWithImage();
    const QString assetFile = site.assets.first().filename();
    packageOf(site)->write(path("Json.tovalen"));
    makeSparseFile("Json.tovalen/website.json", PackageReadLimits::jsonBytes + 1);
    packageOf(site)->write(path("Asset.tovalen"));
    makeSparseFile("Asset.tovalen/assets/" + assetFile, PackageReadLimits::assetBytes + 1);
    // An older document is a single JSON file, so the limit for the JSON applies to the whole of
    // it.
    makeSparseFile("Old Site.json", PackageReadLimits::jsonBytes + 1);

    const struct
    {
        const char* document;
        // The error names the file that is too large, which for a package is the one inside it and
        // not the package that was opened.
        QString name;
        qint64 limit;
    } cases[] = {
        {"Json.tovalen", "website.json", PackageReadLimits::jsonBytes},
        {"Asset.tovalen", assetFile, PackageReadLimits::assetBytes},
        {"Old Site.json", "Old Site.json", PackageReadLimits::jsonBytes},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.document);
        try {
            WebsiteArchive::read(*WebsiteArchive::readTree(path(c.document)));
            ADD_FAILURE() << "opened";
        } catch (const FileError& error) {
            EXPECT_EQ(error.code(), FileError::ReadTooLarge);
            EXPECT_EQ(error.text(),
                      QStringLiteral("The file “%1” couldn’t be opened because it is too large: it has "
                                     "%2 bytes, and at most %3 bytes can be read.")
                          .arg(c.name)
                          .arg(c.limit + 1)
                          .arg(c.limit));
        }
    }
}
