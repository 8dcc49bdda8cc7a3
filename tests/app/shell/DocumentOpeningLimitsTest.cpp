/*
 * Tests opening and saving packages that are too large, exhaust memory or have lost pictures,
 * using a real DocumentController on a temporary folder with dialogs that record failures instead
 * of showing them. Each test calls useReader first, since no controller exists before it, then
 * writes a package, damages it or narrows its limits, and opens it through the controller. Results
 * are checked in three places: the recorded failures, the window's document and the package on
 * disk, which is read back through WebsiteArchive independently of the window.
 */
#include "ShellTestSupport.h"
#include "WindowSaving.h"

#include "document/DiskItemStatus.h"
#include "document/PackageReadLimits.h"
#include "document/WebsiteArchive.h"
#include "shell/DocumentController.h"
#include "window/DocumentWindow.h"

#include <QDirIterator>
#include <gtest/gtest.h>
#include <new>
#include <unistd.h>

using namespace tovalen;
using namespace tovalen::test;

namespace {

// What the application does with a document that is large, or too large, to open.
class DocumentOpeningLimitsTest : public ::testing::Test
{
protected:
    // Must run before anything touches `dialogs` or `controller`, which are null until then. A
    // reader passed here replaces how the controller reads a package's tree, which lets a test
    // make the reading itself fail.
    void useReader(DocumentController::TreeReader reader)
    {
        auto fake = std::make_unique<FakeDialogs>();
        // The raw pointer is taken before the move, because the controller owns the dialogs
        // afterwards. It is valid only as long as that controller.
        dialogs = fake.get();
        controller = std::make_unique<DocumentController>(std::move(fake), idleTimers(), std::move(reader));
    }

    // A file of `size` bytes that takes no room on disk.
    static void makeSparseFile(const QString& path, qint64 size)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Extending an empty file by ftruncate sets its length without writing data, so it reads
        // as zeros. WriteOnly has already emptied any file that was at the path.
        ASSERT_EQ(::ftruncate(file.handle(), off_t(size)), 0);
    }

    // Every item under the folder with its size, date and, for files, contents.
    QStringList diskState() const
    {
        QStringList items;
        QDirIterator it(folder.path(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString item = it.next();
            QFile file(item);
            // Folders cannot be opened as files and get empty contents. Files are read whole into
            // memory, so this snapshot suits small packages, not the huge sparse file.
            const QByteArray contents = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
            items.append(QStringLiteral("%1 %2 %3 %4")
                             .arg(item, QString::number(it.fileInfo().size()),
                                  QString::number(it.fileInfo().lastModified().toMSecsSinceEpoch()),
                                  QString::fromLatin1(contents.toBase64())));
        }
        // QDirIterator promises no order, so two snapshots are comparable only once sorted.
        items.sort();
        return items;
    }

    QTemporaryDir folder;
    QString package = folder.filePath("Site.tovalen");
    // Borrowed from `controller`, which owns it.
    FakeDialogs* dialogs = nullptr;
    // Declared last and so destroyed first, while the folder its documents live in still exists.
    std::unique_ptr<DocumentController> controller;
};

} // namespace

TEST_F(DocumentOpeningLimitsTest, APackageWithAHugeFileOpensAndSavesWithoutTouchingIt)
{
    useReader({});
    writePackage(sampleSite(), package);
    const QString huge = package + "/huge.bin";
    // 100 GiB, that is 107,374,182,400 bytes. The shift is done in qint64 because the result does
    // not fit in an int.
    makeSparseFile(huge, qint64(100) << 30);
    const DiskItemStatus before = DiskItemStatus::of(huge);

    DocumentWindow* window = controller->openDocument(package);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(dialogs->failures.isEmpty());
    EXPECT_EQ(window->siteDocument().site().title, "Sample");

    window->siteDocument().edit(withTitle(window->siteDocument().site(), "Changed"));
    ASSERT_EQ(saveAndWait(*window), true);
    EXPECT_TRUE(dialogs->failures.isEmpty());
    // Compares the file's status rather than its contents, which could not reasonably be read.
    EXPECT_EQ(DiskItemStatus::of(huge), before);
    EXPECT_EQ(WebsiteArchive::read(*WebsiteArchive::readTree(package)).title, "Changed");
}

TEST_F(DocumentOpeningLimitsTest, AnOversizedJsonIsReportedAsTooLarge)
{
    useReader({});
    writePackage(sampleSite(), package);
    // Replaces the valid website.json with zeros, one byte over the limit. The contents are no
    // JSON either, so the message checked below also shows that size is what gets reported.
    makeSparseFile(package + "/website.json", PackageReadLimits::jsonBytes + 1);

    EXPECT_EQ(controller->openDocument(package), nullptr);
    ASSERT_EQ(dialogs->failures.size(), 1);
    EXPECT_EQ(dialogs->failures.first().text, "The document “Site.tovalen” could not be opened.");
    EXPECT_TRUE(dialogs->failures.first().informativeText.startsWith(
        "The file “website.json” couldn’t be opened because it is too large"))
        << dialogs->failures.first().informativeText.toStdString();
    EXPECT_TRUE(controller->windows().isEmpty());
}

TEST_F(DocumentOpeningLimitsTest, AnAllocationFailureWhileOpeningIsReportedAndTheApplicationGoesOn)
{
    // The reader captures this by reference and stays in the fixture's controller, so documents
    // may be opened only while this test body runs.
    bool failNextRead = true;
    useReader([&](const QString& path) {
        FileNodePtr tree = WebsiteArchive::readTree(path);
        // The exchange clears the flag as it reads it: the first opening throws after its tree was
        // read, the second returns the tree.
        if (std::exchange(failNextRead, false))
            throw std::bad_alloc();
        return tree;
    });
    writePackage(sampleSite(), package);

    EXPECT_EQ(controller->openDocument(package), nullptr);
    ASSERT_EQ(dialogs->failures.size(), 1);
    EXPECT_EQ(dialogs->failures.first().text, "The document “Site.tovalen” could not be opened.");
    EXPECT_EQ(dialogs->failures.first().informativeText, "There isn’t enough memory to open it.");
    EXPECT_TRUE(controller->windows().isEmpty());

    // Nothing of the failed attempt stands in the way of the next one.
    DocumentWindow* window = controller->openDocument(package);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->siteDocument().site().title, "Sample");
    // The list was not cleared, so one entry means the second opening added no failure.
    EXPECT_EQ(dialogs->failures.size(), 1);
}

TEST_F(DocumentOpeningLimitsTest, APackageWithMissingPicturesOpensAndSaysWhich)
{
    useReader({});
    Website site = sampleSite();
    const MediaAsset shown(pngBytes(Qt::blue), QStringLiteral("png"));
    site.assets.insert(shown.id(), shown);
    Component image(ComponentKind::Image);
    image.assetID = shown.id();
    // The page is cut down to a single section whose one image uses `shown`. The other lost
    // picture is taken from the library, so both kinds of reference are covered.
    site.pages[0].sections = {Section()};
    site.pages[0].sections[0].components = {image};
    writePackage(site, package);
    // Both iterators are dereferenced unchecked: the sample site must have a library picture that
    // is also among its assets.
    const QString lost = site.assets.constFind(*site.libraryAssetIDs.begin())->filename();
    ASSERT_TRUE(QFile::remove(package + "/assets/" + shown.filename()));
    ASSERT_TRUE(QFile::remove(package + "/assets/" + lost));
    // Kept from before the window saves, to compare with the saved site at the end.
    const QByteArray json = [&] {
        QFile file(package + "/website.json");
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();

    DocumentWindow* window = controller->openDocument(package);
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(dialogs->failures.size(), 1);
    EXPECT_EQ(dialogs->failures[0].text, "2 pictures of “Site.tovalen” are missing.");
    EXPECT_TRUE(dialogs->failures[0].informativeText.contains(shown.filename()));
    EXPECT_TRUE(dialogs->failures[0].informativeText.contains(lost));
    EXPECT_EQ(window->siteDocument().site().pages[0].sections[0].components[0].assetID, shown.id());

    window->siteDocument().edit(withTitle(window->siteDocument().site(), "Changed"));
    ASSERT_EQ(saveAndWait(*window), true);
    const Website reopened = WebsiteArchive::read(*WebsiteArchive::readTree(package));
    EXPECT_EQ(reopened.title, "Changed");
    EXPECT_EQ(reopened.missingAssets, window->siteDocument().site().missingAssets);
    EXPECT_EQ(reopened.missingAssets.size(), 2);
    // With the title put back, the encoding must match the original byte for byte, so saving
    // without the two pictures altered nothing else in the JSON.
    EXPECT_EQ(withTitle(reopened, "Sample").encode(), json);
}

// A save whose file the next open would refuse is a failed save: the user is told,
// the window keeps its "*" and nothing on disk changes, whether it saves in place or
// somewhere new. Within the limit the same save goes through and opens again.
TEST_F(DocumentOpeningLimitsTest, ASaveThatCouldNotBeOpenedAgainIsRefused)
{
    useReader({});
    writePackage(sampleSite(), package);
    DocumentWindow* window = controller->openDocument(package);
    ASSERT_NE(window, nullptr);
    const Website edited = withTitle(window->siteDocument().site(), "A title made longer by an edit");
    window->siteDocument().edit(edited);
    // Measures the JSON that saving this edit would produce, so the limit can sit exactly on the
    // boundary: if it were 5000 bytes, a limit of 4999 must refuse it and 5000 must accept it.
    const qint64 editedJson =
        SiteDocument().fileWrapper(edited, nullptr)->child("website.json")->contents()->size();
    PackageReadLimits::Limits limits;
    limits.json = editedJson - 1;
    window->siteDocument().setPackageLimits(limits);
    dialogs->saveChoice = folder.filePath("Elsewhere.tovalen");
    // Taken after the edit and before the first save. It covers the whole folder, so a partly
    // written Elsewhere.tovalen would show up too.
    const QStringList before = diskState();

    const struct
    {
        const char* name;
        void (DocumentWindow::*save)(DocumentWindow::Done);
    } refused[] = {{"Save", &DocumentWindow::save}, {"Save As", &DocumentWindow::saveAs}};
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, so that the count of one below belongs to this save alone.
        dialogs->failures.clear();
        EXPECT_EQ(saveAndWait(*window, c.save), false);
        ASSERT_EQ(dialogs->failures.size(), 1);
        EXPECT_EQ(dialogs->failures.first().text.toStdString(), "The document “Site” could not be saved.");
        EXPECT_TRUE(dialogs->failures.first().informativeText.startsWith(
            QStringLiteral("The website is too large to save: its file “website.json” would have %1 bytes, "
                           "and at most %2 bytes can be opened again.")
                .arg(editedJson)
                .arg(editedJson - 1)))
            << dialogs->failures.first().informativeText.toStdString();
        EXPECT_TRUE(window->isWindowModified());
        EXPECT_EQ(diskState(), before);
    }

    limits.json = editedJson;
    window->siteDocument().setPackageLimits(limits);
    dialogs->failures.clear();
    EXPECT_EQ(saveAndWait(*window), true);
    EXPECT_TRUE(dialogs->failures.isEmpty());
    EXPECT_FALSE(window->isWindowModified());
    // Reading back from `package` also shows that the refused Save As did not move the document to
    // Elsewhere.tovalen. The reader gets the same limits, so a file of exactly the allowed size
    // must open as well.
    EXPECT_EQ(WebsiteArchive::read(*WebsiteArchive::readTree(package, limits), limits), edited);
}
