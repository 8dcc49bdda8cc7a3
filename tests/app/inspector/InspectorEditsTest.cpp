/*
 * Runs InspectorEdits against an editor view in a test harness and checks both what it stores and
 * how it talks to the view. The harness logs calls such as endEditing, write and key changes as
 * strings; takeCalls hands the log over and empties it, so a test drains it first when only later
 * calls count. A clock moved by hand through harness.now stands in for typing speed where undo
 * steps are counted.
 */
#include "inspector/InspectorEdits.h"
#include "InspectorTestSupport.h"

#include <gtest/gtest.h>

namespace tovalen::test {
namespace {

using Flag = InspectorGroupFlags::Flag;

class GroupExpansion : public testing::Test
{
protected:
    // Members are built in declaration order, so this one is in place before the harness and its
    // group flags come up.
    ClearedInspectorSettings settings;
    EditorHarness harness;
    InspectorEdits edits{*harness.view};
    InspectorGroupFlags& flags = harness.groups;
};

TEST_F(GroupExpansion, KeepOpenMasksTheFlagsWithoutWritingThem)
{
    edits.setGroupExpanded(Flag::NavigationInspectorExpanded, false);
    ASSERT_FALSE(edits.isGroupExpanded(Flag::NavigationInspectorExpanded));

    // The flag stored as false above now reads as expanded: keep-open overrides the answer and
    // leaves the stored value alone.
    flags.setValue(Flag::KeepInspectorGroupsOpen, true);
    EXPECT_TRUE(edits.isGroupExpanded(Flag::NavigationInspectorExpanded));
    // Had this write got through, the page group would read as collapsed once keep-open is off
    // again; the last check rules that out.
    edits.setGroupExpanded(Flag::PageInspectorExpanded, false);
    EXPECT_TRUE(edits.isGroupExpanded(Flag::PageInspectorExpanded));
    EXPECT_TRUE(flags.value(Flag::PageInspectorExpanded)) << "a click while kept open is dropped";

    flags.setValue(Flag::KeepInspectorGroupsOpen, false);
    EXPECT_FALSE(edits.isGroupExpanded(Flag::NavigationInspectorExpanded));
    EXPECT_TRUE(edits.isGroupExpanded(Flag::PageInspectorExpanded));
}

TEST_F(GroupExpansion, CollapseAllClosesTheUndoGroupThenTurnsEveryFlagOffKeepOpenFirst)
{
    flags.setValue(Flag::KeepInspectorGroupsOpen, true);
    harness.takeCalls();
    // Flag changes go into the same log as the view's calls, so one list shows their order
    // relative to endEditing.
    QObject::connect(&flags, &InspectorGroupFlags::changed, [this](Flag flag, bool value) {
        harness.calls.append(InspectorGroupFlags::settingsKey(flag) + (value ? "=on" : "=off"));
    });

    edits.collapseAllGroups();

    const QString prefix = QStringLiteral("Tovalen.inspector.");
    const QStringList expected = {
        "endEditing",
        prefix + "keepInspectorGroupsOpen=off",
        prefix + "pageInspectorExpanded=off",
        prefix + "siteInspectorExpanded=off",
        prefix + "designInspectorExpanded=off",
        prefix + "sharedInspectorExpanded=off",
        prefix + "iconInspectorExpanded=off",
        prefix + "navigationInspectorExpanded=off",
        prefix + "sectionInspectorExpanded=off",
        prefix + "componentInspectorExpanded=off",
    };
    EXPECT_EQ(harness.takeCalls(), expected);
    // A fresh QSettings with true as the default: a key that was never stored would read true, so
    // false proves the write.
    EXPECT_FALSE(QSettings().value(prefix + "componentInspectorExpanded", true).toBool());
}

class PageEdits : public testing::Test
{
protected:
    SampleEditorSite sample;
    EditorHarness harness{sample.site};
    InspectorEdits edits{*harness.view};

    const Page& page(int index) const { return harness.site().pages.at(index); }
};

TEST_F(PageEdits, OptionalTextsStoreEmptyAsNoneAndEverythingElseAsTyped)
{
    // Pairs a setter with the page member it must fill, so that one loop covers all three fields.
    struct Field
    {
        void (InspectorEdits::*write)(const QUuid&, const QString&);
        std::optional<QString> Page::*stored;
    };
    const Field fields[] = {{&InspectorEdits::setPageAddress, &Page::exportName},
                            {&InspectorEdits::setBrowserTitle, &Page::browserTitle},
                            {&InspectorEdits::setPageDescription, &Page::pageDescription}};
    for (const Field& field : fields) {
        (edits.*field.write)(sample.about, QStringLiteral(" About Us "));
        // Surrounding spaces survive, and a text of spaces alone still counts as a text; the empty
        // string is what becomes nullopt.
        EXPECT_EQ(page(1).*field.stored, QStringLiteral(" About Us "));
        (edits.*field.write)(sample.about, QStringLiteral("   "));
        EXPECT_EQ(page(1).*field.stored, QStringLiteral("   "));
        (edits.*field.write)(sample.about, QString());
        EXPECT_EQ(page(1).*field.stored, std::nullopt);
    }
}

TEST_F(PageEdits, EachWriteCarriesTheFieldsKeyAndClearsItAfter)
{
    const QString id = sample.about.toString(QUuid::WithoutBraces).toUpper();
    edits.setPageTitle(sample.about, QStringLiteral("A"));
    edits.setPageAddress(sample.about, QStringLiteral("b"));
    edits.setBrowserTitle(sample.about, QStringLiteral("c"));
    edits.setPageDescription(sample.about, QStringLiteral("d"));
    // Each write sits between setting its own key and clearing it, so a later write cannot inherit
    // the key of this field.
    const QStringList expected = {
        "key:page-" + id,          "write", "key:none", "key:address-" + id,     "write", "key:none",
        "key:browser-title-" + id, "write", "key:none", "key:description-" + id, "write", "key:none"};
    EXPECT_EQ(harness.takeCalls(), expected);
}

TEST_F(PageEdits, KeystrokesInOneFieldMakeOneStepAndAnotherFieldASecond)
{
    const qsizetype steps = harness.undoSteps();
    for (const QString& title : {QStringLiteral("A"), QStringLiteral("Ab"), QStringLiteral("Abo")}) {
        edits.setPageTitle(sample.about, title);
        // Three titles 0.2 apart share one key and end up as a single undo step.
        harness.now += 0.2;
    }
    EXPECT_EQ(harness.undoSteps(), steps + 1);
    harness.view->endEditing(); // the focus moves on
    edits.setBrowserTitle(sample.about, QStringLiteral("T"));
    harness.now += 0.2;
    edits.setBrowserTitle(sample.about, QStringLiteral("Ti"));
    EXPECT_EQ(harness.undoSteps(), steps + 2);
    EXPECT_EQ(page(1).title, QStringLiteral("Abo"));
}

TEST_F(PageEdits, AWriteForARemovedPageWritesNothing)
{
    Website site = harness.site();
    // Takes the page out of a copy and keeps its id, which then names nothing in the edited
    // document.
    const QUuid removed = site.pages.takeAt(1).id;
    harness.document.edit(site);
    const Website before = harness.site();
    harness.takeCalls();

    edits.setPageTitle(removed, QStringLiteral("Lost"));
    edits.setShowInNavigation(removed, false);
    EXPECT_EQ(harness.site(), before);
    // Looks for a write alone, since other calls such as endEditing may still be logged.
    EXPECT_FALSE(harness.takeCalls().contains(QStringLiteral("write")));
}

TEST_F(PageEdits, ShowInNavigationEndsEditingAndStoresAPresentValue)
{
    ASSERT_FALSE(page(0).showInNavigation);
    edits.setShowInNavigation(sample.home, false);
    edits.setShowInNavigation(sample.home, true);
    EXPECT_EQ(page(0).showInNavigation, true);
    // The whole log is compared: editing ends before each write, and no key is set as it is for
    // the text fields.
    EXPECT_EQ(harness.takeCalls(), QStringList({"endEditing", "write", "endEditing", "write"}));
}

TEST_F(PageEdits, SavingAColourAppendsItWithoutClosingTheUndoGroup)
{
    edits.saveColor(QStringLiteral("#123456"));
    EXPECT_EQ(harness.site().savedColors, QStringList{"#123456"});
    EXPECT_EQ(harness.takeCalls(), QStringList{"write"});
}

} // namespace
} // namespace tovalen::test
