/*
 * Checks how section settings and section commands change the stored site, what they record for
 * undo and which calls they make on the way. The first fixture writes fields through SectionEdits,
 * which finds its target by page and section together, so the same section identifier on two pages
 * stays unambiguous. The second adds a selection and runs the view's commands for moving,
 * deleting, duplicating and copying. The harness logs calls until takeCalls() empties the log, so
 * a test drains it after its preparation and before the step it examines.
 */
#include "inspector/SectionEdits.h"
#include "InspectorTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace tovalen::test {
namespace {

class SectionEditsTest : public testing::Test
{
protected:
    SampleEditorSite sample;
    EditorHarness harness{sample.site};
    // Declaration order matters: the harness is built from the sample, the edits refer to the
    // harness's view, and the reference below points into the sample.
    SectionEdits edits{*harness.view};
    const QUuid& first = sample.homeFirstSection;
    const SectionAddress firstAddress{sample.home, sample.homeFirstSection};

    const Section& section(const SectionAddress& address) const
    {
        // Dereferenced without a check, so call this only for a section that exists. The reference
        // leads into the stored site; copy the section if it has to be compared across a write.
        return *SectionEdits::find(harness.site(), address);
    }
    const Section& home(int index) const { return harness.site().pages.at(0).sections.at(index); }
    void setSection(const std::function<void(Section&)>& change)
    {
        Website site = harness.site();
        change(site.pages[0].sections[0]);
        // Goes through the document instead of the edits under test, then drops the logged calls
        // so that preparation does not count as a result. Take the undo count after this, not
        // before.
        harness.document.edit(std::move(site));
        harness.takeCalls();
    }
};

TEST_F(SectionEditsTest, EachControlWritesItsFieldAsOneStepEndingEditingOnlyWhereItMust)
{
    struct Case
    {
        const char* control;
        std::function<void(SectionEdits&, const SectionAddress&)> write;
        std::function<bool(const Section&)> stored;
        bool endsEditing;
    };
    // Some values sit where a careless write would show: a row gap of 0 must be stored and not
    // treated as unset, a vertical position of 1 is kept, and a padding of 27.6 is not rounded.
    const Case cases[] = {
        {"Columns", [](SectionEdits& e, const SectionAddress& s) { e.setColumnCount(s, 3); },
         [](const Section& s) { return s.columns == 3; }, true},
        {"Vertical alignment",
         [](SectionEdits& e, const SectionAddress& s) { e.setVerticalAlignment(s, "bottom"); },
         [](const Section& s) { return s.verticalAlignment == "bottom"; }, true},
        {"Column widths", [](SectionEdits& e, const SectionAddress& s) { e.setFirstColumnPercent(s, 30); },
         [](const Section& s) { return s.firstColumnPercent == 30.0; }, false},
        {"Column gap", [](SectionEdits& e, const SectionAddress& s) { e.setColumnGap(s, 24); },
         [](const Section& s) { return s.columnGap == 24.0; }, false},
        {"Row gap", [](SectionEdits& e, const SectionAddress& s) { e.setRowGap(s, 0); },
         [](const Section& s) { return s.rowGap == 0.0; }, false},
        {"Padding", [](SectionEdits& e, const SectionAddress& s) { e.setPadding(s, 27.6); },
         [](const Section& s) { return s.padding == 27.6; }, false},
        {"Use site background",
         [](SectionEdits& e, const SectionAddress& s) { e.setUsesSiteBackground(s, true); },
         [](const Section& s) { return s.usesSiteBackground == true; }, true},
        {"Background width",
         [](SectionEdits& e, const SectionAddress& s) { e.setBackgroundWidth(s, "content"); },
         [](const Section& s) { return s.backgroundWidth == "content"; }, false},
        {"Image sizing", [](SectionEdits& e, const SectionAddress& s) { e.setBackgroundSizing(s, "full"); },
         [](const Section& s) { return s.backgroundSizing == "full"; }, false},
        {"Horizontal position", [](SectionEdits& e, const SectionAddress& s) { e.setBackgroundX(s, 0.25); },
         [](const Section& s) { return s.backgroundX == 0.25; }, false},
        {"Vertical position", [](SectionEdits& e, const SectionAddress& s) { e.setBackgroundY(s, 1); },
         [](const Section& s) { return s.backgroundY == 1.0; }, false},
        {"Overlay opacity", [](SectionEdits& e, const SectionAddress& s) { e.setOverlayOpacity(s, 0.7); },
         [](const Section& s) { return s.overlayOpacity == 0.7; }, false},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.control);
        const qsizetype steps = harness.undoSteps();
        // A copy, not a reference: a reference would follow the write and the comparison below
        // would always succeed.
        const Section other = home(1);
        harness.takeCalls();
        row.write(edits, firstAddress);
        EXPECT_TRUE(row.stored(section(firstAddress)));
        EXPECT_EQ(home(1), other) << "only the named section changes";
        const QStringList written = {QStringLiteral("write")};
        // Compares the whole log, so the order counts too: editing ends before the write, and
        // there is exactly one write.
        EXPECT_EQ(harness.takeCalls(),
                  row.endsEditing ? QStringList{QStringLiteral("endEditing")} + written : written);
        // The rows run on one harness in direct succession, so this also shows that two different
        // controls do not merge into one step.
        EXPECT_EQ(harness.undoSteps(), steps + 1);
    }
}

TEST_F(SectionEditsTest, GainingColumnsFillsOnlyMissingGapsAndTheCountIsClamped)
{
    struct Case
    {
        std::optional<qint64> before;
        std::optional<double> columnGap, rowGap;
        qint64 chosen;
        qint64 stored;
        std::optional<double> storedColumnGap, storedRowGap;
    };
    // A missing column gap becomes 8 when coming from one column or from no stored count, but 16
    // when coming from two; a missing row gap becomes 16. Stored gaps stay, even 0. Going down
    // from 2 to 1 fills nothing. A choice of 0 is stored as 1 and 7 as 3, and the clamped 3 still
    // counts as gaining columns.
    const Case cases[] = {
        {std::nullopt, std::nullopt, std::nullopt, 2, 2, 8.0, 16.0},
        {1, std::nullopt, std::nullopt, 3, 3, 8.0, 16.0},
        {2, std::nullopt, std::nullopt, 3, 3, 16.0, 16.0},
        {1, 4.0, 0.0, 2, 2, 4.0, 0.0},
        {2, std::nullopt, std::nullopt, 1, 1, std::nullopt, std::nullopt},
        {2, std::nullopt, std::nullopt, 0, 1, std::nullopt, std::nullopt},
        {1, std::nullopt, std::nullopt, 7, 3, 8.0, 16.0},
    };
    for (const Case& row : cases) {
        // The -1 only labels an unset count in the failure message; it is not stored.
        SCOPED_TRACE(testing::Message() << "from " << row.before.value_or(-1) << " to " << row.chosen);
        // Sets all three fields, including the empty ones, so no row inherits gaps from the row
        // before.
        setSection([&row](Section& s) {
            s.columns = row.before;
            s.columnGap = row.columnGap;
            s.rowGap = row.rowGap;
        });
        edits.setColumnCount(firstAddress, row.chosen);
        EXPECT_EQ(section(firstAddress).columns, row.stored);
        EXPECT_EQ(section(firstAddress).columnGap, row.storedColumnGap);
        EXPECT_EQ(section(firstAddress).rowGap, row.storedRowGap);
    }
}

TEST_F(SectionEditsTest, EqualWidthsRemovesTheStoredWidthInsteadOfStoringFifty)
{
    // Something has to be stored first, or its removal could not be seen.
    edits.setFirstColumnPercent(firstAddress, 30);
    edits.useEqualWidths(firstAddress);
    EXPECT_FALSE(section(firstAddress).firstColumnPercent.has_value());
    // With nothing stored the effective width falls back to 50, so the section looks equal without
    // holding a number.
    EXPECT_EQ(section(firstAddress).effectiveFirstColumnPercent(), 50);
}

TEST_F(SectionEditsTest, SitePaddingSwitchStoresTheShownPaddingWithTheFlagInOneStep)
{
    Website site = harness.site();
    SiteDesign design;
    // Three different numbers, 64 for the site and 12 and later 150 for the section, show which
    // one each switch takes.
    design.sectionPadding = 64;
    site.setStyles(design);
    harness.document.edit(std::move(site));
    setSection([](Section& s) {
        s.usesSitePadding = true;
        s.padding = 12;
    });

    const qsizetype steps = harness.undoSteps();
    // While the flag is on, the section shows the site's 64. Turning it off stores that 64 over
    // the section's old 12, so the shown padding does not jump.
    edits.setUsesSitePadding(firstAddress, false);
    EXPECT_EQ(section(firstAddress).padding, 64);
    EXPECT_EQ(section(firstAddress).usesSitePadding, false);
    EXPECT_EQ(harness.undoSteps(), steps + 1);
    harness.document.undo();
    EXPECT_EQ(section(firstAddress).padding, 12) << "padding and flag go back together";
    EXPECT_EQ(section(firstAddress).usesSitePadding, true);

    setSection([](Section& s) {
        s.usesSitePadding = false;
        s.padding = 150;
    });
    // In this direction the section's own value is the one shown: 150 is brought down to 120 and
    // stored, and the site's 64 does not replace it.
    edits.setUsesSitePadding(firstAddress, true);
    EXPECT_EQ(section(firstAddress).padding, 120) << "the section's own padding, clamped";
    EXPECT_EQ(section(firstAddress).usesSitePadding, true);
}

TEST_F(SectionEditsTest, RemovingTheBackgroundImageKeepsItsSettings)
{
    setSection([](Section& s) {
        s.backgroundAssetID = QStringLiteral("photo");
        s.backgroundWidth = QStringLiteral("content");
        s.backgroundSizing = QStringLiteral("full");
        s.backgroundX = 0.2;
        s.backgroundY = 0.9;
        s.overlayColor = QStringLiteral("#123456");
        s.overlayOpacity = 0.6;
    });
    // The expected section is the stored one with just the image taken out, so comparing them
    // whole covers the six other settings as well as the rest of the section.
    Section expected = home(0);
    expected.backgroundAssetID.reset();
    edits.removeBackgroundImage(firstAddress);
    EXPECT_EQ(home(0), expected);
}

TEST_F(SectionEditsTest, ASliderDragIsOneUndoStep)
{
    const qsizetype steps = harness.undoSteps();
    // The pair of gesture calls marks the beginning and end of the drag; the writes between them
    // have to share one undo step.
    harness.view->gesture(true);
    for (double gap : {10.0, 20.0, 30.0})
        edits.setRowGap(firstAddress, gap);
    harness.view->gesture(false);
    EXPECT_EQ(section(firstAddress).rowGap, 30.0);
    EXPECT_EQ(harness.undoSteps(), steps + 1);
    harness.document.undo();
    // Undo goes back past 20 and 10 to the state before the drag, where no row gap was stored.
    EXPECT_FALSE(section(firstAddress).rowGap.has_value());
}

TEST_F(SectionEditsTest, AWriteForASectionThatIsGoneWritesNothing)
{
    // Leaves firstAddress pointing to nothing, as when a control still holds the address of a
    // section deleted meanwhile.
    harness.view->deleteSection(sample.home, first);
    const Website before = harness.site();
    const qsizetype steps = harness.undoSteps();
    harness.takeCalls();
    edits.setRowGap(firstAddress, 30);
    edits.setUsesSitePadding(firstAddress, false);
    edits.removeBackgroundImage(firstAddress);
    EXPECT_EQ(harness.site(), before);
    EXPECT_EQ(harness.undoSteps(), steps);
    // Rules out a write only; whether editing was ended is left open.
    EXPECT_FALSE(harness.takeCalls().contains(QStringLiteral("write")));
}

TEST_F(SectionEditsTest, ASectionIdentifierRepeatedOnAnotherPageIsWrittenOnlyWhereAddressed)
{
    // A stored document may repeat a section's identifier on another page, as a page
    // copied by hand does.
    Website site = harness.site();
    Section twin = site.pages[0].sections[0];
    // Makes the twin differ from the original, so a write that reached the wrong page could not go
    // unnoticed.
    twin.rowGap = 40;
    site.pages[1].sections = {twin};
    harness.document.edit(std::move(site));
    const SectionAddress twinAddress{sample.about, first};
    struct Case
    {
        const char* what;
        std::function<void(EditorHarness&, SectionEdits&)> act;
        std::function<bool(const Website&)> done;
    };
    // The rows share one site and run in order, so the deletion has to come last: after it there
    // is no twin left to write to.
    const Case cases[] = {
        {"a slider", [&](EditorHarness&, SectionEdits& e) { e.setRowGap(twinAddress, 4); },
         [](const Website& w) { return w.pages[1].sections.at(0).rowGap == 4.0; }},
        {"a switch", [&](EditorHarness&, SectionEdits& e) { e.setUsesSiteBackground(twinAddress, true); },
         [](const Website& w) { return w.pages[1].sections.at(0).usesSiteBackground == true; }},
        {"delete",
         [&](EditorHarness& h, SectionEdits&) {
             h.view->deleteSection(twinAddress.page, twinAddress.section);
         },
         [](const Website& w) { return w.pages[1].sections.isEmpty(); }},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.what);
        // Copied before the action, for the same reason as in the test of the single controls.
        const Section home = harness.site().pages[0].sections[0];
        row.act(harness, edits);
        EXPECT_TRUE(row.done(harness.site()));
        EXPECT_EQ(harness.site().pages[0].sections.at(0), home) << "the first page's section stays";
    }
}

// Adds a selected page and section, because moveSection() is given only a direction and takes its
// section from the selection.
class SectionOperations : public SectionEditsTest
{
protected:
    void SetUp() override
    {
        harness.state().setPageID(sample.home);
        select(first);
    }
    void select(const QUuid& section)
    {
        harness.state().setSectionID(section);
        // Leaves the section itself selected, with no component inside it.
        harness.state().setComponentID(std::nullopt);
    }
    QList<QUuid> homeOrder() const
    {
        QList<QUuid> ids;
        for (const Section& s : harness.site().pages.at(0).sections)
            ids.append(s.id);
        return ids;
    }
};

TEST_F(SectionOperations, MovingSwapsWithTheNeighbourKeepsTheSelectionAndStopsAtTheEnds)
{
    const QUuid second = sample.homeSecondSection;
    const qsizetype steps = harness.undoSteps();
    // The first section cannot go up and the second cannot go down; neither attempt may leave an
    // empty undo step.
    harness.view->moveSection(-1);
    select(second);
    harness.view->moveSection(1);
    EXPECT_EQ(harness.undoSteps(), steps) << "past either end nothing is recorded";
    EXPECT_EQ(homeOrder(), (QList<QUuid>{first, second}));

    harness.view->moveSection(-1);
    EXPECT_EQ(homeOrder(), (QList<QUuid>{second, first}));
    // The selection follows the identifier, not the place: the moved section is still selected at
    // its new position.
    EXPECT_EQ(harness.state().sectionID(), second);
    EXPECT_EQ(harness.undoSteps(), steps + 1);
}

TEST_F(SectionOperations, DeletingRemovesThatSectionClearsTheSelectionAndUndoesAsOneStep)
{
    // Selects a component of the first section while the second is deleted, so the test sees the
    // selection cleared even though it lay elsewhere.
    harness.state().setComponentID(sample.heading);
    const qsizetype steps = harness.undoSteps();
    harness.view->deleteSection(sample.home, sample.homeSecondSection);
    EXPECT_EQ(homeOrder(), QList<QUuid>{first}) << "the named section goes, not the selected one";
    EXPECT_FALSE(harness.state().sectionID().has_value());
    EXPECT_FALSE(harness.state().componentID().has_value());
    EXPECT_EQ(harness.undoSteps(), steps + 1);
    harness.document.undo();
    EXPECT_EQ(homeOrder(), (QList<QUuid>{first, sample.homeSecondSection}));
}

TEST_F(SectionOperations, DuplicatingEndsEditingInsertsACopyAfterItAndSelectsIt)
{
    harness.takeCalls();
    harness.view->duplicateSection(first);
    // value(0) yields an empty string for an empty log, so a missing call fails the check instead
    // of reading out of range.
    ASSERT_EQ(harness.takeCalls().value(0), QStringLiteral("endEditing"));
    const QList<QUuid> order = homeOrder();
    ASSERT_EQ(order.size(), 3);
    EXPECT_EQ(order[0], first);
    EXPECT_EQ(order[2], sample.homeSecondSection);
    // Both the section and its components need new identifiers; otherwise a lookup by identifier
    // could find the original instead of the copy.
    EXPECT_NE(order[1], first);
    EXPECT_EQ(harness.state().sectionID(), order[1]);
    EXPECT_EQ(home(1).components.size(), home(0).components.size());
    EXPECT_NE(home(1).components[0].id, home(0).components[0].id);
    EXPECT_EQ(home(1).components[0].content, home(0).components[0].content);
}

TEST_F(SectionOperations, DuplicatingASectionOfAnotherPageDoesNothing)
{
    const Website before = harness.site();
    harness.takeCalls();
    // The section exists, but on the About page while Home is shown, so the command must not find
    // it.
    harness.view->duplicateSection(sample.aboutSection);
    EXPECT_EQ(harness.site(), before);
    EXPECT_TRUE(harness.takeCalls().isEmpty()) << "not even editing ends";
}

TEST_F(SectionOperations, CopyAndDuplicateTakeTheShownPagesSectionWhenItsIdentifierRepeats)
{
    // A page copied by hand repeats the identifiers of its sections and components.
    Website site = harness.site();
    Section twin = site.pages[0].sections[0];
    // The differing text is the mark that tells the twin's component from the home page's, since
    // their identifiers are equal.
    twin.components[0].content = QStringLiteral("On the about page");
    site.pages[1].sections = {twin};
    harness.document.edit(std::move(site));
    harness.state().setPageID(sample.about);
    const QUuid component = twin.components[0].id;

    harness.view->copyContent(first, component);
    ASSERT_TRUE(harness.state().copiedContent().has_value());
    EXPECT_EQ(harness.state().copiedContent()->components.at(0).content, "On the about page");

    const qsizetype homeComponents = home(0).components.size();
    // Mind the argument order: here the component comes first and the section second, the reverse
    // of copyContent().
    harness.view->duplicateComponent(component, first);
    const QList<Component>& about = harness.site().pages[1].sections[0].components;
    ASSERT_EQ(about.size(), twin.components.size() + 1);
    // The copy stands directly behind its original at index 0.
    EXPECT_EQ(about[1].content, "On the about page");
    EXPECT_EQ(home(0).components.size(), homeComponents) << "the home page's section stays";
}

TEST_F(SectionOperations, CopyingPutsTheContentAndOnlyTheImagesItUsesIntoTheClipboard)
{
    Website site = harness.site();
    for (const char* id : {"background", "picture", "unused"})
        site.assets.insert(QLatin1String(id), MediaAsset(QByteArray(id), QStringLiteral("png")));
    Section& band = site.pages[0].sections[0];
    band.backgroundAssetID = QStringLiteral("background");
    band.components[1].assetID = QStringLiteral("picture");
    // No image of this name is in the site, so the heading counts as a component without an image
    // and the name must not turn up among the copied ones.
    band.components[0].assetID = QStringLiteral("missing");
    harness.document.edit(std::move(site));
    const Website before = harness.site();
    harness.takeCalls();

    struct Case
    {
        const char* what;
        std::optional<QUuid> component;
        bool isSection;
        qsizetype components;
        QStringList assets;
    };
    // The whole section brings its background and the picture; the text component brings its
    // picture but not the background of the section around it. "unused" appears in no row.
    const Case cases[] = {
        {"whole section", std::nullopt, true, 2, {"background", "picture"}},
        {"one component", sample.text, false, 1, {"picture"}},
        {"component without image", sample.heading, false, 1, {}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.what);
        harness.view->copyContent(first, row.component);
        const EditorState& state = harness.state();
        ASSERT_TRUE(state.copiedContent().has_value());
        EXPECT_EQ(state.copiedContent()->id, first) << "the copy keeps its identifiers until pasted";
        EXPECT_EQ(state.copiedContent()->components.size(), row.components);
        EXPECT_EQ(state.copiedIsSection(), row.isSection);
        EXPECT_EQ(state.copiedAssets().keys(), row.assets);
    }
    // The clipboard still holds the heading from the last row. A count of 1 shows that it was
    // neither emptied nor filled with the whole section, which would give 2.
    harness.view->copyContent(first, QUuid::createUuid());
    EXPECT_EQ(harness.state().copiedContent()->components.size(), 1)
        << "an unknown component keeps the clipboard";
    // Copying may touch the clipboard but not the document, so the site is compared with the one
    // stored before the first copy.
    EXPECT_EQ(harness.site(), before);
    EXPECT_TRUE(harness.takeCalls().isEmpty()) << "no write, editing goes on";
    EXPECT_EQ(harness.state().sectionID(), first);
}

} // namespace
} // namespace tovalen::test
