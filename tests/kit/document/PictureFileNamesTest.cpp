// Which picture files of a package a save may replace or remove, and which records
// refuse a package rather than have a picture's file taken for nobody's.
#include "document/WebsiteArchive.h"

#include "common/FileError.h"

#include "DiskFixture.h"
#include "SampleSites.h"

#include <QDirIterator>
#include <QJsonDocument>
#include <QJsonObject>

namespace tovalen {
namespace {

// Each test lets the archive write a good package first, then alters its files or website.json by
// hand. What the read and the save do afterwards therefore comes from that alteration and not from
// a badly built sample.
class PictureFileNames : public test::DiskFixture
{
protected:
    // A saved package whose page shows the picture of `bytes`.
    MediaAsset savePackageShowing(const QByteArray& bytes, const QString& extension)
    {
        // Taking the first asset relies on the sample site holding this one picture. The null tree
        // makes this a first save, with no earlier package to compare against.
        const Website site = test::siteWithImage(bytes, extension);
        WebsiteArchive::write(site, nullptr)->write(packagePath());
        return site.assets.first();
    }

    QString packagePath() const { return path("Site.tovalen"); }

    // Makes the record disagree with the picture's file by changing website.json alone; the file
    // under assets keeps its name.
    void setRecordedExtension(const QString& id, const QString& extension)
    {
        QJsonObject root = QJsonDocument::fromJson(readFile("Site.tovalen/website.json")).object();
        // QJsonObject hands out copies, so the changed record has to be put back into assets, and
        // assets into the root. Without either step the old extension would be written again.
        QJsonObject assets = root["assets"].toObject();
        QJsonObject record = assets[id].toObject();
        record["fileExtension"] = extension;
        assets[id] = record;
        root["assets"] = assets;
        writeFile("Site.tovalen/website.json", QJsonDocument(root).toJson());
    }

    // Every file of the package with its bytes.
    QMap<QString, QByteArray> packageFiles() const
    {
        // Keys are paths relative to the package, such as "assets/<name>", so one comparison of
        // two maps finds a file that was added, removed, renamed or rewritten. Hidden files are
        // included so that leftovers of a save count too.
        QMap<QString, QByteArray> files;
        QDirIterator it(packagePath(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            files.insert(QDir(packagePath()).relativeFilePath(file),
                         readFile("Site.tovalen/" + QDir(packagePath()).relativeFilePath(file)));
        }
        return files;
    }

    // The tree must be the one that `site` was read from: it tells the save what the package held
    // at opening, which may differ from what is on disk by now.
    void saveInPlace(const Website& site, const FileNodePtr& tree)
    {
        WebsiteArchive::write(site, tree)->write(packagePath());
    }
};

TEST_F(PictureFileNames, ARecordThatSpellsItsExtensionOtherwiseThanItsFileRefusesThePackageAndChangesNothing)
{
    struct Case
    {
        const char* name;
        QString storedAs;
        QString recorded;
    };
    const QList<Case> cases = {
        {"jpeg for a .jpg file", "jpg", "jpeg"},
        {"upper-case PNG for a .png file", "png", "PNG"},
        {"upper-case JPG for a .jpg file", "jpg", "JPG"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MediaAsset asset = savePackageShowing(QByteArray("picture as ") + c.name, c.storedAs);
        setRecordedExtension(asset.id(), c.recorded);
        const QMap<QString, QByteArray> before = packageFiles();
        // Proves that the picture really lies under its stored name. Otherwise the refusal below
        // could come from an absent file and not from the spelling.
        ASSERT_TRUE(before.contains("assets/" + asset.filename()));

        // Kept outside the try block: listing the package has to succeed, and an error thrown here
        // fails the test and does not pass for the expected refusal.
        const FileNodePtr tree = WebsiteArchive::readTree(packagePath());
        try {
            WebsiteArchive::read(*tree);
            ADD_FAILURE() << "opened with the picture taken for a missing one";
        } catch (const FileError& error) {
            EXPECT_EQ(error.code(), FileError::ReadCorruptFile);
        }
        EXPECT_EQ(packageFiles(), before);
        // The next case saves to the same path and must not find this case's files there.
        QDir(packagePath()).removeRecursively();
    }
}

TEST_F(PictureFileNames, AMissingPicturesFileThatIsBackByTheSaveIsKept)
{
    const MediaAsset asset = savePackageShowing("picture that comes back", "png");
    const QByteArray bytes = readFile("Site.tovalen/assets/" + asset.filename());
    ASSERT_TRUE(QFile::remove(path("Site.tovalen/assets/" + asset.filename())));
    // Read while the file is gone, so neither the tree nor the site knows of it. The file returns
    // only after this, which leaves the save to meet a file that its tree never listed.
    const FileNodePtr tree = WebsiteArchive::readTree(packagePath());
    Website site = WebsiteArchive::read(*tree);
    ASSERT_EQ(site.missingAssets.keys(), QStringList(asset.id()));

    writeFile("Site.tovalen/assets/" + asset.filename(), bytes);
    site.title = QStringLiteral("Edited");
    saveInPlace(site, tree);
    EXPECT_EQ(readFile("Site.tovalen/assets/" + asset.filename()), bytes);
    const Website reopened = WebsiteArchive::read(*WebsiteArchive::readTree(packagePath()));
    EXPECT_TRUE(reopened.missingAssets.isEmpty());
    EXPECT_TRUE(reopened.assets.contains(asset.id()));
}

TEST_F(PictureFileNames, AFileUnderThePicturesNameWithOtherBytesIsReplacedByThePicture)
{
    // The record names "<id>.PNG", which holds the picture; "<id>.png", the name the
    // save stores it under, holds something else.
    const MediaAsset asset = savePackageShowing("the real picture", "png");
    const QString stored = "Site.tovalen/assets/" + asset.filename();
    const QByteArray bytes = readFile(stored);
    // The rename has to come before the write below, which would otherwise overwrite the real
    // picture. The two names differ in case only, so the test needs a file system that tells them
    // apart.
    ASSERT_TRUE(QFile::rename(path(stored), path("Site.tovalen/assets/" + asset.id() + ".PNG")));
    writeFile(stored, "not the picture");
    setRecordedExtension(asset.id(), "PNG");

    const FileNodePtr tree = WebsiteArchive::readTree(packagePath());
    Website site = WebsiteArchive::read(*tree);
    // The record's exact name exists here, so the package opens. In the refused cases above, no
    // file had the recorded spelling.
    ASSERT_TRUE(site.assets.contains(asset.id()));
    site.title = QStringLiteral("Edited");
    saveInPlace(site, tree);
    EXPECT_EQ(readFile(stored), bytes);
    const Website reopened = WebsiteArchive::read(*WebsiteArchive::readTree(packagePath()));
    EXPECT_TRUE(reopened.assets.contains(asset.id()));
}

} // namespace
} // namespace tovalen
