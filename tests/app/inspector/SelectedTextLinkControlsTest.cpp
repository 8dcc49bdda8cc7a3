/*
 * Checks how the link block moves values between the inspector, the editor state and the styled
 * runs of a text. Typing an address or choosing a page changes the editor state alone; a write to
 * the site follows from a button or check box, and then only with words selected. The tests
 * therefore compare three things: the state's selection values, the stored runs and the number of
 * recorded writes. The recorded calls are used up when read, so each count covers the time since
 * the previous read.
 */
#include "inspector/SelectedTextLinkControls.h"
#include "InspectorTestSupport.h"
#include "WidgetTestSupport.h"
#include "common/UuidText.h"
#include "inspector/InspectorPicker.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace tovalen::test {
namespace {

// The sample site's text block "Some words" with its first word selected on the
// canvas, and the link block of the inspector beside it.
class SelectedTextLinkControlsTest : public testing::Test
{
protected:
    // The range {0, 4} covers "Some", so the runs expected below start at 0 and have length 4.
    // Calls recorded during this setup are dropped so that writes() starts at zero.
    void SetUp() override
    {
        EditorState& state = harness.state();
        state.setPageID(sample.home);
        state.setSectionID(sample.homeFirstSection);
        state.setComponentID(sample.text);
        state.setSelectedTextID(sample.text);
        state.setSelectedTextRange(TextRange{0, 4});
        controls.resize(280, 400);
        controls.show();
        harness.takeCalls();
    }

    // Replaces the runs through the view, as an outside change to the site rather than an action
    // of the block. The harness's clock is moved on, and the write made here is removed from the
    // record so that a test doesn't count it.
    void setWords(std::optional<TextRuns> runs)
    {
        Website site = harness.site();
        site.pages[0].sections[0].components[1].textRuns = std::move(runs);
        harness.view->write(site);
        harness.now += 5;
        harness.takeCalls();
    }
    std::optional<TextRuns> words() const
    {
        return harness.site().pages[0].sections[0].components[1].textRuns;
    }
    bool shown(QWidget* widget) const { return widget->isVisibleTo(&controls); }
    // Reading the count also empties the record. Two calls in a row don't give the same answer,
    // and other recorded calls are lost with it.
    int writes() { return int(harness.takeCalls().count(QStringLiteral("write"))); }
    // Moves with the arrow keys, as a user does, one row per key: from row 0, row 2 takes two
    // presses of Down. The row must exist in the picker, since the loops end only when it is
    // reached.
    void chooseDestination(int row)
    {
        InspectorPicker* picker = controls.destinationPicker();
        picker->setFocus();
        while (picker->currentIndex() < row)
            QTest::keyClick(picker, Qt::Key_Down);
        while (picker->currentIndex() > row)
            QTest::keyClick(picker, Qt::Key_Up);
    }
    // On its box: a check box stretched to the column's width takes clicks on its box and title only.
    static void click(QCheckBox* box)
    {
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
    }
    // Clearing first makes the keys replace the old address rather than extend it.
    void typeAddress(const QString& address)
    {
        controls.addressField()->clear();
        QTest::keyClicks(controls.addressField(), address);
    }

    // The order is needed for construction: harness is built from sample.site, and controls is
    // built on harness.view.
    QtWarningGuard warnings;
    SampleEditorSite sample;
    EditorHarness harness{sample.site};
    SelectedTextLinkControls controls{*harness.view};
};

TEST_F(SelectedTextLinkControlsTest, OffersTheWebsiteOrEmailAndEveryPage)
{
    InspectorPicker* picker = controls.destinationPicker();
    // One fixed row plus the sample's three pages. Page n of the site is therefore row n + 1,
    // which is why renaming pages[2] shows up in row 3.
    ASSERT_EQ(picker->count(), 4);
    EXPECT_EQ(picker->itemText(0), "Website or email");
    EXPECT_EQ(picker->itemText(1), "Home");
    EXPECT_EQ(picker->itemText(3), "Contact");
    EXPECT_EQ(controls.addressField()->accessibleName(), "Selected text link address");
    EXPECT_FALSE(controls.addressField()->placeholderText().isEmpty());
    EXPECT_TRUE(shown(controls.addressField()));
    EXPECT_TRUE(shown(controls.newTabBox()));
    // The address is still empty, which is not a valid destination. Removing needs no destination,
    // so that button is enabled all the same.
    EXPECT_FALSE(controls.applyButton()->isEnabled());
    EXPECT_TRUE(controls.removeButton()->isEnabled());

    // A renamed or added page shows at once.
    Website site = harness.site();
    site.pages[2].title = QStringLiteral("Reach us");
    harness.view->write(site);
    EXPECT_EQ(picker->itemText(3), "Reach us");
}

TEST_F(SelectedTextLinkControlsTest, ChoosingAPageHidesTheAddressAndApplyStoresAllFourValues)
{
    typeAddress(QStringLiteral("kept text"));
    chooseDestination(2);
    EXPECT_EQ(harness.state().selectionLinkPage(), sample.about);
    EXPECT_EQ(writes(), 0) << "choosing only changes the shown value";
    EXPECT_FALSE(shown(controls.addressField()));
    EXPECT_FALSE(shown(controls.newTabBox()));
    EXPECT_FALSE(shown(controls.newTabNote()));
    ASSERT_TRUE(controls.applyButton()->isEnabled());

    const qsizetype steps = harness.undoSteps();
    QTest::mouseClick(controls.applyButton(), Qt::LeftButton);
    TextStyle linked;
    // The address typed earlier is stored beside the page, although its field is hidden and the
    // page is the chosen destination. The new-tab and underline values are written explicitly too,
    // even where nobody touched them.
    linked.link = QStringLiteral("kept text");
    linked.targetPageID = sample.about;
    linked.opensInNewTab = false;
    linked.underline = true;
    EXPECT_EQ(words(), (TextRuns{{0, 4, linked}}));
    // Text editing is ended before the site is written; the list comparison fixes that order as
    // well as the single write.
    EXPECT_EQ(harness.takeCalls(), QStringList({"endEditing", "write"}));
    EXPECT_EQ(harness.undoSteps(), steps + 1);

    // Once the page is gone the destination is no longer valid.
    Website site = harness.site();
    site.pages.removeAt(1);
    harness.view->write(site);
    EXPECT_FALSE(controls.applyButton()->isEnabled());
}

TEST_F(SelectedTextLinkControlsTest, TheNewTabBoxWritesOnlyForAValidAddress)
{
    // Without a scheme the address is not accepted, yet it is still kept in the state. The box can
    // then be ticked, but the tick stays in the state and the words remain without runs.
    typeAddress(QStringLiteral("example.com"));
    EXPECT_EQ(harness.state().selectionLink(), "example.com");
    EXPECT_FALSE(controls.applyButton()->isEnabled());
    click(controls.newTabBox());
    EXPECT_TRUE(harness.state().selectionNewTab());
    EXPECT_EQ(writes(), 0);
    EXPECT_EQ(words(), std::nullopt);

    typeAddress(QStringLiteral("https://example.com"));
    EXPECT_TRUE(controls.applyButton()->isEnabled());
    EXPECT_EQ(writes(), 0) << "typing an address writes nothing";
    // The box is already ticked from before, so the first click writes false and the second writes
    // true. Two writes are counted, and the final run has the new-tab value true.
    click(controls.newTabBox());
    click(controls.newTabBox());
    // Underline is left unset here: the box stores the address and the new-tab value, whereas
    // Apply also stores an underline.
    TextStyle linked;
    linked.link = QStringLiteral("https://example.com");
    linked.opensInNewTab = true;
    EXPECT_EQ(words(), (TextRuns{{0, 4, linked}}));
    EXPECT_EQ(writes(), 2) << "each click is a write of its own";
}

TEST_F(SelectedTextLinkControlsTest, UnderlineAndRemoveLinkKeepEachOthersValues)
{
    // Words without a link may be kept from underlining.
    click(controls.underlineBox());
    TextStyle notUnderlined;
    notUnderlined.underline = false;
    EXPECT_EQ(words(), (TextRuns{{0, 4, notUnderlined}}));

    TextStyle linked;
    linked.link = QStringLiteral("https://example.com");
    linked.targetPageID = sample.about;
    linked.opensInNewTab = true;
    linked.underline = true;
    setWords(TextRuns{{0, 4, linked}});
    // Selecting half of the linked run makes the removal split it: characters 0 and 1 keep just
    // the underline, while 2 and 3 keep every link value.
    harness.state().setSelectedTextRange(TextRange{0, 2});
    // The block shows the words' values once they are loaded.
    harness.view->siteDidChange();
    QTest::mouseClick(controls.removeButton(), Qt::LeftButton);
    TextStyle underlinedOnly;
    underlinedOnly.underline = true;
    EXPECT_EQ(words(), (TextRuns{{0, 2, underlinedOnly}, {2, 2, linked}}));
    // The values are read again from the words under the selection.
    EXPECT_EQ(harness.state().selectionLinkPage(), std::nullopt);
    EXPECT_EQ(controls.destinationPicker()->currentIndex(), 0);
    EXPECT_TRUE(controls.underlineBox()->isChecked());
}

TEST_F(SelectedTextLinkControlsTest, ShowsTheValuesOfTheFirstSelectedWords)
{
    TextStyle linked;
    linked.link = QStringLiteral("mailto:someone@example.com");
    linked.opensInNewTab = true;
    linked.underline = false;
    setWords(TextRuns{{0, 4, linked}});
    EXPECT_EQ(controls.addressField()->text(), "mailto:someone@example.com");
    EXPECT_TRUE(controls.newTabBox()->isChecked());
    EXPECT_FALSE(controls.underlineBox()->isChecked());
    EXPECT_TRUE(controls.applyButton()->isEnabled());
}

TEST_F(SelectedTextLinkControlsTest, WithoutASelectionOnlyTheShownValuesChange)
{
    // A range of length 0 is a caret. The address typed next is valid, so the missing selection is
    // the only thing that keeps the clicks from writing.
    harness.state().setSelectedTextRange(TextRange{2, 0});
    typeAddress(QStringLiteral("https://example.com"));
    click(controls.newTabBox());
    click(controls.underlineBox());
    QTest::mouseClick(controls.applyButton(), Qt::LeftButton);
    QTest::mouseClick(controls.removeButton(), Qt::LeftButton);
    EXPECT_EQ(writes(), 0);
    EXPECT_EQ(words(), std::nullopt);
    // Both boxes still changed the state, from their starting values of off for the new tab and on
    // for the underline.
    EXPECT_TRUE(harness.state().selectionNewTab());
    EXPECT_FALSE(harness.state().selectionUnderline());
}

} // namespace
} // namespace tovalen::test
