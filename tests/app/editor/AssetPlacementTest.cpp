/*
 * Tests what the editor does with an image picked in the asset sheet: placing it on a page,
 * replacing a picture, using it as favicon or section background, and removing it from the
 * library. The harness holds the document, the editor state and a log of calls, and takeCalls()
 * empties that log, so the tests clear it just before the action they measure. A successful change
 * ends text editing first, writes once and makes one undo step. A refused change writes nothing.
 */
#include "EditorTestSupport.h"
#include "ImageLibraryTestSupport.h"

#include <gtest/gtest.h>

namespace tovalen::test {
namespace {

// The sample website with an image component at the end of Home's second section,
// captioned and cropped, showing `shown` (not in the library); and `library`, an
// unused image kept in the library.
struct PlacementSite
{
    // The sample is filled in by the constructor, so whoever copies its site must do so after this
    // struct is complete.
    SampleEditorSite sample;
    MediaAsset shown = libraryAsset(Qt::red);
    MediaAsset library = libraryAsset(Qt::blue);
    QUuid image;

    PlacementSite()
    {
        Component component = imageComponentOf(shown);
        component.caption = QStringLiteral("Kept caption");
        component.cropX = 0.25;
        // The ID is kept from before the append, since the list stores its own copy of the
        // component.
        image = component.id;
        sample.site.pages[0].sections[1].components.append(component);
        sample.site.assets.insert(shown.id(), shown);
        // A library image is in both assets and libraryAssetIDs. The shown image is only in
        // assets, so it lasts just as long as something uses it.
        sample.site.assets.insert(library.id(), library);
        sample.site.libraryAssetIDs.insert(library.id());
    }
};

enum class Selection
{
    None,
    PageOnly,
    SectionAndText,
    Image
};

enum class Outcome
{
    Nothing,
    NewSectionAtPageEnd,
    EndOfSelectedSection,
    SelectedImageReplaced
};

// One row of the table: the title names the test, the selection is set up first, and replacing
// goes to useAsset() unchanged.
struct PlacementCase
{
    const char* title;
    Selection selection;
    bool replacing;
    Outcome outcome;
};

class AssetPlacement : public testing::TestWithParam<PlacementCase>
{
protected:
    PlacementSite fixture;
    // Built from the fixture's website, so it must stay declared after the fixture.
    EditorHarness harness{fixture.sample.site};

    void select(Selection selection)
    {
        if (selection == Selection::None)
            return;
        harness.state().setPageID(fixture.sample.home);
        if (selection == Selection::SectionAndText) {
            harness.state().setSectionID(fixture.sample.homeFirstSection);
            harness.state().setComponentID(fixture.sample.text);
        } else if (selection == Selection::Image) {
            harness.state().setSectionID(fixture.sample.homeSecondSection);
            harness.state().setComponentID(fixture.image);
        }
    }
};

TEST_P(AssetPlacement, PlacesTheImageWhereTheSelectionSays)
{
    const PlacementCase& placement = GetParam();
    select(placement.selection);
    // Both flags are switched on so that the test can see them change: the sheet closes in every
    // case, but preview ends only when an image is placed.
    harness.state().setPreview(true);
    harness.state().setShowAssets(true);
    const Website before = harness.site();
    // Noted before the call, because placing an image moves the selection.
    const std::optional<qsizetype> sectionBefore = harness.view->sectionIndex();
    harness.takeCalls();

    harness.view->useAsset(fixture.library, placement.replacing);

    EXPECT_FALSE(harness.state().showAssets());
    // Only a write is ruled out here; other logged calls are allowed. For example, replacing with
    // a text selected must not fall back to adding the image.
    if (placement.outcome == Outcome::Nothing) {
        EXPECT_EQ(harness.site(), before);
        EXPECT_EQ(harness.undoSteps(), 0);
        EXPECT_FALSE(harness.takeCalls().contains(QStringLiteral("write")));
        EXPECT_TRUE(harness.state().preview());
        return;
    }
    const QStringList calls = harness.takeCalls();
    // Text being typed has to be finished before the website is changed, or the two changes could
    // overwrite one another.
    EXPECT_EQ(calls.first(), QStringLiteral("endEditing"));
    EXPECT_EQ(calls.count(QStringLiteral("write")), 1);
    EXPECT_EQ(harness.undoSteps(), 1);
    EXPECT_FALSE(harness.state().preview());
    const Page& home = harness.site().pages[0];
    const Component* placed = harness.view->selectedImage();
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->assetID, fixture.library.id());
    // The component points at the asset by ID and carries no image data of its own.
    EXPECT_FALSE(placed->imageData);
    switch (placement.outcome) {
    case Outcome::NewSectionAtPageEnd:
        ASSERT_EQ(home.sections.size(), 3);
        EXPECT_EQ(harness.state().sectionID(), home.sections[2].id);
        ASSERT_EQ(home.sections[2].components.size(), 1);
        EXPECT_EQ(harness.state().componentID(), home.sections[2].components[0].id);
        break;
    case Outcome::EndOfSelectedSection: {
        ASSERT_TRUE(sectionBefore);
        EXPECT_EQ(home.sections.size(), 2);
        const Section& section = home.sections[*sectionBefore];
        const Section& old = before.pages[0].sections[*sectionBefore];
        EXPECT_EQ(harness.state().sectionID(), section.id);
        // The old components must stay as they were, in front of the new one. With the second
        // section's image selected, two components become three and the selected image is not
        // touched.
        ASSERT_EQ(section.components.size(), old.components.size() + 1);
        EXPECT_EQ(section.components.mid(0, old.components.size()), old.components);
        EXPECT_EQ(harness.state().componentID(), section.components.last().id);
        break;
    }
    case Outcome::SelectedImageReplaced:
        // A replacement keeps the component itself, so its ID, caption and crop survive and the
        // section still has two components; only the asset it points to changes.
        EXPECT_EQ(harness.state().componentID(), fixture.image);
        EXPECT_EQ(placed->caption, QStringLiteral("Kept caption"));
        EXPECT_EQ(placed->cropX, 0.25);
        EXPECT_EQ(home.sections[1].components.size(), 2);
        // The picture it showed before is neither kept nor used elsewhere.
        EXPECT_FALSE(harness.site().assets.contains(fixture.shown.id()));
        break;
    case Outcome::Nothing:
        break;
    }
    // One undo takes back the whole placement, including a new section or an image that was
    // dropped because nothing used it.
    harness.document.undo();
    EXPECT_EQ(harness.site(), before);
}

// The same selection can lead to different results: a page without a section gets a new section
// when adding, but nothing when replacing.
const PlacementCase placementCases[] = {
    {"AddWithoutPage", Selection::None, false, Outcome::Nothing},
    {"AddToPageWithoutSection", Selection::PageOnly, false, Outcome::NewSectionAtPageEnd},
    {"AddToSelectedSection", Selection::SectionAndText, false, Outcome::EndOfSelectedSection},
    {"AddWhileAnImageIsSelected", Selection::Image, false, Outcome::EndOfSelectedSection},
    {"ReplaceSelectedImage", Selection::Image, true, Outcome::SelectedImageReplaced},
    {"ReplaceWithoutSelectedImage", Selection::SectionAndText, true, Outcome::Nothing},
    {"ReplaceWithoutSection", Selection::PageOnly, true, Outcome::Nothing},
};

// The title becomes part of the test's name, so it must be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, AssetPlacement, testing::ValuesIn(placementCases),
                         [](const testing::TestParamInfo<PlacementCase>& info) { return info.param.title; });

class LibraryEdits : public testing::Test
{
protected:
    PlacementSite fixture;
    EditorHarness harness{fixture.sample.site};

    // Selects a page but no section and opens the sheet, then clears the log so that this setup is
    // not counted in the tests.
    void SetUp() override
    {
        harness.state().setPageID(fixture.sample.home);
        harness.state().setShowAssets(true);
        harness.takeCalls();
    }
};

TEST_F(LibraryEdits, FaviconIsOneStepAndKeepsTheSheetOpen)
{
    harness.view->setFaviconAsset(fixture.library);
    EXPECT_EQ(harness.site().faviconAssetID, fixture.library.id());
    EXPECT_TRUE(harness.state().showAssets());
    EXPECT_EQ(harness.takeCalls(), QStringList({"endEditing", "write"}));
    EXPECT_EQ(harness.undoSteps(), 1);
}

TEST_F(LibraryEdits, SectionBackgroundNeedsASectionAndClosesTheSheet)
{
    harness.view->setSectionBackgroundAsset(fixture.library);
    // Without a section the request stops before endEditing, so the log is empty and the sheet
    // stays open for another choice.
    EXPECT_TRUE(harness.takeCalls().isEmpty());
    EXPECT_TRUE(harness.state().showAssets());

    harness.state().setSectionID(fixture.sample.homeSecondSection);
    // Clears the log after the selection change, so the list below holds the calls of the second
    // request alone.
    harness.takeCalls();
    harness.view->setSectionBackgroundAsset(fixture.library);
    EXPECT_EQ(harness.site().pages[0].sections[1].backgroundAssetID, fixture.library.id());
    EXPECT_FALSE(harness.state().showAssets());
    EXPECT_EQ(harness.takeCalls(), QStringList({"endEditing", "write"}));
    EXPECT_EQ(harness.undoSteps(), 1);
}

TEST_F(LibraryEdits, RemovedImageComesBackWithUndo)
{
    // Removal takes the image out of both assets and the library IDs in one step, and the undo has
    // to restore both.
    harness.view->removeLibraryAsset(fixture.library.id());
    EXPECT_FALSE(harness.site().assets.contains(fixture.library.id()));
    EXPECT_FALSE(harness.site().libraryAssetIDs.contains(fixture.library.id()));
    EXPECT_TRUE(harness.state().showAssets());
    EXPECT_EQ(harness.undoSteps(), 1);
    harness.document.undo();
    EXPECT_TRUE(harness.site().assets.contains(fixture.library.id()));
    EXPECT_TRUE(harness.site().libraryAssetIDs.contains(fixture.library.id()));
}

TEST_F(LibraryEdits, RemovingAReferencedImageWritesNothing)
{
    harness.view->setFaviconAsset(fixture.library);
    harness.takeCalls();
    // Three reasons to refuse: the first image is the favicon, the second is shown by a component,
    // and the third ID belongs to no asset. The single undo step counted afterwards is the
    // favicon's.
    for (const QString& id : {fixture.library.id(), fixture.shown.id(), QStringLiteral("gone-png")}) {
        harness.view->removeLibraryAsset(id);
        EXPECT_TRUE(harness.takeCalls().isEmpty()) << qPrintable(id);
    }
    EXPECT_EQ(harness.undoSteps(), 1);
}

TEST_F(LibraryEdits, CloseOnlyClosesTheSheet)
{
    harness.view->closeAssets();
    EXPECT_FALSE(harness.state().showAssets());
    EXPECT_TRUE(harness.takeCalls().isEmpty());
}

} // namespace
} // namespace tovalen::test
