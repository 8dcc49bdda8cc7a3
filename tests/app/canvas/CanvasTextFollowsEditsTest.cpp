/*
 * Changes texts in a real document window by keys, clipboard, drops, menus and the inspector, and
 * checks after each change that everything around the text has taken its new height. Components
 * are added through the toolbar, a list of edits goes to runEdits(), and expectEverythingFollows()
 * then measures outwards from the text to its cell, band, page and scene. Edits in a list build on
 * each other: each starts from what the one before left, and its height is compared with that.
 * Table cells go through the same path with the table between text and cell, while the shared
 * header and footer, and the drawn pixels, have checks of their own.
 */
#include "CanvasTestSupport.h"
#include "SampleWords.h"
#include "ShellTestSupport.h"
#include "canvas/CanvasTableItem.h"
#include "canvas/CanvasTextItem.h"
#include "canvas/CanvasView.h"
#include "canvas/ComponentCellItem.h"
#include "canvas/EmptyPageCardItem.h"
#include "canvas/NavigationBandItem.h"
#include "canvas/PageItem.h"
#include "canvas/SectionBandItem.h"
#include "canvas/SharedTextBandItem.h"
#include "canvas/TableCellTextItem.h"
#include "inspector/InspectorMultilineEditor.h"
#include "inspector/InspectorNumberField.h"
#include "shell/DocumentController.h"
#include "window/DocumentWindow.h"
#include "window/EditorContent.h"
#include "window/EditorToolbar.h"
#include "window/InspectorColumn.h"
#include "window/PageCanvasColumn.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <gtest/gtest.h>

#include <functional>

namespace tovalen {
namespace {

using namespace test;

// Where the caret of `item` is drawn, in scene coordinates.
QRectF caretInScene(const CanvasTextItem& item)
{
    // The caret's position counts from the start of the document, but a layout knows only its own
    // block. With a block starting at 50 and the caret at 53, the layout is asked for position 3.
    const QTextCursor cursor = item.textCursor();
    const QTextBlock block = cursor.block();
    const QTextLayout* layout = block.layout();
    const int inBlock = cursor.position() - block.position();
    const QTextLine line = layout ? layout->lineForTextPosition(inBlock) : QTextLine();
    // A block that has not been laid out has no line to ask; a 1 by 1 rectangle at the block's
    // place stands in for the caret.
    if (!line.isValid())
        return item.mapRectToScene(QRectF(layout ? layout->position() : QPointF(), QSizeF(1, 1)));
    // The line's coordinates are relative to the layout, and the layout's position places the
    // block in the document, so the two are added before mapping to the scene.
    return item.mapRectToScene(
        QRectF(layout->position() + QPointF(line.cursorToX(inBlock), line.y()), QSizeF(1, line.height())));
}

QRectF rectIn(const QGraphicsItem& item, const QGraphicsItem& container, double height)
{
    // The rectangle starts at the item's own origin and takes the height the caller gives, so a
    // bounding rectangle that differs from the laid-out height does not matter. Only the width
    // comes from it.
    return item.mapRectToItem(&container, QRectF(0, 0, item.boundingRect().width(), height));
}

template <typename Item>
Item* ancestorOf(QGraphicsItem* item)
{
    // The search starts at the parent, so an item is never its own ancestor. Gives null for a null
    // item or when no parent has the type.
    for (QGraphicsItem* up = item ? item->parentItem() : nullptr; up; up = up->parentItem()) {
        if (auto* found = dynamic_cast<Item*>(up))
            return found;
    }
    return nullptr;
}

// What an edit should do to the height of the text's frame; runEdits() asks for more than one
// pixel of difference.
enum class Change
{
    Grows,
    Shrinks,
    // No direction is demanded, as for bold, where wider letters may or may not wrap onto another
    // line. The checks of the surroundings still run.
    Follows
};

// A new document's window, shown and active: its first page has no section yet.
class CanvasTextFollowsEdits : public ::testing::Test
{
protected:
    // Before the warning guard listens.
    static void SetUpTestSuite() { startWebEngineOnce(); }

    void SetUp() override
    {
        window = controller.newDocument();
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        // The cast gives null for a widget of another type, and the assertion stops the test
        // before column is used.
        column = qobject_cast<PageCanvasColumn*>(window->editorContent()->canvas());
        ASSERT_NE(column, nullptr);
        canvas = column->canvas();
    }
    void TearDown() override
    {
        // TearDown also runs when an assertion in SetUp failed, possibly before there was a
        // window.
        if (window)
            window->close();
    }

    EditorView& editor() const { return window->editorView(); }

    // The empty page's "Add Section", then a component of `kind` from the toolbar's
    // Components menu; gives the new component's cell.
    ComponentCellItem* addThroughTheToolbar(const QString& kind)
    {
        // Only a page without bands shows the card with the button. Later calls find a band and go
        // straight to the menu.
        if (canvas->page()->bands().isEmpty()) {
            QPushButton* addSection = canvas->page()->emptyCard()->addSectionButton();
            if (!addSection || !addSection->isVisible())
                return nullptr;
            addSection->click();
        }
        auto* toolbar = window->findChild<EditorToolbar*>();
        for (QAction* action : toolbar->componentsMenu()->actions()) {
            if (action->text() == kind)
                action->trigger();
        }
        // The new component is found through the selection, so this relies on adding a component
        // to select it.
        const std::optional<QUuid> id = editor().state().componentID();
        return id ? canvas->cellOf(*id) : nullptr;
    }

    // A key to whatever has the keyboard, as the window system sends it.
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) const
    {
        // Asked for at each key, because the edits move the focus between the canvas and the
        // inspector.
        QWidget* target = QApplication::focusWidget();
        if (!target) {
            ADD_FAILURE() << "nothing has the keyboard";
            return;
        }
        QTest::keyClick(target, key, modifiers);
    }

    // Through the key, so that the window learns of the selection as from the user.
    void selectAll() const { key(Qt::Key_A, Qt::ControlModifier); }
    QPoint viewportPointOf(const QGraphicsItem& item, QPointF at) const
    {
        return canvas->mapFromScene(item.mapToScene(at));
    }
    QPoint textPoint(const CanvasTextItem& item) const
    {
        // Inside the first line, whatever the text's height.
        return viewportPointOf(item, QPointF(4, 4));
    }
    QAction* menuAction(const QString& text) const
    {
        // Searches the menu bar and all menus below it, and gives the first action with the text,
        // or null.
        for (QAction* action : window->menuBar()->findChildren<QAction*>()) {
            if (action->text() == text)
                return action;
        }
        return nullptr;
    }
    template <typename Widget>
    Widget* inspectorField(const QString& name) const
    {
        // Finds a field by the name a screen reader would speak. Hidden fields count too, so a
        // caller that needs a visible one must check that itself.
        for (Widget* field : window->editorContent()->inspector()->template findChildren<Widget*>()) {
            if (field->accessibleName() == name)
                return field;
        }
        return nullptr;
    }

    // Clicked into, everything selected and `text` pasted, as the user would.
    static void pasteInto(QPlainTextEdit& field, const QString& text)
    {
        // The keys below go straight to the field, unlike those of key(), which go to whatever has
        // the focus. The system clipboard keeps `text` afterwards.
        QTest::mouseClick(field.viewport(), Qt::LeftButton);
        QGuiApplication::clipboard()->setText(text);
        QTest::keyClick(&field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(&field, Qt::Key_V, Qt::ControlModifier);
    }

    // The text's frame holds the whole laid-out text; its cell, its band, the page and
    // the scene hold the frame; the view can scroll to the caret. Gives the frame's height.
    double expectEverythingFollows(CanvasTextItem& item) const
    {
        // The item's frame and the document's own laid-out size are two separate measures; a frame
        // left at an old height shows up here. The 0.01 allows for rounding in the sums.
        const double frame = item.boundingRect().height();
        const double laidOut = item.document()->size().height();
        EXPECT_NEAR(frame, laidOut, 0.01) << "the text's frame holds all of its lines";
        // For a text component the holder is the cell itself. For a text in a table it is
        // something between the two, so the cell is then looked for further up.
        QGraphicsItem* holder = item.parentItem();
        const double holderHeight = holder->boundingRect().height();
        EXPECT_LE(rectIn(item, *holder, frame).bottom(), holderHeight + 0.01) << "the text inside what holds it";
        auto* cell = dynamic_cast<ComponentCellItem*>(holder);
        if (!cell)
            cell = ancestorOf<ComponentCellItem>(&item);
        if (!cell) {
            ADD_FAILURE() << "no cell around the text";
            return frame;
        }
        // A cell wraps either the text or the whole table, with the padding once above and once
        // below. A text 40 high needs a cell of 40 plus twice the padding.
        const double held = cell == holder ? frame : cell->tableItem()->height();
        EXPECT_NEAR(cell->height(), held + 2 * ComponentCellItem::padding, 0.01) << "the cell's height";
        auto* band = ancestorOf<SectionBandItem>(cell);
        const QRectF inBand = rectIn(*cell, *band, cell->height());
        EXPECT_LE(inBand.bottom(), band->contentRect().bottom() + 0.01) << "the cell inside its band's content";
        EXPECT_LE(band->contentRect().bottom(), band->height()) << "the band's content inside the band";
        // With several cells in a band another one may be the tallest, so equal heights are
        // demanded only when the cell is alone.
        if (band->cells().size() == 1) {
            EXPECT_NEAR(band->contentRect().height(), cell->height(), 0.01) << "the band as high as its one cell";
        }
        const PageItem& page = *canvas->page();
        const QRectF bandInPage = rectIn(*band, page, band->height());
        // Below the band comes either the next band or, after the last one, the page's filler. A
        // gap or an overlap there means that the page was not laid out again.
        const qsizetype index = page.bands().indexOf(band);
        const double below = index + 1 < page.bands().size() ? page.bands()[index + 1]->y()
                                                             : page.fillerRect().top();
        EXPECT_NEAR(bandInPage.bottom(), below, 0.01) << "what follows the band starts where it ends";
        EXPECT_LE(bandInPage.bottom() + page.footer()->height(), page.height() + 0.01) << "the page holds the band";
        const QRectF pageInScene = page.mapRectToScene(page.boundingRect());
        EXPECT_LE(pageInScene.bottom(), canvas->sceneRect().bottom()) << "the scene holds the page";
        const QRectF caret = caretInScene(item);
        EXPECT_TRUE(canvas->sceneRect().contains(caret)) << "the caret inside the scene";
        // This scrolls the view for real, so a viewport point worked out earlier is no longer
        // right. The edits therefore compute theirs when they run.
        canvas->ensureVisible(caret, 0, 0);
        const QRectF shown = canvas->mapToScene(canvas->viewport()->rect()).boundingRect();
        // The centre is tested and not the whole caret, since scrolling moves by whole pixels and
        // an edge may miss by a fraction.
        EXPECT_TRUE(shown.contains(caret.center())) << "the view scrolls to the caret";
        return frame;
    }

    // One step for runEdits(): the name goes into failure messages, act makes the change, and
    // change is the expected effect on the height.
    struct Edit
    {
        const char* name;
        // An ASSERT that fails in here leaves only this function; the edits after it still run.
        std::function<void()> act;
        Change change;
    };
    // Each edit as an undo step of its own, as after a pause; each checked right after
    // its events, before anything else runs.
    void runEdits(CanvasTextItem& item, const QList<Edit>& edits) const
    {
        // The state before the first edit is checked as well, and its height is what that edit is
        // compared with.
        double before = expectEverythingFollows(item);
        for (const Edit& edit : edits) {
            SCOPED_TRACE(edit.name);
            // Closes the current run of editing, so that the next change is not merged into it.
            // Without this a Ctrl+Z in the list could take back more than the one edit before it.
            editor().endEditing();
            edit.act();
            const double after = expectEverythingFollows(item);
            if (edit.change == Change::Grows) {
                EXPECT_GT(after, before + 1) << "grew";
            } else if (edit.change == Change::Shrinks) {
                EXPECT_LT(after, before - 1) << "shrank";
            }
            // Each height becomes the measure for the next edit, so moving or removing an entry
            // can change what its neighbours should do.
            before = after;
        }
    }

    // Built before the controller and destroyed after it, so it is in place while windows are
    // opened and closed.
    QtWarningGuard warnings;
    DocumentController controller{std::make_unique<FakeDialogs>(), idleTimers()};
    DocumentWindow* window = nullptr;
    PageCanvasColumn* column = nullptr;
    CanvasView* canvas = nullptr;
};

// New site, "Add Section", Components → Text, then every way the words change.
TEST_F(CanvasTextFollowsEdits, ATextsCellBandPageAndSceneFollowEveryEdit)
{
    ComponentCellItem* cell = addThroughTheToolbar(QStringLiteral("Text"));
    ASSERT_NE(cell, nullptr);
    CanvasTextItem* item = cell->textItem();
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->hasFocus()) << "a new text takes the keys";
    QClipboard& clipboard = *QGuiApplication::clipboard();
    // Selects everything before pasting, so the text is replaced and not added to. That is why 600
    // characters after 754 count as shrinking.
    const auto paste = [&](const QString& text) {
        clipboard.setText(text);
        key(Qt::Key_A, Qt::ControlModifier);
        key(Qt::Key_V, Qt::ControlModifier);
    };
    const auto menuPaste = [&](const QString& text) {
        clipboard.setText(text);
        // A right press, then the menu event the window sends after it.
        const QPoint at = textPoint(*item);
        QTest::mousePress(canvas->viewport(), Qt::RightButton, {}, at);
        // Carries both the viewport point and the same point on the screen, as a mouse menu event
        // does. Sending it must return with the menu still open, or activePopupWidget() would find
        // nothing.
        QContextMenuEvent opening(QContextMenuEvent::Mouse, at, canvas->viewport()->mapToGlobal(at));
        QApplication::sendEvent(canvas->viewport(), &opening);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        for (QAction* action : menu->actions()) {
            if (action->text() == QStringLiteral("Paste")) {
                // The menu is closed and the button released before the action is triggered, so
                // the action has to outlive the closing. The first "Paste" found is the one for
                // the words.
                menu->close();
                QTest::mouseRelease(canvas->viewport(), Qt::RightButton, {}, at);
                action->trigger();
                return;
            }
        }
        ADD_FAILURE() << "no Paste in the text's menu";
    };
    // Deletes through the keyboard, so the canvas text must have the focus when it runs.
    const auto removeAll = [&] {
        selectAll();
        key(Qt::Key_Delete);
    };
    // Looked up at each use and not kept, so a field the inspector has replaced in the meantime is
    // not touched.
    const auto contentField = [&] {
        InspectorMultilineEditor* field = inspectorField<InspectorMultilineEditor>(QStringLiteral("Content"));
        EXPECT_TRUE(field && field->isVisible()) << "the text's content field shows";
        return field;
    };
    // The order carries the expected directions. The undo after a paste shrinks what the paste
    // made grow, the redo grows it again, and a new paste then starts from the redone text. The
    // two deletions of everything leave an empty text, from which the menu's paste and the drop
    // can only grow.
    const QList<Edit> edits = {
        {"Ctrl+V of 754 characters over Ctrl+A", [&] { paste(words(754)); }, Change::Grows},
        {"Ctrl+Z of the paste", [&] { key(Qt::Key_Z, Qt::ControlModifier); }, Change::Shrinks},
        {"Ctrl+Shift+Z of the paste", [&] { key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier); },
         Change::Grows},
        {"Ctrl+V of 600 characters", [&] { paste(words(600)); }, Change::Shrinks},
        {"Ctrl+V of 20,000 characters in paragraphs", [&] { paste(words(20000, 700)); }, Change::Grows},
        // Another width lays the text out anew, in steps.
        {"the phone's width", [&] { editor().state().setDevice(EditorDevice::Phone); }, Change::Grows},
        {"the desktop's width again", [&] { editor().state().setDevice(EditorDevice::Desktop); },
         Change::Shrinks},
        {"Ctrl+X of all", [&] { selectAll(); key(Qt::Key_X, Qt::ControlModifier); }, Change::Shrinks},
        {"Ctrl+Z of the cut", [&] { key(Qt::Key_Z, Qt::ControlModifier); }, Change::Grows},
        {"Delete of many lines", [&] {
             // Selects positions 50 to 9000, so 8950 characters go and text remains on both sides
             // of the gap. The cursor is a copy: it has no effect on the item until it is set.
             QTextCursor lines(item->document());
             lines.setPosition(50);
             lines.setPosition(9000, QTextCursor::KeepAnchor);
             item->setTextCursor(lines);
             key(Qt::Key_Delete);
         },
         Change::Shrinks},
        {"Ctrl+Z of the delete", [&] { key(Qt::Key_Z, Qt::ControlModifier); }, Change::Grows},
        {"Ctrl+Shift+Z of the delete", [&] { key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier); },
         Change::Shrinks},
        {"Delete of everything", removeAll, Change::Shrinks},
        {"the text menu's Paste", [&] { menuPaste(words(3000, 400)); }, Change::Grows},
        {"Ctrl+Z of the menu's paste", [&] { key(Qt::Key_Z, Qt::ControlModifier); }, Change::Shrinks},
        {"Ctrl+Shift+Z of the menu's paste", [&] { key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier); },
         Change::Grows},
        {"Delete of everything again", removeAll, Change::Shrinks},
        {"a drop of 754 characters", [&] { ASSERT_TRUE(dropText(*canvas, words(754), textPoint(*item))); },
         Change::Grows},
        {"Ctrl+Z of the drop", [&] { key(Qt::Key_Z, Qt::ControlModifier); }, Change::Shrinks},
        {"Ctrl+Shift+Z of the drop", [&] { key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier); },
         Change::Grows},
        {"typed Return keys", [&] {
             // Six paragraph breaks make six more lines; the next edit presses Backspace as often
             // and takes exactly those away.
             for (int line = 0; line < 6; ++line)
                 key(Qt::Key_Return);
         },
         Change::Grows},
        {"Backspace over them", [&] {
             for (int line = 0; line < 6; ++line)
                 key(Qt::Key_Backspace);
         },
         Change::Shrinks},
        {"Bold from the Format menu", [&] { selectAll(); menuAction(QStringLiteral("Bold"))->trigger(); },
         Change::Follows},
        {"Ctrl+Z of the bold", [&] { key(Qt::Key_Z, Qt::ControlModifier); }, Change::Follows},
        {"a size from the inspector", [&] {
             // The size applies to selected text only, so the selection comes first and must
             // survive the work in the inspector.
             selectAll();
             auto* size = inspectorField<InspectorNumberField>(QStringLiteral("Selected text size in pixels"));
             ASSERT_NE(size, nullptr);
             // A number typed without Return, taken by the button, which takes no focus.
             size->setValue(48);
             QPushButton* apply = nullptr;
             for (auto* button : window->editorContent()->inspector()->findChildren<QPushButton*>()) {
                 if (button->text() == QStringLiteral("Apply Size to Selected Text"))
                     apply = button;
             }
             ASSERT_NE(apply, nullptr);
             // The button must already be enabled by the number and the selection, before anything
             // is clicked.
             ASSERT_TRUE(apply->isEnabled());
             apply->click();
         },
         Change::Grows},
        {"Ctrl+Z of the size", [&] { key(Qt::Key_Z, Qt::ControlModifier); }, Change::Shrinks},
        {"the inspector's content field, longer", [&] {
             // Typing in the inspector has to reach the canvas text too: the heights checked
             // afterwards are those of the canvas item.
             ASSERT_NE(contentField(), nullptr);
             pasteInto(*contentField(), words(20000, 500));
         },
         Change::Grows},
        {"the inspector's content field, shorter", [&] { pasteInto(*contentField(), words(40)); },
         Change::Shrinks},
    };
    runEdits(*item, edits);

    // The selection clipboard filled by marking text exists only on some platforms, such as X11;
    // elsewhere this part is skipped.
    if (clipboard.supportsSelection()) {
        SCOPED_TRACE("a middle-click paste");
        clipboard.setText(words(754), QClipboard::Selection);
        // A middle click inserts at the clicked point and replaces nothing, so the 754 characters
        // add to the 40 left by the last edit.
        runEdits(*item, {
            {"the middle button", [&] { QTest::mouseClick(canvas->viewport(), Qt::MiddleButton, {}, textPoint(*item)); },
             Change::Grows},
            {"Ctrl+Z of it", [&] { key(Qt::Key_Z, Qt::ControlModifier); }, Change::Shrinks},
            {"Ctrl+Shift+Z of it", [&] { key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier); }, Change::Grows},
        });
    }
}

// The same in a cell of a table: the cell's row, the table, its cell on the page.
TEST_F(CanvasTextFollowsEdits, ATableCellsRowTableBandAndPageFollowItsEdits)
{
    ComponentCellItem* cell = addThroughTheToolbar(QStringLiteral("Table"));
    ASSERT_NE(cell, nullptr);
    CanvasTableItem* table = cell->tableItem();
    ASSERT_NE(table, nullptr);
    // Opening the cell must also give it the focus, because the keys below go to whatever has it.
    ASSERT_TRUE(table->editCell(1, 0));
    TableCellTextItem* item = table->cellItem(1, 0);
    ASSERT_TRUE(item->hasFocus());
    // The cell's drawn frame in the grid holds its text.
    const auto rowHolds = [&] {
        // The grid's frames are measured from inside the table's outer border, so each is moved by
        // the border's width before it is compared. With a border of 2, a frame at (0, 0) is drawn
        // at (2, 2).
        const double outside = cell->component().table().safeOutsideBorder();
        // In the parent's coordinates, the same in which the moved frames are given.
        const QRectF text = item->mapRectToParent(QRectF(QPointF(0, 0), item->boundingRect().size()));
        bool held = false;
        for (const QRectF& frame : table->cellsLayout().frames) {
            const QRectF drawn = frame.translated(outside, outside);
            // The frame that contains the text's top left corner is the text's own cell. It holds
            // the text when its bottom reaches at least as far down.
            if (drawn.contains(text.topLeft()) && text.bottom() <= drawn.bottom() + 0.01)
                held = true;
        }
        EXPECT_TRUE(held) << "the grid's cell holds the text";
    };
    QClipboard& clipboard = *QGuiApplication::clipboard();
    runEdits(*item, {
        {"Ctrl+V of 754 characters", [&] {
             clipboard.setText(words(754));
             key(Qt::Key_V, Qt::ControlModifier);
             rowHolds();
         },
         Change::Grows},
        {"Ctrl+Z of it", [&] { key(Qt::Key_Z, Qt::ControlModifier); rowHolds(); }, Change::Shrinks},
        {"Ctrl+Shift+Z of it", [&] { key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier); rowHolds(); },
         Change::Grows},
        {"typed Return keys", [&] {
             // The breaks go in at the caret, and the row's frame is checked before runEdits()
             // measures the page around it.
             for (int line = 0; line < 5; ++line)
                 key(Qt::Key_Return);
             rowHolds();
         },
         Change::Grows},
        {"Ctrl+X of all", [&] { selectAll(); key(Qt::Key_X, Qt::ControlModifier); rowHolds(); },
         Change::Shrinks},
        {"a drop of 20,000 characters", [&] {
             // The cut before this left the cell empty, so the drop starts from the smallest
             // height. The point is worked out here, after the last check has scrolled the view.
             ASSERT_TRUE(dropText(*canvas, words(20000, 600), viewportPointOf(*item, QPointF(1, 4))));
             rowHolds();
         },
         Change::Grows},
    });
}

// The shared header and footer, edited in the inspector, push the page's sections
// down and the page's end out, and give the room back.
TEST_F(CanvasTextFollowsEdits, TheHeaderAndFooterTextsTakeTheirHeight)
{
    // The page needs a section, because the header's check measures where the first band starts.
    ASSERT_NE(addThroughTheToolbar(QStringLiteral("Text")), nullptr);
    editor().selectSharedText();
    PageItem& page = *canvas->page();
    // The header stays switched on, with its short words, while the footer is tested.
    for (const bool footer : {false, true}) {
        SCOPED_TRACE(footer ? "footer" : "header");
        const QString toggle = footer ? QStringLiteral("Show footer text") : QStringLiteral("Show header text");
        QCheckBox* shown = nullptr;
        for (QCheckBox* box : window->editorContent()->inspector()->findChildren<QCheckBox*>()) {
            if (box->text() == toggle)
                shown = box;
        }
        ASSERT_NE(shown, nullptr);
        InspectorMultilineEditor* field = nullptr;
        // The field is fetched before the box is ticked and used after it, so ticking must not
        // replace the field.
        for (auto* editor : window->editorContent()->inspector()->findChildren<InspectorMultilineEditor*>()) {
            if (editor->accessibleName() == (footer ? QStringLiteral("Shared footer text") : QStringLiteral("Shared header text")))
                field = editor;
        }
        ASSERT_NE(field, nullptr);
        shown->setChecked(true);
        SharedTextBandItem& band = footer ? *page.footer() : *page.header();
        // Checks the place of the neighbour that has to move and gives the band's height. For a
        // header at 0 that is 40 high and a navigation of 60, the first section must start at 100;
        // for the footer, the page must end where the band does.
        const auto check = [&] {
            if (footer)
                EXPECT_NEAR(page.height(), band.y() + band.height(), 0.01) << "the page ends with the footer";
            else
                EXPECT_NEAR(page.bands().first()->y(), band.y() + band.height() + page.navigation()->height(), 0.01)
                    << "the sections start below the header and navigation";
            EXPECT_LE(page.mapRectToScene(page.boundingRect()).bottom(), canvas->sceneRect().bottom())
                << "the scene holds the page";
            return band.height();
        };
        pasteInto(*field, QStringLiteral("Short words"));
        const double small = check();
        pasteInto(*field, words(20000, 800));
        const double large = check();
        // The margin of 200 pixels rules out a band that grew by a line or two but did not take in
        // the long text.
        EXPECT_GT(large, small + 200);
        pasteInto(*field, QStringLiteral("Short words"));
        // Back to short words, the band must have its first height again, so no room from the long
        // text is kept.
        EXPECT_NEAR(check(), small, 0.01);
    }
}

// Pixels darker than mid-grey in the rows [from, to) of `image`.
int inkRows(const QImage& image, int from, int to)
{
    // Counts pixels, not rows, so even one dark dot makes the result more than 0.
    int ink = 0;
    // The range is cut to the image: rows -3 to 5 count as 0 to 4, and an empty range gives 0.
    for (int y = std::max(from, 0); y < std::min(to, image.height()); ++y) {
        for (int x = 0; x < image.width(); ++x)
            ink += image.pixelColor(x, y).lightness() < 128 ? 1 : 0;
    }
    return ink;
}

// A 20,000-character paste is drawn inside its frame: the band's bottom padding,
// below the text's last line, stays clear, and the next section comes after it.
TEST_F(CanvasTextFollowsEdits, APasteOf20000CharactersIsDrawnInsideItsFrame)
{
    ComponentCellItem* cell = addThroughTheToolbar(QStringLiteral("Text"));
    ASSERT_NE(cell, nullptr);
    CanvasTextItem* item = cell->textItem();
    // A second section gives the long text something to push down. The heading added next takes
    // the selection, so the text has to be clicked again before the paste.
    window->findChild<EditorToolbar*>()->sectionAction()->trigger();
    ASSERT_NE(addThroughTheToolbar(QStringLiteral("Heading")), nullptr);
    QTest::mouseClick(canvas->viewport(), Qt::LeftButton, {}, textPoint(*item));
    ASSERT_TRUE(item->hasFocus());
    QGuiApplication::clipboard()->setText(words(20000, 900));
    key(Qt::Key_A, Qt::ControlModifier);
    key(Qt::Key_V, Qt::ControlModifier);
    // The heights are checked before the pixels, so a wrong layout is reported as such and not
    // just as stray ink.
    expectEverythingFollows(*item);

    SectionBandItem& band = *canvas->page()->bands().first();
    const QRectF area = band.sceneBoundingRect();
    QImage picture(area.size().toSize(), QImage::Format_RGB32);
    // A new image holds whatever was in memory, and dark leftovers would count as ink.
    picture.fill(Qt::white);
    {
        // The painter lives in a block of its own, so it has finished before the picture is read.
        QPainter painter(&picture);
        // Source and target have the same size, so one scene unit is one pixel and a row of the
        // picture is a y in the band. Rendering the scene and not the view makes the result
        // independent of scrolling and of the window's height.
        canvas->scene()->render(&painter, QRectF(QPointF(0, 0), area.size()), area);
    }
    // Below the cell's outline, in the band's own padding.
    const double cellBottom = rectIn(*cell, band, cell->height()).bottom() + 2;
    // caretInScene() gives scene coordinates but mapRectToItem() expects the item's own, so the
    // item's scene position is taken off first. After a paste the caret stands at the end, which
    // makes its line the last one.
    const QRectF lastLine = item->mapRectToItem(&band, caretInScene(*item).translated(-item->scenePos()));
    EXPECT_GT(inkRows(picture, int(lastLine.top()), int(lastLine.bottom())), 0) << "the last line is drawn";
    // The strip searched below must have at least one row, or finding no ink in it would prove
    // nothing. With a cell bottom of 980.4 the strip starts at row 982, so the picture must be
    // more than 984 rows high.
    EXPECT_GT(picture.height() - 2, int(std::ceil(cellBottom)) + 1);
    EXPECT_EQ(inkRows(picture, int(std::ceil(cellBottom)) + 1, picture.height() - 2), 0)
        << "nothing is drawn below the text's cell in its band";
    // Taken before the view is moved below, so it shows the window as the paste and the checks
    // left it.
    const QImage shot = window->grab().toImage();
    // Without the variable the string is empty and no file is written. The folder must exist
    // already, as saving an image does not create it.
    if (const QString shots = qEnvironmentVariable("TOVALEN_SCREENSHOT_DIR"); !shots.isEmpty()) {
        shot.save(shots + QStringLiteral("/paste-20000-window.png"));
        picture.save(shots + QStringLiteral("/paste-20000-text-in-its-frame.png"));
        // At most the last 700 rows: a picture 3000 high is copied from row 2300, one 500 high
        // from row 0.
        const int tail = std::min(picture.height(), 700);
        picture.copy(0, picture.height() - tail, picture.width(), tail)
            .save(shots + QStringLiteral("/paste-20000-end-of-the-text-in-its-frame.png"));
        // The view where the text ends and the next section begins.
        canvas->centerOn(canvas->page()->bands().at(1)->sceneBoundingRect().topLeft());
        window->grab().save(shots + QStringLiteral("/paste-20000-window-where-the-text-ends.png"));
    }
}

} // namespace
} // namespace tovalen
