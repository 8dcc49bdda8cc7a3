/*
 * Drives an InspectorPanel inside an editor window harness with clicks and keys, then reads the
 * cards, the group flags, the editor state and the site. The first fixture covers which groups
 * show for a selection, how folding follows the shared flags, and how a colour well picks its
 * target. The second builds on it for the colour editor, where a draft typed in the hex field goes
 * to the current target or into the saved colours. More panels built on the same document and
 * flags act as further windows.
 */
#include "inspector/InspectorPanel.h"
#include "InspectorTestSupport.h"
#include "WidgetTestSupport.h"
#include "editor/TextFormattingTarget.h"
#include "inspector/ColorWell.h"
#include "inspector/InlineColorEditor.h"
#include "inspector/InspectorCard.h"
#include "inspector/InspectorCardHeader.h"
#include "window/InspectorColumn.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>

namespace tovalen::test {
namespace {

using Flag = InspectorGroupFlags::Flag;

// Lists the titles in the order of groupCards, so comparing the result checks the order of the
// groups as well as their presence. isVisibleTo leaves out of account whether the panel itself is
// on screen.
QStringList shownGroupTitles(const InspectorPanel& panel)
{
    QStringList titles;
    for (const InspectorCard* card : panel.groupCards()) {
        if (card->isVisibleTo(&panel))
            titles.append(card->title());
    }
    return titles;
}

// Searches all descendants for an exact text and returns the first match, or nullptr. Several
// callers use the result unchecked, so renaming a button or checkbox breaks them here.
template <typename Widget> Widget* childWithText(const QWidget& parent, const QString& text)
{
    for (Widget* widget : parent.findChildren<Widget*>()) {
        if (widget->text() == text)
            return widget;
    }
    return nullptr;
}

class InspectorPanelTest : public testing::Test
{
protected:
    // Destroys the harness before the fixture's destructor runs; panel() must not be used after
    // this.
    void TearDown() override { harness.reset(); }

    // The column hands out its inspector as a more general type. The cast is unchecked and relies
    // on the harness having put an InspectorPanel there.
    InspectorPanel& panel() const
    {
        return *static_cast<InspectorPanel*>(harness->content->inspector()->inspector());
    }

    // Declaration order matters: the settings come before the harness that builds the flags, and
    // the sample before the harness that takes its site.
    ClearedInspectorSettings settings;
    QtWarningGuard warnings;
    SampleEditorSite sample;
    std::unique_ptr<EditorWindowHarness> harness = std::make_unique<EditorWindowHarness>(sample.site);
};

// Titles expected whatever is selected, in panel order. Navigation at index 2 is the card that the
// folding tests fetch with groupCards().at(2).
const QStringList siteWideGroups = {
    "Page",       "Site icon", "Navigation", "Shared header and footer", "Site typography and spacing",
    "Site layout"};

// One selection and what the panel must show for it. A null section or an empty component means
// that nothing is selected at that level.
struct ShownCase
{
    const char* name;
    bool page;
    QUuid SampleEditorSite::*section;
    std::optional<ComponentKind> component;
    // Titles expected after the site-wide ones, in order.
    QStringList extraGroups;
    bool componentHint;
};

TEST_F(InspectorPanelTest, ShowsTheGroupsTheSelectionCallsFor)
{
    const ShownCase cases[] = {
        {"no page", false, nullptr, std::nullopt, {}, false},
        {"page only", true, nullptr, std::nullopt, {}, false},
        {"section", true, &SampleEditorSite::homeFirstSection, std::nullopt, {"Section layout"}, true},
        {"heading",
         true,
         &SampleEditorSite::homeFirstSection,
         ComponentKind::Heading,
         {"Section layout", "Heading"},
         false},
        {"spacer",
         true,
         &SampleEditorSite::homeFirstSection,
         ComponentKind::Spacer,
         {"Section layout", "Spacer"},
         false},
    };
    EditorState& state = harness->state();
    for (const ShownCase& c : cases) {
        SCOPED_TRACE(c.name);
        state.setPageID(c.page ? std::optional(sample.home) : std::nullopt);
        state.setSectionID(c.section ? std::optional(sample.*c.section) : std::nullopt);
        // Clears the component left by the case before, so the site is not rewritten while the old
        // one is selected.
        state.setComponentID(std::nullopt);
        if (c.component) {
            Website site = harness->site();
            // Changes the kind of the first component but keeps its id, so sample.heading selects
            // it both as a heading and as a spacer.
            site.pages[0].sections[0].components[0].kind = *c.component;
            harness->view->write(site);
            state.setComponentID(sample.heading);
        }
        // For the heading case this is the six site-wide titles followed by "Section layout" and
        // "Heading", eight in all.
        EXPECT_EQ(shownGroupTitles(panel()), siteWideGroups + c.extraGroups);
        EXPECT_EQ(panel().componentHint()->isVisibleTo(&panel()), c.componentHint);
        EXPECT_EQ(panel().componentHint()->text(), "Select a component to edit its content and style.");
        EXPECT_EQ(panel().caption()->text(), "Click a color setting below to choose what to edit.");
        EXPECT_TRUE(panel().colorsCard()->isVisibleTo(&panel()));
    }
    EXPECT_EQ(panel().height(), harness->content->inspector()->height()) << "the panel fills the column";
    for (const char* row : {"Keep Inspector Groups Open", "Collapse All Groups"})
        EXPECT_TRUE(childWithText<QAbstractButton>(panel(), row)) << row;
    EXPECT_TRUE(childWithText<QLabel>(panel(), "Group choices are remembered across restarts."));
}

TEST_F(InspectorPanelTest, HeaderClicksFollowTheFlagsAndKeepOpenMasksThem)
{
    InspectorCard* navigation = panel().groupCards().at(2);
    ASSERT_EQ(navigation->title(), "Navigation");
    ASSERT_TRUE(navigation->isExpanded());
    InspectorCardHeader* header = navigation->header();
    // The empty part of the row, far right of the title.
    QTest::mouseClick(header, Qt::LeftButton, {}, QPoint(header->width() - 15, header->height() / 2));
    EXPECT_FALSE(navigation->isExpanded());
    EXPECT_FALSE(harness->groups.value(Flag::NavigationInspectorExpanded));
    EXPECT_EQ(header->accessibleDescription(), "Collapsed");

    auto* keepOpen = childWithText<QCheckBox>(panel(), "Keep Inspector Groups Open");
    // A checkbox reacts to clicks on its indicator and label, not on the empty rest of its width,
    // so the click lands 8 pixels from the left edge.
    QTest::mouseClick(keepOpen, Qt::LeftButton, {}, QPoint(8, keepOpen->height() / 2));
    EXPECT_TRUE(navigation->isExpanded());
    QTest::mouseClick(header, Qt::LeftButton, {}, QPoint(header->width() - 15, header->height() / 2));
    EXPECT_TRUE(navigation->isExpanded()) << "inert while kept open";
    // The click on the masked header stored nothing, which is why the card folds again as soon as
    // keep-open is turned off.
    EXPECT_FALSE(harness->groups.value(Flag::NavigationInspectorExpanded));

    QTest::mouseClick(keepOpen, Qt::LeftButton, {}, QPoint(8, keepOpen->height() / 2));
    EXPECT_FALSE(navigation->isExpanded());
    // Space on the focused header toggles it.
    header->setFocus();
    QTest::keyClick(header, Qt::Key_Space);
    EXPECT_TRUE(navigation->isExpanded());
    EXPECT_EQ(header->accessibleDescription(), "Expanded");
}

TEST_F(InspectorPanelTest, CollapseAllClosesEveryGroupInEveryWindow)
{
    // A second window in miniature: its own view and panel over the same document, flags and
    // dialogs.
    EditorView second(EditorSiteBinding::of(harness->document), harness->groups, harness->dialogs);
    InspectorPanel secondPanel(second);
    // With keep-open on, folding the groups alone would not show, so the button has to turn this
    // flag off too.
    harness->groups.setValue(Flag::KeepInspectorGroupsOpen, true);
    harness->takeCalls();

    childWithText<QPushButton>(panel(), "Collapse All Groups")->click();

    // Drained just before the click, the log holds a single endEditing: collapsing writes nothing
    // to the site.
    EXPECT_EQ(harness->takeCalls(), QStringList{"endEditing"});
    for (const InspectorPanel* shown : {&panel(), &secondPanel}) {
        for (const InspectorCard* card : shown->groupCards())
            EXPECT_FALSE(card->isExpanded()) << card->title().toStdString();
    }
    EXPECT_FALSE(childWithText<QCheckBox>(secondPanel, "Keep Inspector Groups Open")->isChecked());
}

TEST_F(InspectorPanelTest, AGroupFoldedInAnotherWindowFoldsHereAndStaysFoldedForTheNextWindow)
{
    // Read once by this window's panel before the other window writes.
    InspectorCard* navigation = panel().groupCards().at(2);
    ASSERT_EQ(navigation->title(), "Navigation");
    ASSERT_TRUE(navigation->isExpanded());
    EditorView second(EditorSiteBinding::of(harness->document), harness->groups, harness->dialogs);
    InspectorPanel secondPanel(second);
    InspectorCardHeader* header = secondPanel.groupCards().at(2)->header();
    // This panel sits in no column, so it needs a size of its own before the header is wide enough
    // for a click near its right end.
    secondPanel.resize(320, 800);

    QTest::mouseClick(header, Qt::LeftButton, {}, QPoint(header->width() - 15, header->height() / 2));

    EXPECT_FALSE(navigation->isExpanded()) << "the first window follows the second";
    EditorView third(EditorSiteBinding::of(harness->document), harness->groups, harness->dialogs);
    InspectorPanel thirdPanel(third);
    // The third panel was built after the click, so it must read the flag when it is made and not
    // just follow later changes.
    EXPECT_FALSE(thirdPanel.groupCards().at(2)->isExpanded());
    // A new flags object shares nothing with the harness, so the false it returns comes from the
    // stored settings.
    EXPECT_FALSE(InspectorGroupFlags().value(Flag::NavigationInspectorExpanded)) << "stored for the next launch";
}

TEST_F(InspectorPanelTest, AClickInTheInspectorEndsCanvasTextEditingAndStillReachesTheControl)
{
    struct FocusedCanvasText : TextFormattingTarget
    {
        void formatSelectionNow(Flag) override {}
    } focused;
    // The canvas holds the address of a local, so the pointer has to be cleared again before the
    // test returns.
    harness->canvas().target = &focused;
    harness->takeCalls();
    auto* keepOpen = childWithText<QCheckBox>(panel(), "Keep Inspector Groups Open");
    QTest::mouseClick(keepOpen, Qt::LeftButton, {}, QPoint(8, keepOpen->height() / 2));
    EXPECT_EQ(harness->canvas().resignations, 1);
    EXPECT_TRUE(harness->takeCalls().contains("endEditing"));
    // The click that ended text editing was not used up by that; it still toggled the checkbox.
    EXPECT_TRUE(keepOpen->isChecked());

    // With an inspector field focused there is no canvas text editor to end.
    harness->canvas().target = nullptr;
    QTest::mouseClick(keepOpen, Qt::LeftButton, {}, QPoint(8, keepOpen->height() / 2));
    // The count is a running total, so staying at 1 means the second click asked for no
    // resignation.
    EXPECT_EQ(harness->canvas().resignations, 1);
    EXPECT_FALSE(harness->takeCalls().contains("endEditing"));
    EXPECT_FALSE(keepOpen->isChecked());
}

TEST_F(InspectorPanelTest, AColourWellChoosesItsTargetAndWritesNothing)
{
    // The well stands outside the panel and shares just the editor state with it, so the caption
    // check below shows that the choice travels through that state.
    ColorWell well(harness->state(), EditorColorTarget::SiteBackground, QStringLiteral("Site background"));
    well.setColor(QStringLiteral("#FFFFFF"));
    well.resize(240, 32);
    well.setPalette(QPalette(QColor("#EEEEEE")));
    harness->takeCalls();
    const Website before = harness->site();

    QTest::mouseClick(&well, Qt::LeftButton);

    EXPECT_EQ(harness->site(), before);
    EXPECT_TRUE(harness->takeCalls().isEmpty()) << "no write, no closed undo group";
    EXPECT_EQ(panel().caption()->text(), "Editing: Site background");
    EXPECT_EQ(well.toolTip(), "Edit site background using Site Colors above");
    // Renders the well to an image and reads the middle of its top edge, at x 120 for a width of
    // 240, clear of the corners.
    const QImage picture = well.grab().toImage();
    EXPECT_EQ(picture.pixelColor(well.width() / 2, 0), well.palette().color(QPalette::Highlight))
        << "the accent outline";
}

// ---- The Site Colors card ----

class SiteColorsCardTest : public InspectorPanelTest
{
protected:
    InlineColorEditor& card() const { return *panel().colorsCard(); }
    // Replaces the text by key events, as a user would. The draft reaches the site only when it is
    // applied or saved.
    void typeDraft(const QString& text)
    {
        card().hexField()->clear();
        QTest::keyClicks(card().hexField(), text);
    }
    // Reads the document and not the field, so a draft that was merely typed does not count as
    // applied.
    QString siteBackground() const { return harness->site().styles().background(); }
};

TEST_F(SiteColorsCardTest, ReturnAppliesAValidColourAndTheFieldShowsItNormalised)
{
    // The target is set before typing because a new target starts the draft over.
    harness->state().setColorTarget(EditorColorTarget::SiteBackground);
    typeDraft(QStringLiteral("2563eb"));
    QTest::keyClick(card().hexField(), Qt::Key_Return);
    // The missing sign is added and the letters are raised: 2563eb is stored as #2563EB.
    EXPECT_EQ(siteBackground(), "#2563EB");
    EXPECT_EQ(card().hexField()->text(), "#2563EB");
    EXPECT_FALSE(card().message()->isVisibleTo(&card()));
}

TEST_F(SiteColorsCardTest, AnInvalidColourShowsTheMessageUntilTheNextKeystroke)
{
    harness->state().setColorTarget(EditorColorTarget::SiteBackground);
    // Three ways to be wrong: too few digits, a letter beyond F in a text of the right length, and
    // a doubled sign before six valid digits.
    for (const QString& draft :
         {QStringLiteral("#FFF"), QStringLiteral("#12345G"), QStringLiteral("##2563EB")}) {
        SCOPED_TRACE(draft.toStdString());
        typeDraft(draft);
        card().applyButton()->click();
        EXPECT_EQ(siteBackground(), "#FFFFFF");
        EXPECT_TRUE(card().message()->isVisibleTo(&card()));
        EXPECT_EQ(card().message()->text(), "Use six hex digits, for example #2563EB.");
        EXPECT_EQ(card().hexField()->text(), draft) << "the field keeps what was typed";
        // One more key hides the message even though the draft stays invalid: #FFF becomes #FFF0.
        QTest::keyClick(card().hexField(), Qt::Key_0);
        EXPECT_FALSE(card().message()->isVisibleTo(&card()));
    }
}

TEST_F(SiteColorsCardTest, WithoutATargetNothingAppliesButSavingStillWorks)
{
    EXPECT_EQ(card().hexField()->text(), "#243042");
    EXPECT_FALSE(card().applyButton()->isEnabled());
    EXPECT_FALSE(card().swatches()->isEnabled());
    // A valid draft in lower case: Return leaves it alone without a target, and saving stores it
    // in upper case.
    typeDraft(QStringLiteral("#abcdef"));
    QTest::keyClick(card().hexField(), Qt::Key_Return);
    EXPECT_FALSE(card().message()->isVisibleTo(&card())) << "Return does nothing, not even checking";
    const qsizetype steps = harness->undoSteps();

    card().saveButton()->click();
    EXPECT_EQ(harness->site().savedColors, QStringList{"#ABCDEF"});
    EXPECT_EQ(harness->undoSteps(), steps + 1);
    // Saving the same colour again must not add a second entry.
    card().saveButton()->click();
    EXPECT_EQ(harness->site().savedColors, QStringList{"#ABCDEF"}) << "already available";
    // The saved colour takes the first place among the swatches.
    EXPECT_EQ(card().swatches()->model()->index(0, 0).data(Qt::ToolTipRole), "#ABCDEF");
}

TEST_F(SiteColorsCardTest, TheCurrentColoursSwatchIsMarkedAndASwatchClickApplies)
{
    harness->state().setColorTarget(EditorColorTarget::SiteBackground);
    QAbstractItemModel* model = card().swatches()->model();
    ASSERT_EQ(model->rowCount(), 12);
    // Twelve swatches make two rows of six, 34 pixels each. A thirteenth adds a row, which gives
    // the 102 checked at the end.
    EXPECT_EQ(card().swatches()->height(), 68);
    // The site background starts as #FFFFFF, the colour of the first swatch, so that one is marked
    // and the fifth is not.
    EXPECT_EQ(model->index(0, 0).data(Qt::AccessibleDescriptionRole), "Selected");
    EXPECT_EQ(model->index(0, 0).data(Qt::AccessibleTextRole), "Site Colors, #FFFFFF");
    EXPECT_EQ(model->index(4, 0).data(Qt::AccessibleDescriptionRole), "");

    QListView* grid = card().swatches();
    EXPECT_EQ(grid->visualRect(model->index(5, 0)).top(), grid->visualRect(model->index(0, 0)).top())
        << "six swatches a row";
    EXPECT_GT(grid->visualRect(model->index(6, 0)).top(), grid->visualRect(model->index(5, 0)).top());
    // With six to a row, a swatch that fills its share is wider than a seventh of the viewport; in
    // one 280 wide that means more than 40.
    EXPECT_GT(grid->visualRect(model->index(0, 0)).width(), grid->viewport()->width() / 7);

    // The index is used again after the click, so the test relies on the rows keeping their places
    // when a colour is applied.
    const QModelIndex blue = model->index(4, 0);
    // Item views take mouse events on their viewport, and visualRect answers in the viewport's
    // coordinates.
    QTest::mouseClick(card().swatches()->viewport(), Qt::LeftButton, {},
                      card().swatches()->visualRect(blue).center());
    EXPECT_EQ(siteBackground(), "#2563EB");
    EXPECT_EQ(card().hexField()->text(), "#2563EB");
    EXPECT_EQ(blue.data(Qt::AccessibleDescriptionRole), "Selected");

    Website site = harness->site();
    site.savedColors = {"#123456"};
    harness->view->write(site);
    EXPECT_EQ(card().swatches()->height(), 102) << "thirteen colours take a third row";
}

TEST_F(SiteColorsCardTest, ANewTargetStartsTheDraftOver)
{
    harness->state().setColorTarget(EditorColorTarget::SiteBackground);
    // Leaves a rejected draft and its message behind, so the change of target has both to clear.
    typeDraft(QStringLiteral("#FFF"));
    card().applyButton()->click();
    ASSERT_TRUE(card().message()->isVisibleTo(&card()));
    harness->state().setColorTarget(EditorColorTarget::HeaderText);
    EXPECT_EQ(card().hexField()->text(), "#243042");
    EXPECT_FALSE(card().message()->isVisibleTo(&card()));
    EXPECT_EQ(panel().caption()->text(), "Editing: Header text");
}

} // namespace
} // namespace tovalen::test
