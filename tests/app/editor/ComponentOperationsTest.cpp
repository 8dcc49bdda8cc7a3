/*
 * Checks how moving, duplicating and importing a picture change one section of the sample site.
 * The fixture appends an image to the first section of the first page and selects that page and
 * section, and the tests then select a component and call the view. Results are read back from the
 * site, the undo count, the selection, the message and the recorded calls. The calls and the site
 * live on in the harness for a whole test, so loops take fresh readings before they act.
 */
#include "EditorTestSupport.h"
#include "ImageLibraryTestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

namespace tovalen::test {
namespace {

class ComponentOperationsTest : public testing::Test
{
protected:
    // Safe to run more than once in a test: another image is appended and imageID then names the
    // newest one, which is again the last component. The calls caused by the preparation are
    // dropped at the end.
    void SetUp() override
    {
        Website site = harness.site();
        Component image(ComponentKind::Image);
        image.content = "A photo";
        site.pages[0].sections[0].components.append(image);
        harness.document.edit(std::move(site));
        imageID = image.id;
        harness.state().setPageID(sample.home);
        harness.state().setSectionID(sample.homeFirstSection);
        harness.takeCalls();
    }

    QList<QUuid> componentIDs() const
    {
        QList<QUuid> ids;
        for (const Component& component : harness.site().pages[0].sections[0].components)
            ids.append(component.id);
        return ids;
    }
    // An existing file of that name is overwritten. The QFile closes as the function returns, so
    // the bytes are on disk before the caller uses the path.
    QString writeFile(const QString& name, const QByteArray& bytes) const
    {
        const QString path = QDir(folder.path()).filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    // Declared before the harness, which is built from sample.site; members are initialised in
    // this order.
    SampleEditorSite sample;
    EditorHarness harness{sample.site};
    QUuid imageID;
    QTemporaryDir folder;
};

TEST_F(ComponentOperationsTest, MovingSwapsWithTheNeighbourKeepsTheSelectionAndStopsAtTheEnds)
{
    const struct
    {
        const char* name;
        bool lastSelected;
        int offset;
        bool moves;
    } cases[] = {{"Up on the first", false, -1, false},
                 {"Down on the first", false, 1, true},
                 {"Down on the last", true, 1, false},
                 {"Up on the last", true, -1, true}};
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // Rows share one site, so another image is added for each. The heading rows must come
        // first, because the second row moves the heading away from the top.
        SetUp();
        const QUuid selected = row.lastSelected ? imageID : sample.heading;
        harness.state().setComponentID(selected);
        const QList<QUuid> before = componentIDs();
        // Read after SetUp, so its edit is not counted as a step of the move.
        const qsizetype steps = harness.undoSteps();
        harness.takeCalls();
        harness.view->moveComponent(row.offset);
        QList<QUuid> expected = before;
        if (row.moves) {
            // In the second row the heading goes from 0 to 1. In the fourth the section holds
            // seven components, so the image goes from 6 to 5.
            const qsizetype from = before.indexOf(selected);
            expected.swapItemsAt(from, from + row.offset);
        }
        EXPECT_EQ(componentIDs(), expected);
        EXPECT_EQ(harness.undoSteps(), steps + (row.moves ? 1 : 0));
        EXPECT_EQ(harness.state().componentID(), selected);
        EXPECT_FALSE(harness.takeCalls().contains("endEditing")) << "a move does not end editing";
    }
}

TEST_F(ComponentOperationsTest, DuplicatingPutsASelectedCopyRightAfterTheComponent)
{
    harness.state().setComponentID(sample.heading);
    harness.view->duplicateComponent(sample.heading, sample.homeFirstSection);
    const QList<QUuid> ids = componentIDs();
    // The sample's two components, the image from SetUp and the copy.
    ASSERT_EQ(ids.size(), 4);
    EXPECT_EQ(ids[0], sample.heading);
    EXPECT_EQ(harness.state().componentID(), ids[1]);
    EXPECT_EQ(harness.state().sectionID(), sample.homeFirstSection);
    // Taken by value so that its id can be overwritten; with equal ids, the comparison covers
    // everything else in the component.
    Component copy = harness.site().pages[0].sections[0].components[1];
    copy.id = sample.heading;
    EXPECT_EQ(copy, harness.site().pages[0].sections[0].components[0]);
    EXPECT_EQ(harness.takeCalls().first(), "endEditing");
}

TEST_F(ComponentOperationsTest, ImportingReplacesTheSelectedImagesPictureWithTheFilesExtension)
{
    harness.state().setComponentID(imageID);
    const struct
    {
        const char* name;
        QByteArray bytes;
        // Follows the format of the bytes and not the spelling of the name: "photo.jpeg" is stored
        // as "jpg" and "picture.PNG" as "png".
        QString extension;
    } cases[] = {{"picture.PNG", libraryImageBytes("PNG", Qt::red), "png"},
                 {"photo.jpeg", libraryImageBytes("JPEG", Qt::blue), "jpg"},
                 {"photo.jpg", libraryImageBytes("JPEG", Qt::green), "jpg"}};
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        harness.dialogs.imageFileAnswer = writeFile(row.name, row.bytes);
        const int asked = harness.dialogs.imageFileAsked;
        harness.view->importImage(true);
        EXPECT_EQ(harness.dialogs.imageFileAsked, asked + 1);
        const Component& image = harness.site().pages[0].sections[0].components.last();
        ASSERT_EQ(image.id, imageID) << "the picture of the same component is replaced";
        // These two must stop the test on failure, since the next line dereferences both the id
        // and the found asset.
        ASSERT_TRUE(image.assetID.has_value());
        ASSERT_TRUE(harness.site().assets.contains(*image.assetID));
        EXPECT_EQ(harness.site().assets.find(*image.assetID)->fileExtension(), row.extension);
        EXPECT_EQ(image.content, "A photo");
        EXPECT_FALSE(harness.state().message());
    }
    EXPECT_EQ(harness.site().assets.size(), 1) << "a replaced picture used nowhere else is dropped";
}

TEST_F(ComponentOperationsTest, RefusedFilesNameTheRuleAndChangeNothing)
{
    harness.state().setComponentID(imageID);
    QByteArray exactly = libraryImageBytes("PNG", Qt::red);
    // Zero bytes after the picture bring the file to exactly 20,000,000 bytes, which is accepted.
    // One byte more is refused, though the picture in it is the same.
    exactly.append(QByteArray(20'000'000 - exactly.size(), '\0'));
    const struct
    {
        const char* name;
        QByteArray bytes;
        bool accepted;
    } cases[] = {{"not-an-image.png", "plain words", false},
                 {"exactly.png", exactly, true},
                 {"one-more.png", exactly + '\0', false}};
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // Otherwise the message of an earlier refusal could satisfy a later row.
        harness.state().setMessage(std::nullopt);
        const Website before = harness.site();
        harness.view->importImageFile(writeFile(row.name, row.bytes), true);
        if (row.accepted) {
            EXPECT_NE(harness.site(), before);
            EXPECT_FALSE(harness.state().message());
            continue;
        }
        EXPECT_EQ(harness.site(), before);
        EXPECT_EQ(harness.state().message(),
                  QStringLiteral("Choose a valid PNG or JPEG smaller than 20 MB."));
    }
    const Website before = harness.site();
    // A file that cannot be opened gives the system's reason instead of the picture rule.
    harness.view->importImageFile(QDir(folder.path()).filePath("missing.png"), true);
    EXPECT_EQ(harness.site(), before);
    EXPECT_EQ(harness.state().message(), QStringLiteral("No such file or directory"));
    harness.state().setMessage(std::nullopt);
    harness.dialogs.imageFileAnswer.reset();
    harness.view->importImage(true);
    EXPECT_FALSE(harness.state().message()) << "a cancelled panel says nothing";
}

TEST_F(ComponentOperationsTest, AHugeFileIsRefusedWithoutBeingRead)
{
    harness.state().setComponentID(imageID);
    const QString path = writeFile("huge.png", libraryImageBytes("PNG", Qt::red));
    // Extends the real PNG to 4 GiB without writing that data. The LL suffix keeps the product
    // from overflowing an int.
    ASSERT_EQ(::truncate(QFile::encodeName(path).constData(), 4LL * 1024 * 1024 * 1024), 0);
    struct rusage usage = {};
    ::getrusage(RUSAGE_SELF, &usage);
    // A high-water mark that never falls, given in kilobytes on Linux, so the limit below is 64 *
    // 1024. Loading the whole file would pass it by far.
    const long peakBefore = usage.ru_maxrss;
    const Website before = harness.site();
    harness.view->importImageFile(path, true);
    ::getrusage(RUSAGE_SELF, &usage);
    EXPECT_LT(usage.ru_maxrss - peakBefore, 64 * 1024) << "peak memory grew by less than 64 MB";
    EXPECT_EQ(harness.site(), before);
    EXPECT_EQ(harness.state().message(), QStringLiteral("Choose a valid PNG or JPEG smaller than 20 MB."));
}

} // namespace
} // namespace tovalen::test
