/*
 * Drives the name sheet inside a whole editor window. A test sets the naming action in the
 * editor's state, fetches the sheet that opened from the sheet host, and sends keys or clicks to
 * its widgets. The outcome is read from the state, the website and the calls the harness recorded.
 * Saving and cancelling both clear the naming action, so a test that sets it again has to fetch
 * the sheet anew.
 */
#include "WidgetTestSupport.h"

#include "sheets/EditorSheetHost.h"
#include "sheets/NameEntrySheet.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace tovalen {
namespace {

using test::EditorWindowHarness;

// Gives null unless exactly one sheet is open and it is a name sheet, so an additional dialog
// fails the caller's assertion too.
NameEntrySheet* openNameSheet(EditorWindowHarness& harness)
{
    const QList<QDialog*> open = harness.content->sheets()->openSheets();
    return open.size() == 1 ? qobject_cast<NameEntrySheet*>(open.first()) : nullptr;
}

TEST(NameEntrySheetTest, AddPageSavesTheTrimmedNameAsTheLastPageAndSelectsIt)
{
    const test::QtWarningGuard warnings;
    EditorWindowHarness harness;
    harness.state().setNaming(EditorNameAction::Page);
    // A QPointer, because the closed sheet is deleted later through the event loop and the last
    // check waits for the pointer to turn null.
    QPointer<NameEntrySheet> sheet = openNameSheet(harness);
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->windowTitle(), "Add Page");
    EXPECT_EQ(sheet->actionButton()->text(), "Add Page");
    EXPECT_EQ(sheet->field()->text(), "");
    EXPECT_EQ(sheet->field()->placeholderText(), "Name");
    EXPECT_EQ(sheet->field()->accessibleName(), "Name") << "a placeholder is no name for a screen reader";
    EXPECT_FALSE(sheet->actionButton()->isEnabled());
    ASSERT_TRUE(QTest::qWaitFor([&sheet] { return sheet->field()->hasFocus(); }, 2000));

    QTest::keyClicks(sheet->field(), "  Blog \t");
    EXPECT_TRUE(sheet->actionButton()->isEnabled());
    // Counted before Return is pressed, so the test does not depend on how many pages the
    // harness's website starts with.
    const int pagesBefore = int(harness.site().pages.size());
    QTest::keyClick(sheet->field(), Qt::Key_Return);
    ASSERT_EQ(harness.site().pages.size(), pagesBefore + 1);
    const Page& added = harness.site().pages.last();
    EXPECT_EQ(added.title, "Blog");
    EXPECT_TRUE(added.sections.isEmpty());
    EXPECT_EQ(harness.state().pageID(), added.id);
    EXPECT_FALSE(harness.state().naming());
    EXPECT_TRUE(QTest::qWaitFor([&sheet] { return sheet.isNull(); }, 2000));
}

TEST(NameEntrySheetTest, OnlyWhiteSpaceKeepsTheButtonDisabledAndReturnDoesNothing)
{
    const test::QtWarningGuard warnings;
    EditorWindowHarness harness;
    harness.state().setNaming(EditorNameAction::Page);
    NameEntrySheet* sheet = openNameSheet(harness);
    ASSERT_NE(sheet, nullptr);
    // Drops the calls recorded while the window and the sheet opened, so the empty list below
    // speaks for the typing and Return alone.
    harness.takeCalls();
    sheet->field()->setText(QStringLiteral(" \n\t "));
    EXPECT_FALSE(sheet->actionButton()->isEnabled());
    // Return must not get round the disabled button: nothing is written, and the naming action
    // stays set.
    QTest::keyClick(sheet->field(), Qt::Key_Return);
    EXPECT_TRUE(harness.calls.isEmpty());
    EXPECT_EQ(harness.state().naming(), EditorNameAction::Page);
}

TEST(NameEntrySheetTest, RenameOpensWithTheTitleAndCancelOrEscChangeNothing)
{
    const test::QtWarningGuard warnings;
    EditorWindowHarness harness;
    harness.state().setNaming(EditorNameAction::Site);
    NameEntrySheet* sheet = openNameSheet(harness);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->windowTitle(), "Rename Website");
    EXPECT_EQ(sheet->actionButton()->text(), "Save");
    EXPECT_EQ(sheet->field()->text(), harness.site().title);
    harness.takeCalls();
    sheet->cancelButton()->click();
    EXPECT_FALSE(harness.state().naming());

    harness.state().setNaming(EditorNameAction::Site);
    sheet = openNameSheet(harness);
    ASSERT_NE(sheet, nullptr);
    QTest::keyClick(sheet, Qt::Key_Escape);
    EXPECT_FALSE(harness.state().naming());
    EXPECT_TRUE(harness.calls.isEmpty());
}

TEST(NameEntrySheetTest, AnEmptyTitleOpensEmptyWithSaveDisabledAndAnUnchangedSaveStillWrites)
{
    const test::QtWarningGuard warnings;
    Website site;
    site.title.clear();
    EditorWindowHarness harness(site);
    harness.state().setNaming(EditorNameAction::Site);
    NameEntrySheet* sheet = openNameSheet(harness);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->field()->text(), "");
    EXPECT_FALSE(sheet->actionButton()->isEnabled());
    harness.state().setNaming(std::nullopt);

    Website titled;
    titled.title = QStringLiteral("Same");
    EditorWindowHarness second(titled);
    second.state().setNaming(EditorNameAction::Site);
    sheet = openNameSheet(second);
    ASSERT_NE(sheet, nullptr);
    second.takeCalls();
    // The field still holds "Same", and the sheet does not skip the save for that: one write is
    // recorded, while the undo count stays at 0.
    sheet->actionButton()->click();
    EXPECT_EQ(second.calls, QStringList({"write"}));
    EXPECT_EQ(second.undoSteps(), 0) << "the document decides that nothing changed";
    EXPECT_FALSE(second.state().naming());
}

} // namespace
} // namespace tovalen
