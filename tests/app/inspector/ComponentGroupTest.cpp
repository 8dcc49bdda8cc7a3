/*
 * Drives the component group through its own widgets and checks the stored component, the
 * selection and the undo steps that result. Most tests select a component, fetch a part of the
 * block shown for it, click, type or drag there, and then read the component back from the
 * harness's site. Others go the opposite way, editing the document or the canvas and expecting the
 * inspector to follow. Parts belong to the block on display, so a component has to be selected
 * before its controls are used.
 */
#include "ComponentGroupTestSupport.h"
#include "canvas/CanvasTextItem.h"
#include "canvas/CanvasView.h"
#include "canvas/ComponentCellItem.h"
#include "inspector/CaptionEditor.h"
#include "inspector/ContentControls.h"
#include "inspector/DecorativeImageControls.h"
#include "inspector/ImageControls.h"
#include "inspector/ImageDimensions.h"
#include "inspector/InspectorCard.h"
#include "inspector/InspectorMultilineEditor.h"
#include "inspector/InspectorNumberField.h"
#include "inspector/InspectorPicker.h"
#include "inspector/InspectorSlider.h"
#include "inspector/KeyedLineEdit.h"
#include "inspector/LayoutControls.h"
#include "inspector/LinkControls.h"
#include "inspector/TextAppearanceControls.h"
#include "inspector/TextWordsControls.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace tovalen::test {
namespace {

class ComponentGroupTest : public ComponentGroupFixture
{
protected:
};

TEST_F(ComponentGroupTest, TheTitleIsTheKindAndEachKindGetsItsOwnBlockMadeOnce)
{
    select(sample.heading);
    // Kept as a pointer so that the return to the heading can be checked by identity, not merely
    // by kind.
    ComponentKindBlock* heading = group().shownBlock();
    ASSERT_NE(heading, nullptr);
    EXPECT_EQ(heading->kind(), ComponentKind::Heading);
    EXPECT_EQ(group().block(ComponentKind::Table), nullptr) << "made on first use only";
    select(sample.table);
    EXPECT_EQ(group().shownBlock()->kind(), ComponentKind::Table);
    EXPECT_FALSE(shown(heading));
    select(sample.heading);
    EXPECT_EQ(group().shownBlock(), heading) << "the block is kept";
    const QList<InspectorCard*> cards = panel().groupCards();
    EXPECT_EQ(cards.last()->title(), "Heading");

    select(sample.captionedImage);
    // The id is copied before the next selection, because both images use one block and its
    // address changes with the rebinding.
    const QUuid first = group().shownBlock()->part<ContentControls>()->address().component;
    select(sample.plainImage);
    const ContentControls& content = *group().shownBlock()->part<ContentControls>();
    EXPECT_EQ(content.address().component, sample.plainImage) << "rebound to the other image";
    EXPECT_NE(first, sample.plainImage);
    EXPECT_EQ(content.editor()->key(), ComponentEdits::contentKey(sample.plainImage));
}

TEST_F(ComponentGroupTest, UpAndDownFollowThePlaceAndDeleteLeavesTheSectionSelected)
{
    select(sample.heading);
    EXPECT_FALSE(group().upButton()->isEnabled());
    EXPECT_TRUE(group().downButton()->isEnabled());
    select(sample.table);
    EXPECT_TRUE(group().upButton()->isEnabled());
    EXPECT_FALSE(group().downButton()->isEnabled());
    // The table is last of six components, at index 5, so one step up puts it at index 4. The
    // selection goes by id and therefore stays with it.
    group().upButton()->click();
    EXPECT_EQ(onlySection(harness.site()).components.at(4).id, sample.table);
    EXPECT_EQ(harness.state().componentID(), sample.table);
    EXPECT_TRUE(group().downButton()->isEnabled());

    // Taken after the move, so undoing once must bring back the table at its new place and nothing
    // earlier.
    const Website before = harness.site();
    group().deleteButton()->click();
    EXPECT_EQ(onlySection(harness.site()).components.size(), 5);
    EXPECT_FALSE(harness.state().componentID());
    EXPECT_EQ(harness.state().sectionID(), sample.section);
    harness.document.undo();
    EXPECT_EQ(harness.site(), before);
}

TEST_F(ComponentGroupTest, CopyPutsTheComponentIntoTheClipboardAndDuplicateSelectsTheCopy)
{
    select(sample.button);
    group().copyButton()->click();
    ASSERT_TRUE(harness.state().copiedContent());
    EXPECT_FALSE(harness.state().copiedIsSection());
    EXPECT_EQ(harness.state().copiedContent()->components.at(0).id, sample.button);
    group().duplicateButton()->click();
    EXPECT_EQ(onlySection(harness.site()).components.size(), 7);
    // The duplicate has an id of its own, and the selection must carry that id rather than the
    // button's.
    EXPECT_NE(harness.state().componentID(), sample.button);
    EXPECT_EQ(onlySection(harness.site()).components.at(4).id, *harness.state().componentID());
}

TEST_F(ComponentGroupTest, TextControlsStoreTheirFieldsAndAButtonHasNoResponsiveSize)
{
    auto& text = partOf<TextAppearanceControls>(sample.heading);
    choosePickerItem(text.font(), 2);
    EXPECT_EQ(component(sample.heading).fontFamily, "serif");
    // Item 0 clears the optional family instead of storing a name, so the component goes back to
    // inheriting.
    choosePickerItem(text.font(), 0);
    EXPECT_FALSE(component(sample.heading).fontFamily.has_value()) << "Site font removes the family";
    EXPECT_TRUE(text.useSiteSize()->isChecked());
    EXPECT_FALSE(text.size()->isEnabled());
    // Unticking the box is what unlocks the size slider; the label then reads the heading's
    // effective size, 40 px.
    text.useSiteSize()->click();
    EXPECT_TRUE(text.size()->isEnabled());
    EXPECT_EQ(text.sizeText()->text(), "Size: 40 px");
    EXPECT_FALSE(shown(text.minimumRows()));
    text.responsive()->click();
    EXPECT_TRUE(shown(text.minimumRows()));

    // The flag is set directly in the document, so the rows below stay hidden because of the
    // button's kind and not because the flag is off.
    change(sample.button, [](Component& c) { c.responsiveText = true; });
    auto& buttonText = partOf<TextAppearanceControls>(sample.button);
    EXPECT_FALSE(shown(buttonText.responsive()));
    EXPECT_FALSE(shown(buttonText.minimumRows()));
}

TEST_F(ComponentGroupTest, MinimumSizeCommitsOnReturnClampedAndShowsWithoutTrailingZeros)
{
    change(sample.heading, [](Component& c) { c.responsiveText = true; });
    InspectorNumberField* field = partOf<TextAppearanceControls>(sample.heading).minimumSize();
    EXPECT_EQ(field->text(), "16");
    // Values are held between 12 and 96: a typed 8 is stored as 12 and 120 as 96, while 20.5 and
    // 33.25 pass unchanged. The field must then show the stored value, not the typed one.
    const struct
    {
        const char* typed;
        double stored;
        const char* shown;
    } cases[] = {{"8", 12, "12"}, {"20.5", 20.5, "20.5"}, {"120", 96, "96"}, {"33.25", 33.25, "33.25"}};
    for (const auto& row : cases) {
        SCOPED_TRACE(row.typed);
        field->setFocus();
        // Typing replaces the selected text; without this the digits would be added to the value
        // left by the previous row.
        field->selectAll();
        // Read again for each row, since the previous row has already committed its own value.
        const std::optional<double> before = component(sample.heading).minimumTextSize;
        QTest::keyClicks(field, row.typed);
        EXPECT_EQ(component(sample.heading).minimumTextSize, before) << "nothing is written while typing";
        QTest::keyClick(field, Qt::Key_Return);
        EXPECT_EQ(component(sample.heading).minimumTextSize, row.stored);
        EXPECT_EQ(field->text(), row.shown);
    }
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, "50");
    // Moving the focus to another widget ends the edit without Return.
    group().deleteButton()->setFocus();
    EXPECT_EQ(component(sample.heading).minimumTextSize, 50.0) << "leaving the field commits too";
    // A locale change rewrites the text at once. 50 looks the same in both locales, so 33.25,
    // shown as 33,25, is needed to prove the decimal comma.
    field->setLocale(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(field->text(), "50") << "no trailing zeros";
    changeComponent(harness, sample.heading, [](Component& c) { c.minimumTextSize = 33.25; });
    EXPECT_EQ(field->text(), "33,25") << "follows a change of locale";
}

TEST_F(ComponentGroupTest, ContentTypingIsOneStepAndADecorativeImageKeepsItsDisabledText)
{
    InspectorMultilineEditor* editor = partOf<ContentControls>(sample.heading).editor();
    editor->setFocus();
    editor->moveCursor(QTextCursor::End);
    // Counted after the focus and cursor changes, so the difference covers the typing alone.
    const qsizetype steps = harness.undoSteps();
    QTest::keyClicks(editor, "ab");
    // Half a second passes on the harness's clock between b and c, and the typing still has to
    // merge into one undo step.
    harness.now += 0.5;
    QTest::keyClicks(editor, "c");
    EXPECT_TRUE(component(sample.heading).content.endsWith("abc"));
    EXPECT_EQ(harness.undoSteps(), steps + 1);
    EXPECT_EQ(harness.state().editingField(), ComponentEdits::contentKey(sample.heading));

    // The image gets a text first, so the test can tell a disabled field that keeps its words from
    // one that was emptied.
    change(sample.plainImage, [](Component& c) { c.content = "A tree"; });
    auto& decorative = partOf<DecorativeImageControls>(sample.plainImage);
    decorative.decorative()->click();
    const ContentControls& alternative = *group().shownBlock()->part<ContentControls>();
    EXPECT_FALSE(alternative.editor()->isEnabled());
    EXPECT_EQ(alternative.editor()->text(), "A tree");
    EXPECT_EQ(component(sample.plainImage).content, "A tree");

    // The box was ticked by the click above. Adding a link has to untick and lock it while the
    // image stays selected.
    change(sample.plainImage, [](Component& c) { c.link = "https://example.com"; });
    EXPECT_FALSE(decorative.decorative()->isChecked()) << "a linked image is never decorative";
    EXPECT_FALSE(decorative.decorative()->isEnabled());
    EXPECT_EQ(decorative.note()->text(), "Linked images need text describing their destination or purpose.");
}

TEST_F(ComponentGroupTest, APageHidesTheAddressWhichComesBackAsKept)
{
    change(sample.button, [](Component& c) { c.link = "https://kept.example"; });
    LinkControls& link = partOf<LinkControls>(sample.button);
    EXPECT_EQ(link.destination()->itemText(0), "Website or email link");
    EXPECT_EQ(link.destination()->itemText(1), "Home");
    // Item 1 is the first page. Choosing it sets targetPageID and hides the address rows but must
    // leave the link itself stored, otherwise item 0 could not bring the address back.
    choosePickerItem(link.destination(), 1);
    EXPECT_EQ(component(sample.button).targetPageID, sample.page);
    EXPECT_FALSE(shown(link.addressRows()));
    choosePickerItem(link.destination(), 0);
    EXPECT_FALSE(component(sample.button).targetPageID.has_value());
    EXPECT_TRUE(shown(link.addressRows()));
    EXPECT_EQ(link.address()->text(), "https://kept.example");
}

TEST_F(ComponentGroupTest, TheButtonsNoteShowsUntilTheAddressIsValidOrThePageExists)
{
    LinkControls& link = partOf<LinkControls>(sample.button);
    // Each row sets both the address and the page, so nothing carries over from the row before. A
    // page id counts only if the site has that page, which a freshly created id does not.
    const struct
    {
        const char* name;
        std::optional<QString> address;
        std::optional<QUuid> page;
        bool noteShown;
    } cases[] = {{"host without scheme", "example.com", std::nullopt, true},
                 {"with https://", "https://example.com", std::nullopt, false},
                 {"mailto", "mailto:me@example.com", std::nullopt, false},
                 {"existing page", std::nullopt, sample.page, false},
                 {"deleted page", std::nullopt, QUuid::createUuid(), true}};
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // The button remains selected throughout, so the note has to follow the document without a
        // new selection.
        change(sample.button, [&row](Component& c) {
            c.link = row.address;
            c.targetPageID = row.page;
        });
        EXPECT_EQ(shown(link.missingNote()), row.noteShown);
        EXPECT_TRUE(link.missingNote()->text().startsWith("Choose an existing page"));
    }
    // Relies on the deleted page being the last row, as its state is what the picker shows here.
    EXPECT_EQ(link.destination()->currentIndex(), -1) << "a deleted page matches no choice";
}

TEST_F(ComponentGroupTest, CropButtonsFollowTheFrameAndTheAdjustingImage)
{
    ImageControls& image = partOf<ImageControls>(sample.plainImage);
    EXPECT_FALSE(shown(image.cropRows()));
    choosePickerItem(image.frame(), 1);
    EXPECT_EQ(component(sample.plainImage).imageFrame, "square");
    EXPECT_TRUE(shown(image.cropRows()));
    // One button starts and ends the adjusting. Its label and the note follow the adjusting id in
    // the window's state, which must be empty again after the second click.
    image.adjustCrop()->click();
    EXPECT_EQ(image.adjustCrop()->text(), "Done Adjusting Crop");
    EXPECT_EQ(image.cropNote()->text(), "Drag the image on the canvas. Movement stops at the image edges.");
    image.adjustCrop()->click();
    EXPECT_EQ(image.adjustCrop()->text(), "Adjust Crop");
    EXPECT_FALSE(harness.state().adjustingCropID());
    EXPECT_FALSE(shown(image.captionRows())) << "a caption of spaces only";
    EXPECT_FALSE(shown(image.dimensions())) << "no picture, no pixel sizes";
}

TEST_F(ComponentGroupTest, ASliderDragIsOneStepAndALateWriteAfterDeletionChangesNothing)
{
    LayoutControls& layout = partOf<LayoutControls>(sample.divider);
    EXPECT_EQ(layout.thicknessText()->text(), "Thickness: 1 px");
    // Taken before the drag, whose three moves to 1, 2 and 4 may add a single undo step between
    // them. The final position 4 is stored as a thickness of 5.
    const qsizetype steps = harness.undoSteps();
    dragSlider(layout.thickness(), {1, 2, 4});
    EXPECT_EQ(component(sample.divider).lineThickness, 5.0);
    EXPECT_EQ(harness.undoSteps(), steps + 1);

    InspectorSlider* spacing = layout.spacing();
    // The slider is held down across the deletion, so its release arrives when the component it
    // was bound to is gone.
    spacing->setSliderDown(true);
    Website site = harness.site();
    site.pages[0].sections[0].components.removeIf(
        [this](const Component& c) { return c.id == sample.divider; });
    harness.document.edit(std::move(site));
    // Both snapshots come after the deletion, which is an edit with its own undo step. Whatever
    // differs afterwards can only come from the late slider move.
    const Website before = harness.site();
    const qsizetype afterDeletion = harness.undoSteps();
    spacing->setSliderPosition(100);
    spacing->setSliderDown(false);
    EXPECT_EQ(harness.site(), before);
    EXPECT_EQ(harness.undoSteps(), afterDeletion);
}

TEST_F(ComponentGroupTest, TheSelectedWordsBlockNeedsAWordSelectionInThisComponent)
{
    TextWordsControls& words = partOf<TextWordsControls>(sample.heading);
    EXPECT_FALSE(words.selectedWords()->isEnabled());
    harness.state().setSelectedTextID(sample.heading);
    // Naming the heading as the selected text is not enough: the range {0, 0} covers no
    // characters, while {0, 3} covers three and enables the block.
    harness.state().setSelectedTextRange({0, 0});
    EXPECT_FALSE(words.selectedWords()->isEnabled()) << "an empty range";
    harness.state().setSelectedTextRange({0, 3});
    EXPECT_TRUE(words.selectedWords()->isEnabled());
    EXPECT_FALSE(shown(words.mixedNote()));
    harness.state().setSelectionHasMixedStyle(true);
    EXPECT_TRUE(shown(words.mixedNote()));
    EXPECT_EQ(words.headingLevel()->itemText(0), "H1 — Main heading");
    EXPECT_EQ(words.headingLevel()->itemText(2), "H3 — Subheading");
    // Item 2 is the third level. Picking it writes the matching font size of 28 along with the
    // level, so one choice changes two fields.
    choosePickerItem(words.headingLevel(), 2);
    EXPECT_EQ(component(sample.heading).headingLevel, 3);
    EXPECT_EQ(component(sample.heading).fontSize, 28.0);
}

TEST_F(ComponentGroupTest, TextTypedOnTheCanvasReachesTheContentFieldOnceTheTypingPauses)
{
    harness.content->show();
    InspectorMultilineEditor& field = *partOf<ContentControls>(sample.heading).editor();
    // Built on the harness's own view, so the canvas and the inspector work on the same document
    // and selection.
    CanvasView canvas(*harness.view);
    canvas.resize(900, 500);
    canvas.show();
    canvas.activateWindow();
    // Focus and keys go to the active window; clicking and typing before activation could miss the
    // text.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&canvas));
    CanvasTextItem* text = canvas.cellOf(sample.heading)->textItem();
    // The centre of the text goes from item to scene to viewport coordinates, as the mouse event
    // is sent to the viewport.
    QTest::mouseClick(canvas.viewport(), Qt::LeftButton, {},
                      canvas.mapFromScene(text->mapToScene(text->boundingRect().center())));
    ASSERT_TRUE(text->hasFocus());
    const QString before = component(sample.heading).content;

    // The click leaves the cursor somewhere inside the text; Ctrl+End moves it behind the last
    // character so that the words are appended.
    QTest::keyClick(canvas.viewport(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(canvas.viewport(), QStringLiteral(" rolls"));

    const QString typed = component(sample.heading).content;
    EXPECT_EQ(typed, before + " rolls");
    // text() already gives the new content while the widget's visible text may lag behind. The
    // next check therefore polls toPlainText() until the field has caught up.
    EXPECT_EQ(field.text(), typed);
    QTRY_COMPARE(field.toPlainText(), typed);
    EXPECT_TRUE(text->hasFocus()) << "catching up leaves the canvas's text the keyboard";
}

TEST_F(ComponentGroupTest, TheCaptionGrowsFromTwoToSixLinesAndTypingInItIsOneStep)
{
    ImageControls& image = partOf<ImageControls>(sample.plainImage);
    CaptionEditor* caption = image.caption();
    // With no caption at all the editor still keeps its minimum of two lines, whose height is the
    // measure for the growth below.
    changeComponent(harness, sample.plainImage, [](Component& c) { c.caption.reset(); });
    EXPECT_EQ(caption->shownLines(), 2);
    const int twoLines = caption->height();
    changeComponent(harness, sample.plainImage, [](Component& c) { c.caption = "one\ntwo\nthree"; });
    EXPECT_EQ(caption->shownLines(), 3);
    EXPECT_GT(caption->height(), twoLines);
    // Ten line breaks make eleven lines counting the empty last one, well past the limit of six.
    changeComponent(harness, sample.plainImage,
                    [](Component& c) { c.caption = QString("line\n").repeated(10); });
    EXPECT_EQ(caption->shownLines(), 6);
    EXPECT_TRUE(shown(image.captionRows()));

    caption->setFocus();
    caption->moveCursor(QTextCursor::End);
    // The edits above added steps of their own, so counting starts here.
    const qsizetype steps = harness.undoSteps();
    QTest::keyClicks(caption, "ab");
    EXPECT_TRUE(component(sample.plainImage).caption->endsWith("ab"));
    EXPECT_EQ(harness.undoSteps(), steps + 1) << "the caption's undo key groups the typing";
}

} // namespace
} // namespace tovalen::test
