/*
 * Drives heading and text items on a canvas with real mouse clicks, keys, menus and drops, then
 * compares the item with the component stored in the site. A click gives the item the focus and
 * names it as the field being edited; from then on keys and menu choices change the model, and
 * selecting another component ends it. The fixture activates the window first, because the focus
 * checks depend on that. Tests reach items through cell() and the model through storedHeading(),
 * both of which look things up afresh on each call.
 */
#include "CanvasTestSupport.h"
#include "canvas/CanvasTextItem.h"
#include "canvas/ComponentCellItem.h"
#include "canvas/SectionBandItem.h"

#include <QAccessible>
#include <QClipboard>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <gtest/gtest.h>

namespace tovalen {
namespace {

using namespace test;

// Headings and texts on a real canvas are edited in place.
class CanvasTextEditingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        harness.canvas->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(harness.canvas.get()));
    }

    ComponentCellItem& cell(qsizetype band, qsizetype index) const
    {
        return *harness.page().bands().at(band)->cells().at(index);
    }
    QPoint viewportCentre(const QGraphicsItem& item) const
    {
        return harness.canvas->mapFromScene(item.mapToScene(item.boundingRect().center()));
    }
    const Component& storedHeading() const { return harness.site().pages[0].sections[0].components[0]; }

    QtWarningGuard guard;
    // Must come before harness, which is built from its site; the tests also take the component
    // IDs from it.
    ColouredCanvasSite coloured;
    CanvasHarness harness{coloured.site};
};

TEST_F(CanvasTextEditingTest, HeadingsAndTextsCarryATextItemOthersDoNot)
{
    // Band, index in the band, and whether a text item is expected. The first cell of band 1 is
    // the case without one, where textItem() must give null.
    for (const auto& [band, index, edited] :
         QList<std::tuple<int, int, bool>>{{0, 0, true}, {0, 1, true}, {1, 0, false}}) {
        SCOPED_TRACE(index);
        CanvasTextItem* item = cell(band, index).textItem();
        EXPECT_EQ(item != nullptr, edited);
        if (item) {
            EXPECT_EQ(item->toPlainText(), cell(band, index).component().content);
        }
    }
}

TEST_F(CanvasTextEditingTest, ClickingAndTypingEditsTheModelInPlace)
{
    ComponentCellItem& heading = cell(0, 0);
    CanvasTextItem* item = heading.textItem();
    ASSERT_NE(item, nullptr);
    QTest::mouseClick(harness.canvas->viewport(), Qt::LeftButton, {}, viewportCentre(*item));
    ASSERT_TRUE(item->hasFocus());
    EXPECT_EQ(harness.state().componentID(), coloured.sample.heading);
    // The field's key is "canvas-" and the component's ID, so it differs from one component to the
    // next.
    EXPECT_EQ(harness.state().editingField(), QStringLiteral("canvas-") + uuidText(coloured.sample.heading));

    // The click left the caret wherever the item's centre fell. Moved to the end, "ab" turns
    // "Welcome" into "Welcomeab" whatever the layout.
    QTextCursor end(item->document());
    end.movePosition(QTextCursor::End);
    item->setTextCursor(end);
    const double heightBefore = heading.height();
    // Keys go to the viewport, and the scene hands them to the item with the focus.
    QTest::keyClicks(harness.canvas->viewport(), QStringLiteral("ab"));
    EXPECT_EQ(storedHeading().content, QStringLiteral("Welcomeab"));
    // Return has to insert a line break and leave the editing open, or the "c" after it would not
    // reach the text.
    QTest::keyClick(harness.canvas->viewport(), Qt::Key_Return);
    QTest::keyClick(harness.canvas->viewport(), Qt::Key_C);
    EXPECT_EQ(storedHeading().content, QStringLiteral("Welcomeab\nc"));
    // The same item, still focused, in a cell that grew by a line.
    EXPECT_EQ(heading.textItem(), item);
    EXPECT_EQ(&cell(0, 0), &heading);
    EXPECT_TRUE(item->hasFocus());
    EXPECT_GT(heading.height(), heightBefore);
    // toPlainText() gives a newline for a paragraph break, so the expected string, with its U+2029
    // replaced, is "Welcomeab\nc", the same as the model's content.
    EXPECT_EQ(item->toPlainText(), QStringLiteral(u"Welcomeab\u2029c").replace(QChar(0x2029), QChar(u'\n')));

    // Selecting another component ends the editing.
    harness.state().setComponentID(coloured.sample.text);
    EXPECT_FALSE(item->hasFocus());
}

// While a text is edited, its right-click menu edits the words first, as a text view's
// does, then offers the component's items.
TEST_F(CanvasTextEditingTest, TheMenuOfATextBeingEditedCutsCopiesPastesAndSelectsTheWords)
{
    CanvasTextItem* item = cell(0, 0).textItem();
    ASSERT_NE(item, nullptr);
    QTest::mouseClick(harness.canvas->viewport(), Qt::LeftButton, {}, viewportCentre(*item));
    ASSERT_TRUE(item->hasFocus());
    // The anchor is set first and the caret second, so equal positions give a bare caret with no
    // selection.
    auto selectWords = [item](int from, int to) {
        QTextCursor cursor(item->document());
        cursor.setPosition(from);
        cursor.setPosition(to, QTextCursor::KeepAnchor);
        item->setTextCursor(cursor);
    };
    // An ASSERT can't be used in a lambda that returns a value, so a missing menu is only noted
    // here and each caller stops on its own ASSERT_TRUE.
    auto menuAtText = [&] {
        QMenu* menu = rightClickMenuAt(*harness.canvas, viewportCentre(*item));
        EXPECT_NE(menu, nullptr);
        return QPointer<QMenu>(menu);
    };
    // Takes the first action with the title. "Paste" stands in the menu twice, at index 2 for the
    // words and at index 6 for the component, so the break makes it the words' one. A title that
    // isn't found triggers nothing, and the checks after the call show it.
    auto choose = [](QPointer<QMenu>& menu, const QString& title) {
        for (QAction* action : menu->actions()) {
            if (action->text() == title) {
                EXPECT_TRUE(action->isEnabled()) << title.toStdString();
                action->trigger();
                break;
            }
        }
        menu->close();
    };

    // Characters 0 to 3 of "Welcome" are "Wel". The right click at the item's centre must leave
    // this selection alone, or Cut would not leave "come".
    selectWords(0, 3);
    QPointer<QMenu> menu = menuAtText();
    ASSERT_TRUE(menu);
    // The empty title at index 4 is the separator between the words' items and the component's.
    EXPECT_EQ(menuTitles(*menu), (QStringList{"Cut", "Copy", "Paste", "Select All", QString(),
                                              "Copy Component", "Paste", "Duplicate Component"}));
    EXPECT_TRUE(menu->actions()[4]->isSeparator());
    choose(menu, QStringLiteral("Cut"));
    EXPECT_EQ(storedHeading().content, QStringLiteral("come"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Wel"));

    // Paste puts the words back as plain text, even when the clipboard holds rich text.
    auto* rich = new QMimeData;
    rich->setHtml(QStringLiteral("<b style=\"color:red\">Wel</b>"));
    rich->setText(QStringLiteral("Wel"));
    // The clipboard takes ownership of the data, so it is not deleted here.
    QGuiApplication::clipboard()->setMimeData(rich);
    // A bare caret before "come": the pasted "Wel" then makes "Welcome" again, and Cut and Copy
    // have nothing to work on.
    selectWords(0, 0);
    menu = menuAtText();
    ASSERT_TRUE(menu);
    EXPECT_FALSE(menu->actions()[0]->isEnabled()) << "nothing selected to cut";
    EXPECT_FALSE(menu->actions()[1]->isEnabled()) << "nothing selected to copy";
    choose(menu, QStringLiteral("Paste"));
    EXPECT_EQ(storedHeading().content, QStringLiteral("Welcome"));
    // The HTML on the clipboard is bold and red; had it been used, the heading would now hold text
    // runs.
    EXPECT_FALSE(storedHeading().textRuns.has_value()) << "pasted without the clipboard's looks";

    menu = menuAtText();
    ASSERT_TRUE(menu);
    choose(menu, QStringLiteral("Select All"));
    EXPECT_EQ(item->textCursor().selectionStart(), 0);
    EXPECT_EQ(item->textCursor().selectionEnd(), 7);
    menu = menuAtText();
    ASSERT_TRUE(menu);
    choose(menu, QStringLiteral("Copy"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Welcome"));
    EXPECT_EQ(storedHeading().content, QStringLiteral("Welcome"));

    // A text not being edited is its component for the click: the component's menu alone.
    harness.state().setComponentID(coloured.sample.text);
    // The right click below must find the text without focus, since that is what decides between
    // the two menus.
    ASSERT_FALSE(item->hasFocus());
    menu = menuAtText();
    ASSERT_TRUE(menu);
    EXPECT_EQ(menuTitles(*menu), (QStringList{"Copy Component", "Paste", "Duplicate Component"}));
    menu->close();
}

TEST_F(CanvasTextEditingTest, AComponentTokenDroppedOnTextMovesItAndInsertsNothing)
{
    CanvasTextItem* heading = cell(0, 0).textItem();
    ASSERT_NE(heading, nullptr);
    // The token goes through the same dropText() call as the plain words further down, so the
    // string alone decides between moving a component and inserting text.
    const QString token = harness.view->dragToken(QStringLiteral("component"), coloured.sample.text);
    EXPECT_TRUE(dropText(*harness.canvas, token, viewportCentre(*heading)));
    {
        // The drop puts the text before the heading, so the order heading, text becomes text,
        // heading, and the heading is found at index 1 from here on.
        const Section& first = harness.site().pages[0].sections[0];
        EXPECT_EQ(first.components[0].id, coloured.sample.text);
        EXPECT_EQ(first.components[1].content, QStringLiteral("Welcome"));
    }
    // The item pointer is used again after the move, so the move must keep the heading's item and
    // not build a new one.
    EXPECT_EQ(heading->toPlainText(), QStringLiteral("Welcome"));
    // Plain words dropped on the text are typed in.
    EXPECT_TRUE(dropText(*harness.canvas, QStringLiteral("hi "), viewportCentre(*heading)));
    const Component& movedHeading = harness.site().pages[0].sections[0].components[1];
    EXPECT_EQ(movedHeading.id, coloured.sample.heading);
    // Where the centre falls in "Welcome" depends on the layout, so the test asks that the words
    // are there, not at which position.
    EXPECT_TRUE(movedHeading.content.contains(QStringLiteral("hi "))) << movedHeading.content.toStdString();
}

TEST_F(CanvasTextEditingTest, TextItemsAreNamedForEditing)
{
    struct Case
    {
        qsizetype index;
        const char* name;
    };
    for (const Case& c : {Case{0, "Edit heading"}, Case{1, "Edit text"}}) {
        SCOPED_TRACE(c.name);
        // The text is reached through its cell, as assistive software walks the tree, and parent()
        // at the end checks the way back up.
        QAccessibleInterface* cellInterface = QAccessible::queryAccessibleInterface(&cell(0, c.index));
        ASSERT_NE(cellInterface, nullptr);
        ASSERT_EQ(cellInterface->childCount(), 1);
        QAccessibleInterface* text = cellInterface->child(0);
        EXPECT_EQ(text->object(), cell(0, c.index).textItem());
        EXPECT_EQ(text->role(), QAccessible::EditableText);
        EXPECT_EQ(text->text(QAccessible::Name), QString::fromLatin1(c.name));
        EXPECT_EQ(
            text->text(QAccessible::Description),
            QStringLiteral(
                "Click to edit text. Return inserts a new line. Use the handle to move this component."));
        EXPECT_EQ(text->parent()->object(), &cell(0, c.index));
    }
}

} // namespace
} // namespace tovalen
