/*
 * Checks the inspector's section controls by operating their widgets and then comparing the stored
 * section, the editor state and what the widgets show. A test either stores values with change()
 * and reads what the group displays, or operates a control and reads the result back through
 * first(). The accessors fetch from the harness on each call, so an expectation sees the site as
 * it is after the latest edit or undo. Undo-step counts and the harness's recorded calls show how
 * an edit reached the document, which the final values alone can't tell.
 */
#include "inspector/SectionGroup.h"
#include "InspectorTestSupport.h"
#include "WidgetTestSupport.h"
#include "inspector/ColorWell.h"
#include "inspector/InspectorCard.h"
#include "inspector/InspectorPanel.h"
#include "inspector/InspectorPicker.h"
#include "inspector/InspectorSlider.h"
#include "window/InspectorColumn.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace tovalen::test {
namespace {

// Gives each test its own sample site and editor window, with the first section of the home page
// selected and no component selected.
class SectionGroupTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The window is made active and the section group's flag is set to expanded before the
        // selection is made, so the tests start from an open group.
        QApplication::setActiveWindow(harness.content.get());
        harness.view->inspectorGroups().setValue(InspectorGroupFlags::Flag::SectionInspectorExpanded, true);
        select(sample.homeFirstSection);
    }

    InspectorPanel& panel() const
    {
        // The cast is unchecked: the column must hold an InspectorPanel, or every accessor built
        // on this one is invalid.
        return *static_cast<InspectorPanel*>(harness.content->inspector()->inspector());
    }
    SectionGroup& group() const { return *panel().sectionGroup(); }
    void select(const QUuid& section)
    {
        harness.state().setPageID(sample.home);
        harness.state().setSectionID(section);
        harness.state().setComponentID(std::nullopt);
    }
    // Visibility is asked relative to the group, so a row counts as shown when nothing between it
    // and the group is hidden, whatever state the window itself is in.
    bool shown(QWidget* widget) const { return widget->isVisibleTo(&group()); }
    const Section& section(const QUuid& id) const
    {
        // The result of find is dereferenced without a test, so the id must belong to a section
        // still on the home page. After a deletion, first() must not be called.
        return *SectionEdits::find(harness.site(), {sample.home, id});
    }
    const Section& first() const { return section(sample.homeFirstSection); }
    // Edits a copy of the whole site and hands it to the document, bypassing the group's controls.
    // The target is picked by position, so it is the sample's first section only while no test has
    // moved or deleted it. Calls recorded by the edit are discarded so that they don't count
    // towards the test's own.
    void change(const std::function<void(Section&)>& edit)
    {
        Website site = harness.site();
        edit(site.pages[0].sections[0]);
        harness.document.edit(std::move(site));
        harness.takeCalls();
    }

    // Declaration order matters here: members are built from top to bottom, so the settings and
    // the warning guard exist before the editor window and outlive it, and sample is ready when
    // harness is initialised from sample.site.
    ClearedInspectorSettings settings;
    QtWarningGuard warnings;
    SampleEditorSite sample;
    EditorWindowHarness harness{sample.site};
};

TEST_F(SectionGroupTest, OneColumnHidesTheColumnRowsAndDisablesOnlyTheColumnGap)
{
    // The column count is unset rather than 1. The picker still reads "1", so an unset field must
    // be displayed as a single column.
    ASSERT_FALSE(first().columns.has_value());
    EXPECT_EQ(group().columns()->currentText(), "1");
    EXPECT_FALSE(shown(group().alignmentRow()));
    EXPECT_FALSE(shown(group().widthRows()));
    EXPECT_FALSE(group().columnGap()->isEnabled());
    EXPECT_EQ(group().columnGapText()->text(), "Column gap: 16 px") << "still shows its value";
    EXPECT_TRUE(group().rowGap()->isEnabled());
}

TEST_F(SectionGroupTest, ChoosingTwoColumnsStoresTheFirstGapsAndShowsEqualWidths)
{
    // The picker takes a zero-based row, so row 1 is two columns and row 2 further down is three.
    choosePickerItem(group().columns(), 1);
    EXPECT_EQ(first().columns, 2);
    // The stored gap is 8, although the disabled slider showed 16 while the field was unset. The
    // first choice of several columns therefore writes real values for both gaps instead of
    // leaving the displayed ones implied.
    EXPECT_EQ(first().columnGap, 8.0);
    EXPECT_EQ(first().rowGap, 16.0);
    EXPECT_TRUE(shown(group().alignmentRow()));
    EXPECT_TRUE(shown(group().widthRows()));
    EXPECT_TRUE(group().columnGap()->isEnabled());
    EXPECT_EQ(group().columnWidths()->shownValue(), 50);
    EXPECT_EQ(group().widthsText()->text(), "Left: 50% · Right: 50%");

    choosePickerItem(group().columns(), 2);
    EXPECT_TRUE(shown(group().alignmentRow()));
    EXPECT_FALSE(shown(group().widthRows())) << "widths only for two columns";
    choosePickerItem(group().verticalAlignment(), 2);
    EXPECT_EQ(first().verticalAlignment, "bottom");
}

TEST_F(SectionGroupTest, StoredWidthsShowClampedAndEqualWidthsRemovesTheField)
{
    change([](Section& s) {
        s.columns = 2;
        // 95 lies above the largest share the slider shows. It is displayed as 80, and the right
        // column's text follows from the clamped number: 100 - 80 = 20.
        s.firstColumnPercent = 95;
    });
    EXPECT_EQ(group().columnWidths()->shownValue(), 80);
    EXPECT_EQ(group().widthsText()->text(), "Left: 80% · Right: 20%");
    group().equalWidths()->click();
    // Equal widths are represented by an absent field, not by a stored 50. The slider falls back
    // to 50 when the field is empty.
    EXPECT_FALSE(first().firstColumnPercent.has_value());
    EXPECT_EQ(group().columnWidths()->shownValue(), 50);
}

TEST_F(SectionGroupTest, ASliderDragIsOneUndoStepAndItsTextFollows)
{
    const qsizetype steps = harness.undoSteps();
    InspectorSlider* rowGap = group().rowGap();
    // Three values pass through the slider in one drag. The last one, 45, is what is stored, and
    // the count rises by one rather than by three.
    dragSlider(rowGap, {20, 30, 45});
    EXPECT_EQ(first().rowGap, 45.0);
    EXPECT_EQ(group().rowGapText()->text(), "Row gap: 45 px");
    EXPECT_EQ(harness.undoSteps(), steps + 1);
    harness.document.undo();
    // Undo returns the field to unset, not to 16. The slider then shows 16 because that is its
    // value for a missing gap.
    EXPECT_FALSE(first().rowGap.has_value());
    EXPECT_EQ(rowGap->shownValue(), 16) << "the undone value is shown again";
}

TEST_F(SectionGroupTest, TurningSitePaddingOffKeepsTheShownPaddingInOneStep)
{
    // The stored padding differs from the site's on purpose: the text reports the 40 px in effect,
    // while the disabled slider keeps the section's own 12.
    change([](Section& s) {
        s.usesSitePadding = true;
        s.padding = 12;
    });
    EXPECT_EQ(group().paddingText()->text(), "Padding: 40 px");
    EXPECT_FALSE(group().padding()->isEnabled());
    EXPECT_EQ(group().padding()->shownValue(), 12) << "the slider shows the stored padding";

    const qsizetype steps = harness.undoSteps();
    // Switching off copies the effective 40 over the stored 12, so the section looks the same
    // afterwards. Both fields change in a single undo step; with two, one undo would leave a
    // half-switched section.
    group().useSitePadding()->click();
    EXPECT_EQ(first().padding, 40);
    EXPECT_EQ(first().usesSitePadding, false);
    EXPECT_EQ(harness.undoSteps(), steps + 1);
    EXPECT_TRUE(group().padding()->isEnabled());
    EXPECT_EQ(group().padding()->shownValue(), 40);
    EXPECT_EQ(group().paddingText()->text(), "Padding: 40 px");

    // The slider's raw integer value counts hundredths of a pixel, so 2760 is stored as 27.6. The
    // text drops the fraction instead of rounding, giving 27 and not 28.
    group().padding()->setValue(2760);
    EXPECT_DOUBLE_EQ(first().padding, 27.6);
    EXPECT_EQ(group().paddingText()->text(), "Padding: 27 px");
}

TEST_F(SectionGroupTest, TheBackgroundWellShowsTheSiteColourWhileUsedAndTheSwitchLeavesTheOwnColour)
{
    change([](Section& s) { s.background = QStringLiteral("#112233"); });
    EXPECT_EQ(group().backgroundWell()->color(), "#112233");
    EXPECT_EQ(group().backgroundWell()->toolTip(), "Edit background using Site Colors above");
    group().useSiteBackground()->click();
    EXPECT_EQ(first().usesSiteBackground, true);
    // The switch leaves the section's own colour in place. The well's colour now comes from the
    // site, so the stored field and the displayed colour are checked separately.
    EXPECT_EQ(first().background, "#112233");
    EXPECT_EQ(group().backgroundWell()->color(), harness.site().sectionBackground(first()));
    group().backgroundWell()->click();
    EXPECT_EQ(harness.state().colorTarget(), EditorColorTarget::Background);
}

TEST_F(SectionGroupTest, ImageRowsFollowTheImageAndRemovingItKeepsItsSettings)
{
    EXPECT_FALSE(shown(group().imageRows()));
    group().chooseImage()->click();
    EXPECT_TRUE(harness.state().showAssets());
    harness.state().setShowAssets(false);

    // The vertical position, opacity, width and sizing are left unset, so the expectations below
    // cover the fallbacks: 0.5, 0.3, full width and crop to fill. The horizontal position is set
    // to 0.2 to tell a stored value from a fallback.
    change([](Section& s) {
        s.backgroundAssetID = QStringLiteral("photo");
        s.backgroundX = 0.2;
        s.overlayColor = QStringLiteral("#123456");
    });
    ASSERT_TRUE(shown(group().imageRows()));
    EXPECT_EQ(group().backgroundWidth()->currentText(), "Full width");
    EXPECT_EQ(group().imageSizing()->currentText(), "Crop to fill");
    EXPECT_DOUBLE_EQ(group().horizontalPosition()->shownValue(), 0.2);
    EXPECT_DOUBLE_EQ(group().verticalPosition()->shownValue(), 0.5);
    EXPECT_DOUBLE_EQ(group().overlayOpacity()->shownValue(), 0.3);
    EXPECT_EQ(group().overlayWell()->color(), "#123456");
    EXPECT_EQ(group().overlayWell()->toolTip(), "Edit image overlay using Site Colors above");

    choosePickerItem(group().imageSizing(), 1);
    EXPECT_EQ(first().backgroundSizing, "full");
    // With the whole image shown there is no crop to position, so both position sliders are
    // disabled, while the overlay still applies.
    EXPECT_FALSE(group().horizontalPosition()->isEnabled());
    EXPECT_FALSE(group().verticalPosition()->isEnabled());
    EXPECT_TRUE(group().overlayOpacity()->isEnabled());
    choosePickerItem(group().backgroundWidth(), 1);
    EXPECT_EQ(first().backgroundWidth, "content");

    group().removeImage()->click();
    // Removal clears just the asset id. The sizing, width, position and overlay colour stay stored
    // even though their rows are hidden.
    EXPECT_FALSE(first().backgroundAssetID.has_value());
    EXPECT_EQ(first().backgroundSizing, "full");
    EXPECT_EQ(first().backgroundWidth, "content");
    EXPECT_EQ(first().backgroundX, 0.2);
    EXPECT_EQ(first().overlayColor, "#123456");
    EXPECT_FALSE(shown(group().imageRows()));
}

TEST_F(SectionGroupTest, UpAndDownStopAtTheEndsAndMoveTheShownSection)
{
    EXPECT_FALSE(group().upButton()->isEnabled());
    EXPECT_TRUE(group().downButton()->isEnabled());
    group().downButton()->click();
    // The selection follows the section's id, not its position. After the move the same section is
    // at index 1, the last one, so the two buttons swap their enabled states.
    EXPECT_EQ(harness.site().pages[0].sections[1].id, sample.homeFirstSection);
    EXPECT_EQ(harness.state().sectionID(), sample.homeFirstSection);
    EXPECT_TRUE(group().upButton()->isEnabled());
    EXPECT_FALSE(group().downButton()->isEnabled());
}

TEST_F(SectionGroupTest, DeleteClearsTheSelectionHidesTheCardAndUndoesAsOneStep)
{
    InspectorCard* card = panel().groupCards().at(6);
    // The card is found by its position in the panel, so its title is asserted first; if the cards
    // are reordered, the test stops here instead of checking another card.
    ASSERT_EQ(card->title(), "Section layout");
    ASSERT_TRUE(card->isVisibleTo(&panel()));
    const qsizetype steps = harness.undoSteps();
    group().deleteButton()->click();
    EXPECT_EQ(harness.site().pages[0].sections.size(), 1);
    EXPECT_FALSE(harness.state().sectionID().has_value());
    EXPECT_FALSE(harness.state().componentID().has_value());
    EXPECT_FALSE(card->isVisibleTo(&panel()));
    EXPECT_EQ(harness.undoSteps(), steps + 1);
}

TEST_F(SectionGroupTest, AControlLeftFromADeletedSectionWritesNothing)
{
    // The slider is fetched before the deletion and used after it, which imitates a control that
    // outlives its section. Both a value change and a click must leave the site equal to the copy
    // taken after the deletion.
    InspectorSlider* rowGap = group().rowGap();
    harness.view->deleteSection(sample.home, sample.homeFirstSection);
    const Website before = harness.site();
    harness.takeCalls();
    rowGap->setValue(99);
    group().useSitePadding()->click();
    EXPECT_EQ(harness.site(), before);
    EXPECT_FALSE(harness.takeCalls().contains(QStringLiteral("write")));
}

TEST_F(SectionGroupTest, CopyFillsTheClipboardWithTheShownSection)
{
    EXPECT_EQ(group().copyButton()->toolTip(), "Copy this section for pasting onto another page");
    group().copyButton()->click();
    ASSERT_TRUE(harness.state().copiedContent().has_value());
    EXPECT_EQ(*harness.state().copiedContent(), first());
    EXPECT_TRUE(harness.state().copiedIsSection());
}

TEST_F(SectionGroupTest, DuplicateSelectsTheCopyAndTheGroupShowsIt)
{
    // An unusual gap marks the section, so finding 33 at index 1 shows that the new section
    // carries the original's values.
    change([](Section& s) { s.rowGap = 33; });
    group().duplicateButton()->click();
    ASSERT_EQ(harness.site().pages[0].sections.size(), 3);
    // The copy is placed directly after its original, and so between the two sections that were
    // there before. That is why both move buttons are enabled.
    const Section& copy = harness.site().pages[0].sections[1];
    EXPECT_EQ(harness.state().sectionID(), copy.id);
    EXPECT_EQ(copy.rowGap, 33.0);
    EXPECT_TRUE(group().upButton()->isEnabled());
    EXPECT_TRUE(group().downButton()->isEnabled());
}

TEST_F(SectionGroupTest, AtTheColumnsWidthsEveryRowFitsAndTheWellsShowTheSectionColours)
{
    // Two columns, an image and own colours make the width, alignment and image rows appear
    // together, so the width check covers the group at its fullest.
    change([](Section& s) {
        s.columns = 2;
        s.usesSiteBackground = false;
        s.background = QStringLiteral("#16A34A");
        s.backgroundAssetID = QStringLiteral("photo");
        s.overlayColor = QStringLiteral("#336699");
    });
    QWidget& column = *harness.content->inspector();
    for (const int width : {280, 250}) {
        SCOPED_TRACE(width);
        column.setFixedWidth(width);
        // The new width reaches the nested layouts through posted events, so these are processed
        // before anything is measured or grabbed.
        QApplication::processEvents();
        ASSERT_EQ(column.width(), width);
        QWidget& content = *panel().widget();
        EXPECT_LE(content.minimumSizeHint().width(), panel().viewport()->width());
        // The group's right edge is mapped into the panel's content, which catches a group that
        // overflows even when the content's own size hint fits.
        EXPECT_LE(group().mapTo(&content, QPoint(group().width(), 0)).x(), content.width())
            << "no part of the group is cut off at the right";

        const QImage picture = content.grab().toImage();
        // Pictures are saved only when the variable names a folder; a normal run leaves no files
        // behind.
        if (const QString folder = qEnvironmentVariable("TOVALEN_INSPECTOR_GRABS"); !folder.isEmpty())
            picture.save(QDir(folder).filePath(QStringLiteral("section-group-%1.png").arg(width)));
        const std::pair<const ColorWell*, QColor> wells[] = {{group().backgroundWell(), QColor("#16A34A")},
                                                             {group().overlayWell(), QColor("#336699")}};
        for (const auto& [well, colour] : wells) {
            // The sampled point is 4 + 12 = 16 px from the well's left edge at half its height.
            // Widget coordinates are logical, so they are multiplied by the picture's pixel ratio:
            // at a ratio of 2, x = 16 is read at 32.
            const QPoint swatch = well->mapTo(&content, QPoint(4 + 12, well->height() / 2));
            EXPECT_EQ(picture.pixelColor(swatch * picture.devicePixelRatio()), colour)
                << well->text().toStdString();
        }
    }
}

} // namespace
} // namespace tovalen::test
