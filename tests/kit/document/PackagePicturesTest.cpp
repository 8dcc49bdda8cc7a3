/*
 * Checks how large pictures travel between a package, the temporary copies made on opening it, and
 * later saves. The fixture saves a site with three pictures of 20,000,000 bytes each; the tests
 * open that package with readTree and then read, and compare paths, digests and file contents
 * piece by piece. The tree from the open is handed to the next write, which then leaves unchanged
 * pictures alone. The last test damages a picture before opening and expects a refusal.
 */
#include "document/WebsiteArchive.h"

#include "common/FileError.h"
#include "common/Sha256.h"
#include "document/DiskAccess.h"
#include "document/DocumentContentFingerprint.h"

#include "DiskFixture.h"

#include <QFile>
#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace tovalen {
namespace {

// Large enough that holding a handful of them would show in any process's memory.
constexpr qsizetype pictureBytes = 20 * 1000 * 1000;

// The same seed gives the same bytes each time. The buffer is filled in whole 32-bit words,
// 5,000,000 of them for 20,000,000 bytes, so the size has to be a multiple of 4: with 10, the last
// two bytes would stay uninitialized.
QByteArray randomBytes(qsizetype size, quint32 seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(seed);
    generator.fillRange(reinterpret_cast<quint32*>(bytes.data()), size / qsizetype(sizeof(quint32)));
    return bytes;
}

// Compares the sizes first and then a mebibyte at a time, so two pictures of 20,000,000 bytes take
// 20 rounds and are not held whole. A file that cannot be opened counts as different, so a missing
// copy fails the caller's check.
bool sameFiles(const QString& one, const QString& other)
{
    QFile a(one);
    QFile b(other);
    if (!a.open(QIODevice::ReadOnly) || !b.open(QIODevice::ReadOnly) || a.size() != b.size())
        return false;
    while (!a.atEnd()) {
        if (a.read(1 << 20) != b.read(1 << 20))
            return false;
    }
    return true;
}

class PackagePictures : public test::DiskFixture
{
protected:
    // A package on disk with three large pictures, one of them a JPEG.
    Website savedSiteWithLargePictures()
    {
        Website site;
        Section section;
        // Each seed gives a different picture, so the site ends up with three assets; seed 2 alone
        // gets the jpg extension.
        for (quint32 seed = 1; seed <= 3; ++seed) {
            const MediaAsset asset(randomBytes(pictureBytes, seed), seed == 2 ? "jpg" : "png");
            site.assets.insert(asset.id(), asset);
            Component image(ComponentKind::Image);
            image.assetID = asset.id();
            section.components.append(image);
        }
        site.pages[0].sections.append(section);
        WebsiteArchive::write(site, nullptr)->write(path("Website.tovalen"));
        return site;
    }

    QString packagePicture(const MediaAsset& asset) const
    {
        return path("Website.tovalen/assets/" + asset.filename());
    }
};

TEST_F(PackagePictures, OpeningStreamsEachPictureIntoItsCopyWithoutHoldingItsBytes)
{
    const Website saved = savedSiteWithLargePictures();
    const FileNodePtr tree = WebsiteArchive::readTree(path("Website.tovalen"));
    const Website opened = WebsiteArchive::read(*tree);
    ASSERT_EQ(opened, saved);
    ASSERT_EQ(opened.assets.size(), 3);
    for (const MediaAsset& asset : opened.assets) {
        SCOPED_TRACE(asset.filename().toStdString());
        const FileNodePtr node = tree->child("assets")->child(asset.filename());
        ASSERT_TRUE(node);
        // The node neither holds the bytes nor points into the package: it is backed by the very
        // file the asset uses, so one copy serves both the tree and the website.
        EXPECT_FALSE(node->contents());
        EXPECT_FALSE(node->isLeftOnDisk());
        EXPECT_EQ(node->backingFile().toStdString(), asset.filePath().toStdString());
        // The expected digest is hashed afresh from the package's own file, not from the copy, so
        // a copy gone wrong would show.
        EXPECT_EQ(node->contentsDigest(),
                  FileNode::ContentsDigest(
                      {*DiskAccess::sha256OfRegularFile(packagePicture(asset)), qint64(pictureBytes)}));
        EXPECT_EQ(asset.sha256(), node->contentsDigest()->sha256);
        EXPECT_EQ(asset.byteCount(), pictureBytes);
        // Were the asset to point into the package, another program's change there would change
        // the open document.
        EXPECT_NE(asset.filePath(), packagePicture(asset));
        EXPECT_TRUE(sameFiles(asset.filePath(), packagePicture(asset)));
    }
    // The tree describes the package as it stands, as the check for outside changes needs.
    EXPECT_EQ(DocumentContentFingerprint::ofTree(*tree),
              DocumentContentFingerprint::ofDisk(path("Website.tovalen")));
}

TEST_F(PackagePictures, SavesCopyThePicturesFromTheirTemporaryCopies)
{
    const Website saved = savedSiteWithLargePictures();
    const FileNodePtr tree = WebsiteArchive::readTree(path("Website.tovalen"));
    Website site = WebsiteArchive::read(*tree);

    // In place and unchanged, no picture is written again.
    site.title = QStringLiteral("Edited");
    const FileNodePtr edited = WebsiteArchive::write(site, tree);
    // The title is kept in website.json, so that is the one file reported; a picture in this list
    // would mean 20,000,000 bytes copied for nothing.
    EXPECT_EQ(edited->write(path("Website.tovalen")).written, QStringList("website.json"));

    // The package's pictures changed by another program after the open: the document
    // still holds what it opened, and a save elsewhere writes that.
    for (const MediaAsset& asset : site.assets)
        writeFile("Website.tovalen/assets/" + asset.filename(), "changed outside");
    // The tree still describes the pictures as they were saved, while the files in Website.tovalen
    // now hold other bytes. The new folder has no pictures yet, so each must be written, from its
    // temporary copy.
    const FileNode::WriteResult copy = WebsiteArchive::write(site, edited)->write(path("Copy.tovalen"));
    for (const MediaAsset& asset : site.assets) {
        SCOPED_TRACE(asset.filename().toStdString());
        EXPECT_TRUE(copy.written.contains("assets/" + asset.filename()));
        EXPECT_TRUE(sameFiles(asset.filePath(), path("Copy.tovalen/assets/" + asset.filename())));
    }
    const Website reopened = WebsiteArchive::read(*WebsiteArchive::readTree(path("Copy.tovalen")));
    EXPECT_EQ(reopened, site);

    // And a save in place puts the document's pictures back over the changed ones.
    WebsiteArchive::write(site, edited)->write(path("Website.tovalen"));
    // Going by the tree alone, no picture has changed since the last save, so the save has to
    // notice the altered files on disk.
    for (const MediaAsset& asset : site.assets)
        EXPECT_TRUE(sameFiles(asset.filePath(), packagePicture(asset))) << asset.filename().toStdString();
}

TEST_F(PackagePictures, APictureWhoseBytesDoNotGiveItsNameRefusesTheDocument)
{
    const Website saved = savedSiteWithLargePictures();
    const MediaAsset& asset = saved.assets.first();
    QFile file(packagePicture(asset));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // Overwrites one byte at offset 10,000,000 and leaves the length at 20,000,000, so a check of
    // the size would pass and only the contents give the damage away.
    ASSERT_TRUE(file.seek(pictureBytes / 2));
    ASSERT_EQ(file.write("x"), 1);
    // QFile buffers what is written, so the file is closed to get the byte to disk before the
    // package is read.
    file.close();

    // Stays outside the try block because building the tree is expected to succeed; the refusal
    // has to come from read.
    const FileNodePtr tree = WebsiteArchive::readTree(path("Website.tovalen"));
    try {
        WebsiteArchive::read(*tree);
        ADD_FAILURE() << "opened";
    } catch (const FileError& error) {
        EXPECT_EQ(error.code(), FileError::ReadCorruptFile);
    }
}

} // namespace
} // namespace tovalen
