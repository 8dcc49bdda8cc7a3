/*
 * Writes small files of many kinds into a temporary folder, hands their paths to the editor's
 * library import and compares the resulting site and editor state with what each case expects. The
 * table-driven half turns fixture descriptions into real paths, then checks the stored extensions,
 * the library IDs, the assets panel and the message naming refused files. The second half follows
 * single imports through re-import, the file dialog and the undo history. Each test builds its own
 * folder and harness, so no assets carry over between cases.
 */
#include "EditorTestSupport.h"
#include "ImageLibraryTestSupport.h"
#include "editor/ImportableImageFile.h"

#include "../../kit/render/DecodeBombs.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace tovalen::test {
namespace {

enum class FixtureKind
{
    PNG,
    JPEG,
    Text,
    PNGOfExactSize, // a red PNG padded after its end to `size` bytes
    FIFO,
    DeviceZero,
    GiganticClaim, // a PNG whose header declares 60000 × 60000 pixels
    Missing,
    LinkToPNG
};

struct FixtureFile
{
    QString name;
    FixtureKind kind;
    qint64 size = 0;
};

struct ImportCase
{
    const char* title;
    QList<FixtureFile> files;
    // The stored extensions of the imported assets, sorted.
    QStringList importedExtensions;
    QStringList rejected;
};

// Returns the path to import, which is not necessarily a file written here. The regular kinds fill
// `bytes` and fall through to the shared write at the end; the others return early because that
// write would replace or block on what they set up.
QString writeFixture(const QDir& folder, const FixtureFile& file)
{
    const QString path = folder.filePath(file.name);
    QByteArray bytes;
    switch (file.kind) {
    case FixtureKind::PNG:
        bytes = libraryImageBytes("PNG", Qt::red);
        break;
    case FixtureKind::JPEG:
        bytes = libraryImageBytes("JPEG", Qt::blue);
        break;
    case FixtureKind::Text:
        bytes = "Not an image at all\n";
        break;
    case FixtureKind::PNGOfExactSize:
        bytes = libraryImageBytes("PNG", Qt::red);
        // Fills up to the exact byte count: for a PNG of 100 bytes and a size of 1000, 900 zero
        // bytes follow. The size must be at least that of the bare PNG, otherwise nothing useful
        // is padded.
        bytes.append(QByteArray(file.size - bytes.size(), '\0'));
        break;
    case FixtureKind::FIFO:
        EXPECT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        // Leaves before the write below, since opening a FIFO for writing waits until something
        // opens it for reading.
        return path;
    case FixtureKind::DeviceZero:
        // The fixture's name does not shape this path. The case still lists "zero" because a
        // refused file is reported by the last part of its path.
        return QStringLiteral("/dev/zero");
    case FixtureKind::GiganticClaim:
        bytes = claimedPNG(60000, 60000);
        break;
    case FixtureKind::Missing:
        return path;
    case FixtureKind::LinkToPNG: {
        // The target ends in .bin, so only the link's own name carries an image extension. The
        // import has to take the extension from the link and the bytes from the target.
        const QString target = folder.filePath(QStringLiteral("link-target.bin"));
        QFile targetFile(target);
        EXPECT_TRUE(targetFile.open(QIODevice::WriteOnly));
        targetFile.write(libraryImageBytes("PNG", Qt::green));
        targetFile.close();
        EXPECT_TRUE(QFile::link(target, path));
        return path;
    }
    }
    QFile out(path);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
    return path;
}

QStringList storedExtensions(const Website& site)
{
    QStringList extensions;
    for (const MediaAsset& asset : site.assets)
        extensions.append(asset.fileExtension());
    // Sorting makes the comparison independent of the order in which the assets are stored.
    extensions.sort();
    return extensions;
}

class ImageImport : public testing::TestWithParam<ImportCase>
{
protected:
    QTemporaryDir folder;
    EditorHarness harness;
};

TEST_P(ImageImport, ImportsTheValidFilesAndNamesTheOthers)
{
    const ImportCase& importCase = GetParam();
    ASSERT_TRUE(folder.isValid());
    QStringList paths;
    for (const FixtureFile& file : importCase.files)
        paths.append(writeFixture(QDir(folder.path()), file));
    // Opened beforehand so that the checks below can tell the outcomes apart: the panel stays open
    // after a full success and closes when a file was refused.
    harness.state().setShowAssets(true);

    harness.view->importLibraryFiles(paths);

    const Website& site = harness.site();
    EXPECT_EQ(storedExtensions(site), importCase.importedExtensions);
    const QStringList ids = site.assets.keys();
    // Each imported asset must also be listed in the library, and the library may list nothing
    // that has no asset.
    EXPECT_EQ(site.libraryAssetIDs, QSet<QString>(ids.cbegin(), ids.cend()));
    // The ID carries the extension as its suffix, "-jpg" for instance, which is how equal bytes
    // under two extensions can stay two assets.
    for (const QString& id : ids)
        EXPECT_TRUE(id.endsWith(u'-' + site.assets.find(id)->fileExtension())) << qPrintable(id);
    if (importCase.rejected.isEmpty()) {
        EXPECT_TRUE(harness.state().showAssets());
        EXPECT_FALSE(harness.state().message());
    } else {
        EXPECT_FALSE(harness.state().showAssets());
        EXPECT_EQ(harness.state().message(),
                  QStringLiteral("Imported the valid images. These files could not be imported (use PNG or "
                                 "JPEG, up to 20 MB each): ") +
                      importCase.rejected.join(QStringLiteral(", ")));
    }
}

// Extensions are normalised before assets are compared: a.jpg and b.jpeg with equal bytes both
// become "jpg" and give one asset, while PNG bytes named a.png and b.jpg give two. The size cases
// sit on both sides of the limit, which itself is still accepted.
const ImportCase importCases[] = {
    {"UpperCaseJPEGExtension", {{"photo.JPEG", FixtureKind::JPEG}}, {"jpg"}, {}},
    {"UpperCasePNGExtension", {{"picture.PNG", FixtureKind::PNG}}, {"png"}, {}},
    {"SameBytesAsJpgAndJpegAreOneAsset",
     {{"a.jpg", FixtureKind::JPEG}, {"b.jpeg", FixtureKind::JPEG}},
     {"jpg"},
     {}},
    {"SameBytesAsPngAndJpgAreTwoAssets",
     {{"a.png", FixtureKind::PNG}, {"b.jpg", FixtureKind::PNG}},
     {"jpg", "png"},
     {}},
    {"ExactlyTheLimitIsAccepted",
     {{"limit.png", FixtureKind::PNGOfExactSize, ImportableImageFile::maximumBytes}},
     {"png"},
     {}},
    {"OneByteOverTheLimitIsRefused",
     {{"over.png", FixtureKind::PNGOfExactSize, ImportableImageFile::maximumBytes + 1}},
     {},
     {"over.png"}},
    {"TextFileNamedPNGAmongImages",
     {{"one.png", FixtureKind::PNG}, {"notes.png", FixtureKind::Text}, {"two.jpg", FixtureKind::JPEG}},
     {"jpg", "png"},
     {"notes.png"}},
    {"FIFOIsRefusedWithoutBlocking",
     {{"pipe.png", FixtureKind::FIFO}, {"ok.png", FixtureKind::PNG}},
     {"png"},
     {"pipe.png"}},
    {"DeviceIsRefusedWithoutReading", {{"zero", FixtureKind::DeviceZero}}, {}, {"zero"}},
    {"GiganticDeclaredBitmapIsRefused", {{"bomb.png", FixtureKind::GiganticClaim}}, {}, {"bomb.png"}},
    {"MissingFileIsRefused", {{"gone.png", FixtureKind::Missing}}, {}, {"gone.png"}},
    {"LinkToAnImageIsFollowed", {{"link.png", FixtureKind::LinkToPNG}}, {"png"}, {}},
};

// The title becomes part of the test's name, so it has to be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Files, ImageImport, testing::ValuesIn(importCases),
                         [](const testing::TestParamInfo<ImportCase>& info) { return info.param.title; });

class ImageImportFlow : public testing::Test
{
protected:
    QTemporaryDir folder;

    QString writeImage(const QString& name, const QByteArray& bytes)
    {
        QFile out(folder.filePath(name));
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        // The file is closed, and its bytes flushed, when `out` goes out of scope on return,
        // before the import reads the path.
        return out.fileName();
    }
};

TEST_F(ImageImportFlow, ReimportingAPlacedImagePutsItIntoTheLibrary)
{
    const MediaAsset placed = libraryAsset(Qt::red);
    SampleEditorSite sample;
    sample.site.assets.insert(placed.id(), placed);
    sample.site.pages[0].sections[0].components.append(imageComponentOf(placed));
    EditorHarness harness(sample.site);
    // The asset is used on a page but is not in the library. Without this starting point the
    // import would have nothing to change.
    ASSERT_FALSE(harness.site().libraryAssetIDs.contains(placed.id()));

    harness.view->importLibraryFiles(
        {writeImage(QStringLiteral("again.png"), libraryImageBytes("PNG", Qt::red))});

    // The same red image leads to the same ID, so the import adds the existing asset to the
    // library instead of storing a second copy.
    EXPECT_EQ(harness.site().assets.size(), 1);
    EXPECT_EQ(harness.site().libraryAssetIDs, QSet<QString>({placed.id()}));
    EXPECT_EQ(harness.undoSteps(), 1);
}

TEST_F(ImageImportFlow, ThePanelsAnswerDecidesWhatIsImported)
{
    EditorHarness harness;
    harness.view->importLibraryImages();
    EXPECT_EQ(harness.dialogs.imageFilesAsked, 1);
    // With no answer set, the dialog yields no files, and the import must neither close the
    // current editing step nor write.
    EXPECT_TRUE(harness.takeCalls().isEmpty());

    harness.dialogs.imageFilesAnswer = {
        writeImage(QStringLiteral("chosen.jpg"), libraryImageBytes("JPEG", Qt::blue))};
    harness.view->importLibraryImages();
    // The open editing step is closed before the write, so the import becomes an undo step of its
    // own.
    EXPECT_EQ(harness.takeCalls(), QStringList({"endEditing", "write"}));
    EXPECT_EQ(storedExtensions(harness.site()), QStringList({"jpg"}));
    EXPECT_EQ(harness.undoSteps(), 1);
    // A null override cursor shows that any busy cursor set during the import was restored.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(ImageImportFlow, NothingNewRecordsNoUndoStep)
{
    EditorHarness harness;
    harness.view->importLibraryFiles({writeImage(QStringLiteral("text.png"), "plain words")});
    EXPECT_EQ(harness.undoSteps(), 0);
    EXPECT_TRUE(harness.site().assets.isEmpty());
}

} // namespace
} // namespace tovalen::test
