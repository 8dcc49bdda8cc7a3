/*
 * Runs a table on a real canvas and checks that editors, stored site and undo history stay in
 * step. A fixture holds one harness, and a test drives it with mouse, key, drop and wheel events
 * or with writes straight to the model. It then compares the stored table with the cell items
 * drawn for it. The harness also records calls such as "write" and undo keys, so order and number
 * can be checked once earlier calls have been taken away. Its clock is moved by hand, and the gaps
 * between keys decide which edits share an undo step.
 */
#include "CanvasTestSupport.h"
#include "canvas/CanvasBinding.h"
#include "canvas/CanvasTableItem.h"
#include "canvas/ComponentCellItem.h"
#include "canvas/StyledTextBridge.h"
#include "canvas/TableCellTextItem.h"
#include "canvas/TableScrollBarItem.h"

#include <QAccessible>
#include <QMenu>
#include <QPointer>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QWheelEvent>
#include <QWindow>
#include <tuple>
#include <gtest/gtest.h>

namespace tovalen {
namespace {

using namespace test;

// The sample site's "About" page, whose one component is a table of `rows` ×
// `columns` cells, each holding its own position ("r2c1").
Website tableSite(int rows, int columns)
{
    SampleEditorSite sample;
    Website site = sample.site;
    Component& table = site.pages[1].sections[0].components[0];
    SiteTable data;
    // The rows below are appended, so whatever cells a new SiteTable starts with have to go first.
    data.cells.clear();
    for (int row = 0; row < rows; ++row) {
        QStringList cells;
        for (int column = 0; column < columns; ++column)
            cells.append(QStringLiteral("r%1c%2").arg(row).arg(column));
        data.cells.append(cells);
    }
    table.setTable(data);
    // The table's page becomes the first one, which is where storedTable() and sectionID() look
    // for it.
    std::swap(site.pages[0], site.pages[1]);
    return site;
}

// A table on a real canvas, edited with real clicks and keys.
class CanvasTableTest : public ::testing::Test
{
protected:
    // Four rows of three columns suit most tests; one that needs another size or device calls
    // start() again, which replaces the harness.
    void SetUp() override { start(tableSite(4, 3)); }

    // Builds the canvas and waits until its window is active, because the tests depend on keyboard
    // focus. An ASSERT that fails here leaves only this function, not the test that called it.
    void start(Website site, EditorDevice device = EditorDevice::Desktop, QSize size = {1400, 900})
    {
        harness = std::make_unique<CanvasHarness>(std::move(site), size);
        harness->state().setDevice(device);
        harness->canvas->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(harness->canvas.get()));
        // Calls recorded while the canvas was set up are thrown away, so a test counts only its
        // own.
        harness->takeCalls();
    }

    const Component& storedTable() const { return harness->site().pages[0].sections[0].components[0]; }
    QUuid tableID() const { return storedTable().id; }
    QUuid sectionID() const { return harness->site().pages[0].sections[0].id; }
    CanvasTableItem& table() const { return *harness->canvas->cellOf(tableID())->tableItem(); }
    TableCellTextItem& cell(qint64 row, qint64 column) const
    {
        TableCellTextItem* item = table().cellItem(row, column);
        EXPECT_NE(item, nullptr) << row << ":" << column;
        return *item;
    }
    // Turns a point in an item's own coordinates into viewport pixels by way of the scene, so it
    // follows the present scroll position and zoom.
    QPoint viewportPoint(const QGraphicsItem& item, QPointF at) const
    {
        return harness->canvas->mapFromScene(item.mapToScene(at));
    }
    void click(const QGraphicsItem& item, QPointF at)
    {
        QTest::mouseClick(harness->canvas->viewport(), Qt::LeftButton, {}, viewportPoint(item, at));
    }
    void clickText(const TableCellTextItem& item) { click(item, item.boundingRect().center()); }
    // Sends the keys to the viewport, so they go to whichever item has the focus, or to none. Each
    // key moves the clock on by 0.2, close enough for a run of keys in one cell to join into one
    // undo step. The text must be Latin-1.
    void type(const QString& text)
    {
        for (const QChar character : text) {
            QTest::keyClick(harness->canvas->viewport(), character.toLatin1());
            harness->now += 0.2;
        }
    }
    // The undo key a cell's typing is recorded under: it names table, row and column, so typing in
    // two cells never shares a key.
    QString undoKey(qint64 row, qint64 column) const
    {
        return QStringLiteral("key:canvas-%1-%2-%3").arg(uuidText(tableID())).arg(row).arg(column);
    }
    // Changes the table from outside its cell editors: the component is read through a binding,
    // changed as a copy and written back whole. The clock then jumps by 5, so typing that follows
    // is not close in time to this write.
    void writeTable(const std::function<void(SiteTable&)>& change)
    {
        CanvasBinding binding(*harness->view, sectionID(), tableID());
        Component component = binding.read();
        SiteTable data = component.table();
        change(data);
        component.setTable(data);
        binding.write(component);
        harness->now += 5;
    }
    // Each row is as tall as the cells in it need.
    void expectRowsHoldTheirCells() const
    {
        const SiteTable data = storedTable().table();
        const QList<TableMerge> areas = data.visibleCells();
        const TableCellsLayout& layout = table().cellsLayout();
        // Frames and visible cells are matched by index below, so the two lists must be equally
        // long.
        ASSERT_EQ(layout.frames.size(), areas.size());
        for (qsizetype index = 0; index < areas.size(); ++index) {
            const TableCellTextItem* item = table().cellItem(areas[index].row, areas[index].column);
            // The padding counts twice, above and below the text, and half a point is allowed for
            // rounding.
            EXPECT_GE(layout.frames[index].height() + 0.5,
                      item->boundingRect().height() + 2 * data.safePadding())
                << areas[index].row << ":" << areas[index].column;
        }
    }
    // A cursor's character format is that of the character before it, so position 1 reads the
    // first character. The cell must therefore hold at least one.
    static bool showsBold(const TableCellTextItem& item)
    {
        QTextCursor cursor(item.document());
        cursor.setPosition(1);
        return cursor.charFormat().fontWeight() >= QFont::Bold;
    }
    // Compares each visible cell's editor with the stored text. Cells covered by a merge have no
    // editor and are left out.
    void expectModelAndCanvasAgree() const
    {
        for (const TableMerge& area : storedTable().table().visibleCells()) {
            const TableCellTextItem* item = table().cellItem(area.row, area.column);
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(item->toPlainText(), storedTable().table().cellText(area.row, area.column));
        }
    }

    // Declared before the harness, so it is made first and destroyed last, after the canvas has
    // been taken down.
    QtWarningGuard guard;
    std::unique_ptr<CanvasHarness> harness;
};

TEST_F(CanvasTableTest, EveryDrawnCellIsAnEditorOfItsCell)
{
    EXPECT_EQ(table().cellCount(), 12);
    expectModelAndCanvasAgree();
    const TableCellTextItem& header = cell(0, 1);
    EXPECT_EQ(header.objectName(), QStringLiteral("TovalenCanvasText"));
    // Header cells are edited as headings: bold unless a run says otherwise.
    EXPECT_TRUE(showsBold(header));
    EXPECT_FALSE(showsBold(cell(1, 1)));
    // The grid fills the room the cell gives it, columns sharing it evenly.
    const ComponentCellItem& component = *harness->canvas->cellOf(tableID());
    // The room is what remains of the component's width once its padding is taken off on both
    // sides.
    const double room = component.boundingRect().width() - 2 - 2 * ComponentCellItem::padding;
    EXPECT_NEAR(table().gridViewport().width(), room, 0.5);
    EXPECT_NEAR(table().cellsLayout().size().width(), room, 0.5);
    EXPECT_FALSE(table().scrollBar()->isVisible());
}

TEST_F(CanvasTableTest, CellsAreNamedByTheirPlaceForAccessibility)
{
    ComponentCellItem& component = *harness->canvas->cellOf(tableID());
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(&component);
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->childCount(), 12);
    // Children run row by row: with three columns, child 7 is row 2, column 1 (2 × 3 + 1). The
    // spoken name counts from one, hence "Row 3, column 2".
    QAccessibleInterface* cellInterface = table->child(7);
    EXPECT_EQ(cellInterface->object(), &cell(2, 1));
    EXPECT_EQ(cellInterface->text(QAccessible::Name), QStringLiteral("Row 3, column 2"));
    EXPECT_EQ(cellInterface->role(), QAccessible::EditableText);
    EXPECT_EQ(cellInterface->parent()->object(), &component);
    EXPECT_EQ(table->indexOfChild(cellInterface), 7);
}

TEST_F(CanvasTableTest, TypingInACellWritesTheTableOnceAfterSelectingTheCell)
{
    TableCellTextItem& item = cell(2, 1);
    clickText(item);
    ASSERT_TRUE(item.hasFocus());
    EXPECT_EQ(harness->state().componentID(), tableID());
    EXPECT_EQ(harness->state().sectionID(), sectionID());
    EXPECT_EQ(harness->state().tableRow(), 2);
    EXPECT_EQ(harness->state().tableColumn(), 1);
    // A cell is the table's selection; it names no edited field of its own.
    EXPECT_EQ(harness->state().editingField(), std::nullopt);
    // Selecting a cell must not write the table, or a mere click would change the document.
    EXPECT_EQ(harness->takeCalls().count(QStringLiteral("write")), 0);

    // The caret is put at the end explicitly, so the letters follow "r2c1" wherever the click
    // placed it.
    QTextCursor end(item.document());
    end.movePosition(QTextCursor::End);
    item.setTextCursor(end);
    const qsizetype stepsBefore = harness->undoSteps();
    type(QStringLiteral("xyz"));
    const QStringList calls = harness->takeCalls();
    // One write for each key, each with its undo key, yet a single undo step, since the keys are
    // 0.2 apart and share that key.
    EXPECT_EQ(calls.count(QStringLiteral("write")), 3) << calls.join(u' ').toStdString();
    EXPECT_EQ(calls.count(undoKey(2, 1)), 3) << calls.join(u' ').toStdString();
    // indexOf finds the first of each, so this checks that the undo key comes directly before the
    // first write.
    EXPECT_EQ(calls.indexOf(undoKey(2, 1)), calls.indexOf(QStringLiteral("write")) - 1);
    EXPECT_EQ(harness->undoSteps(), stepsBefore + 1);
    EXPECT_EQ(storedTable().table().cellText(2, 1), QStringLiteral("r2c1xyz"));
    EXPECT_EQ(harness->state().tableRow(), 2);
    EXPECT_EQ(harness->state().tableColumn(), 1);
    expectModelAndCanvasAgree();
    // The same item must live through the syncs its own writes cause; a new one would lose the
    // focus and the caret between two keys.
    EXPECT_EQ(table().cellItem(2, 1), &item);
    EXPECT_TRUE(item.hasFocus());

    // After a pause the next burst is a step of its own, and another cell's typing too.
    harness->now += 2;
    type(QStringLiteral("w"));
    EXPECT_EQ(harness->undoSteps(), stepsBefore + 2);
    TableCellTextItem& other = cell(2, 2);
    clickText(other);
    type(QStringLiteral("v"));
    // Only 0.2 has passed since the "w", so it is the other cell's undo key, not a pause, that
    // starts this step.
    EXPECT_EQ(harness->undoSteps(), stepsBefore + 3);
    EXPECT_TRUE(harness->takeCalls().contains(undoKey(2, 2)));
    EXPECT_EQ(storedTable().table().cellText(2, 2), QStringLiteral("r2c2v"));
    EXPECT_FALSE(item.hasFocus());
    expectModelAndCanvasAgree();
    // Selecting another cell, or another component, takes the focus away.
    harness->state().setTableColumn(0);
    EXPECT_FALSE(other.hasFocus());

    // Takes back the "v" alone; the "w" typed before it in the other cell is a separate step and
    // stays.
    harness->document.undo();
    EXPECT_EQ(storedTable().table().cellText(2, 2), QStringLiteral("r2c2"));
    EXPECT_EQ(storedTable().table().cellText(2, 1), QStringLiteral("r2c1xyzw"));
    expectModelAndCanvasAgree();
}

// Tab walks the cells as a reader does, each one selected as a click selects it, and
// what is typed after each Tab lands in the cell it reached.
TEST_F(CanvasTableTest, TabAndShiftTabMoveThroughTheCellsAndKeepWhatIsTyped)
{
    start(tableSite(3, 3));
    // Keys go to the window here, not to the viewport as in type(), so they reach whichever widget
    // has the keyboard focus and Tab takes its usual way through focus handling.
    QWindow* window = harness->canvas->windowHandle();
    const auto press = [&](const QString& text) {
        for (const QChar character : text)
            QTest::keyClick(window, character.toLatin1());
        // The clock moves on once per text, so each press is a burst of its own.
        harness->now += 2;
    };
    // Qt reports Shift+Tab as Key_Backtab with Shift still held, so both the key and the modifier
    // have to change.
    const auto tab = [&](Qt::KeyboardModifiers modifiers = {}) {
        QTest::keyClick(window, modifiers ? Qt::Key_Backtab : Qt::Key_Tab, modifiers);
    };
    // Focus and selection are checked together: the caret could move to a cell while the editor's
    // state still named the one before.
    const auto expectSelected = [&](qint64 row, qint64 column) {
        EXPECT_TRUE(cell(row, column).hasFocus()) << row << ":" << column;
        EXPECT_EQ(harness->state().componentID(), tableID());
        EXPECT_EQ(harness->state().tableRow(), row);
        EXPECT_EQ(harness->state().tableColumn(), column);
    };

    clickText(cell(0, 1));
    press(QStringLiteral("A"));
    tab();
    expectSelected(0, 2);
    press(QStringLiteral("B"));
    // From the end of a row on to the start of the next.
    tab();
    expectSelected(1, 0);
    press(QStringLiteral("C"));
    EXPECT_EQ(storedTable().table().cellText(0, 1), QStringLiteral("r0c1A"));
    EXPECT_EQ(storedTable().table().cellText(0, 2), QStringLiteral("r0c2B"));
    EXPECT_EQ(storedTable().table().cellText(1, 0), QStringLiteral("r1c0C"));

    tab(Qt::ShiftModifier);
    expectSelected(0, 2);
    tab(Qt::ShiftModifier);
    expectSelected(0, 1);
    press(QStringLiteral("D"));
    EXPECT_EQ(storedTable().table().cellText(0, 1), QStringLiteral("r0c1AD"));
    expectModelAndCanvasAgree();
    if (const QString shots = qEnvironmentVariable("TOVALEN_SCREENSHOT_DIR"); !shots.isEmpty())
        harness->canvas->grab().save(shots + QStringLiteral("/table-tab.png"));

    // Shift+Tab from the first cell and Tab from the last leave the table, as from a text.
    for (const auto& [row, column, modifiers] :
         {std::tuple{0, 0, Qt::KeyboardModifiers(Qt::ShiftModifier)}, std::tuple{2, 2, Qt::KeyboardModifiers()}}) {
        clickText(cell(row, column));
        const Website before = harness->site();
        tab(modifiers);
        // Alone on its screen the canvas has no other control to pass the keyboard to.
        for (const TableMerge& area : storedTable().table().visibleCells()) {
            // The cell that was left is not checked, since the focus may come back to it when
            // there is nowhere else to go.
            if (area.row != row || area.column != column) {
                EXPECT_FALSE(cell(area.row, area.column).hasFocus()) << area.row << ":" << area.column;
            }
        }
        // The key must not end up in the cell as a tab character either.
        EXPECT_EQ(harness->site(), before);
    }
}

TEST_F(CanvasTableTest, WordsDroppedOnAnUnselectedCellSelectItBeforeTheWrite)
{
    // With nothing selected, the drop itself has to select the table, and the recorded calls then
    // start empty.
    harness->state().setComponentID(std::nullopt);
    harness->takeCalls();
    const TableCellTextItem& item = cell(2, 1);
    // The point lies at the top left of the text, so the words go in before its first letter:
    // "r2c1" becomes "hir2c1".
    EXPECT_TRUE(dropText(*harness->canvas, QStringLiteral("hi"), viewportPoint(item, {1, 2})));
    const QStringList calls = harness->takeCalls();
    EXPECT_EQ(calls.count(QStringLiteral("write")), 1) << calls.join(u' ').toStdString();
    // The undo key has to come directly before the write, also when the drop had to select the
    // cell first.
    EXPECT_EQ(calls.indexOf(undoKey(2, 1)), calls.indexOf(QStringLiteral("write")) - 1)
        << calls.join(u' ').toStdString();
    EXPECT_EQ(storedTable().table().cellText(2, 1), QStringLiteral("hir2c1"));
    EXPECT_EQ(harness->state().componentID(), tableID());
    expectModelAndCanvasAgree();
}

TEST_F(CanvasTableTest, SelectedWordsOfACellAreReportedAndFormattedInThatCell)
{
    TableCellTextItem& item = cell(2, 1);
    clickText(item);
    QTest::keyClick(harness->canvas->viewport(), Qt::Key_Home);
    type(QStringLiteral("ab"));
    // Back to the start, then two steps right with Shift: this selects the "ab" just typed,
    // reported as start 0 and length 2 in cell "2:1".
    QTest::keyClick(harness->canvas->viewport(), Qt::Key_Home);
    QTest::keyClick(harness->canvas->viewport(), Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(harness->canvas->viewport(), Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(harness->state().selectedTextCell(), QStringLiteral("2:1"));
    EXPECT_EQ(harness->state().selectedTextID(), tableID());
    EXPECT_EQ(harness->state().selectedTextRange(), (TextRange{0, 2}));
    EXPECT_TRUE(harness->view->validTextSelection());

    const qsizetype stepsBefore = harness->undoSteps();
    item.formatSelectionNow(&TextStyle::bold);
    TextStyle bold;
    bold.bold = true;
    const SiteTable stored = storedTable().table();
    ASSERT_TRUE(stored.cellTextRuns.has_value());
    EXPECT_EQ(stored.cellTextRuns->value(QStringLiteral("2:1")), (TextRuns{TextRun{0, 2, bold}}));
    EXPECT_EQ(stored.cellTextRuns->size(), 1);
    EXPECT_EQ(stored.cellText(2, 1), QStringLiteral("abr2c1"));
    EXPECT_EQ(harness->undoSteps(), stepsBefore + 1);
    EXPECT_TRUE(item.hasFocus());
    // Undoes the formatting alone. The typed "ab" is an earlier step, so the text still reads
    // "abr2c1".
    harness->document.undo();
    EXPECT_EQ(storedTable().table().cellText(2, 1), QStringLiteral("abr2c1"));
    // Passes both when the table has no runs at all and when it has runs but none for this cell.
    EXPECT_FALSE(storedTable()
                     .table()
                     .cellTextRuns.value_or(QMap<QString, TextRuns>())
                     .contains(QStringLiteral("2:1")));
    expectModelAndCanvasAgree();
}

TEST_F(CanvasTableTest, APressBesideTheWordsSelectsAndEditsTheCell)
{
    harness->state().setComponentID(std::nullopt);
    TableCellTextItem& item = cell(1, 2);
    // Inside the cell's padding, left of its text.
    click(item, QPointF(-4, 2));
    EXPECT_TRUE(item.hasFocus());
    EXPECT_EQ(harness->state().componentID(), tableID());
    EXPECT_EQ(harness->state().tableRow(), 1);
    EXPECT_EQ(harness->state().tableColumn(), 2);
    type(QStringLiteral("q"));
    // The "q" follows the words although the press was to the left of them.
    EXPECT_EQ(storedTable().table().cellText(1, 2), QStringLiteral("r1c2q"));
}

TEST_F(CanvasTableTest, TheFocusedCellSurvivesASyncAndGoesQuietlyWithItsRow)
{
    TableCellTextItem* item = &cell(2, 1);
    clickText(*item);
    type(QStringLiteral("a"));
    writeTable([](SiteTable& data) { data.caption = QStringLiteral("Opening hours"); });
    // A caption is no part of any cell, so the sync after it must keep this very item, with its
    // focus and text.
    EXPECT_EQ(table().cellItem(2, 1), item);
    EXPECT_TRUE(item->hasFocus());
    EXPECT_EQ(item->toPlainText(), QStringLiteral("r2c1a"));
    type(QStringLiteral("b"));
    EXPECT_EQ(storedTable().table().cellText(2, 1), QStringLiteral("r2c1ab"));

    // Removing the last row: the focused cell's position goes, and with it the focus.
    item = &cell(3, 1);
    clickText(*item);
    harness->takeCalls();
    writeTable([](SiteTable& data) { data.removeRow(3); });
    EXPECT_EQ(table().cellItem(3, 1), nullptr);
    EXPECT_EQ(harness->canvas->scene()->focusItem(), nullptr);
    // The one write is the row's removal. An editor that wrote its text back as it lost the focus
    // would make it two, and could bring the removed cell's text back.
    EXPECT_EQ(harness->takeCalls().count(QStringLiteral("write")), 1);
    const Website before = harness->site();
    // No item has the focus now, so these keys must not reach a cell or change the site.
    type(QStringLiteral("zz"));
    EXPECT_EQ(harness->takeCalls().count(QStringLiteral("write")), 0);
    EXPECT_EQ(harness->site(), before);

    // The same when undo takes away a row that was being typed in.
    writeTable([](SiteTable& data) { data.addRow(); });
    item = &cell(3, 0);
    clickText(*item);
    type(QStringLiteral("n"));
    EXPECT_EQ(storedTable().table().cellText(3, 0), QStringLiteral("n"));
    harness->now += 5;
    // The first undo takes back the typed "n", the second the added row, which leaves three rows
    // and removes the cell being edited.
    harness->document.undo();
    harness->document.undo();
    EXPECT_EQ(storedTable().table().rows().size(), 3);
    EXPECT_EQ(table().cellItem(3, 0), nullptr);
    harness->takeCalls();
    type(QStringLiteral("m"));
    EXPECT_EQ(harness->takeCalls().count(QStringLiteral("write")), 0);
    expectModelAndCanvasAgree();
}

TEST_F(CanvasTableTest, AChangeOfOneCellsRunsOrStyleReachesThatCell)
{
    TextStyle bold;
    bold.bold = true;
    // Held through the writes below, so the test also relies on the cell's item being kept when
    // only its runs or style change.
    const TableCellTextItem& item = cell(1, 1);
    // Reads the runs back from the formatting the document shows, not from the model, so it fails
    // if a change is stored but never reaches the editor.
    const auto shownRuns = [&item] {
        return StyledTextBridge::readBack(*item.document(), Component(ComponentKind::Text)).textRuns;
    };
    writeTable([&bold](SiteTable& data) {
        data.cellTextRuns.emplace();
        data.cellTextRuns->insert(QStringLiteral("1:1"), TextRuns{TextRun{0, 2, bold}});
    });
    EXPECT_EQ(shownRuns(), std::optional<TextRuns>(TextRuns{TextRun{0, 2, bold}}));
    writeTable([](SiteTable& data) {
        data.changeCellStyle(1, 1, [](TableCellStyle& style) { style.alignment = QStringLiteral("right"); });
    });
    // The mask drops the vertical alignment bits, which would otherwise spoil the comparison.
    EXPECT_EQ(item.document()->firstBlock().blockFormat().alignment() & Qt::AlignHorizontal_Mask,
              Qt::AlignRight);
    EXPECT_EQ(cell(1, 0).document()->firstBlock().blockFormat().alignment() & Qt::AlignHorizontal_Mask,
              Qt::AlignLeft);
    // A header row switched off makes every cell of it plain text.
    writeTable([](SiteTable& data) { data.headerRow = false; });
    EXPECT_FALSE(showsBold(cell(0, 1)));
    writeTable([](SiteTable& data) { data.rowHeaders = true; });
    // Row headers make the first column bold and leave the next column plain.
    EXPECT_TRUE(showsBold(cell(2, 0)));
    EXPECT_FALSE(showsBold(cell(2, 1)));
    expectModelAndCanvasAgree();
}

TEST_F(CanvasTableTest, MergedCellsCoverTheirBlockAndCaptionsOfSpacesShowNothing)
{
    writeTable([](SiteTable& data) {
        data.merge(1, 0, 2, 1);
        data.caption = QStringLiteral("   ");
    });
    // Rows 1 to 2 and columns 0 to 1 become one cell: four cells turn into one, so three of the
    // twelve go.
    EXPECT_EQ(table().cellCount(), 12 - 3);
    EXPECT_EQ(table().cellItem(2, 1), nullptr);
    const TableCellsLayout& layout = table().cellsLayout();
    // Frames exist for visible cells only, row by row: the header row takes 0 to 2, so the merged
    // cell is 3.
    const QRectF merged = layout.frames[3];
    EXPECT_NEAR(merged.width(), layout.widths[0] + layout.widths[1], 1e-9);
    EXPECT_NEAR(merged.height(), layout.heights[1] + layout.heights[2], 1e-9);
    // No caption: the grid starts at the top.
    EXPECT_EQ(table().gridViewport().top(), 0);
    writeTable([](SiteTable& data) { data.caption = QStringLiteral("Prices"); });
    // A caption with words pushes the grid down by more than the spacing alone, because its own
    // line takes room too.
    EXPECT_GT(table().gridViewport().top(), CanvasTableItem::captionSpacing);
    clickText(cell(1, 0));
    type(QStringLiteral("m"));
    EXPECT_EQ(storedTable().table().cellText(1, 0), QStringLiteral("r1c0m"));
    expectModelAndCanvasAgree();
}

TEST_F(CanvasTableTest, CellsShowTheirFillsBordersAndTheSelectedMark)
{
    writeTable([](SiteTable& data) {
        data.changeCellStyle(0, 2,
                             [](TableCellStyle& style) { style.background = QStringLiteral("#CC0000"); });
        data.borderColor = QStringLiteral("#00AA00");
        data.borderWidth = 3;
    });
    // Reads the colour at a point given from a cell's top left corner. The index counts three
    // columns to a row, so it holds only while this table has no merged cells.
    const auto pixelAt = [this](const QImage& shot, qint64 row, qint64 column, QPointF inCell) {
        const TableCellsLayout& layout = table().cellsLayout();
        const qsizetype index = row * 3 + column;
        const QPointF point =
            table().mapToItem(harness->canvas->page(),
                              table().gridViewport().topLeft() + layout.frames[index].topLeft() + inCell);
        return harness->pixelAtPage(shot, point);
    };
    // Nothing is selected for this shot, so no selection mark covers a border.
    harness->state().setComponentID(std::nullopt);
    QImage shot = harness->shot();
    // Six points in is past the border of 3, so these read the fills; 1.5 below is the middle of
    // the left border.
    EXPECT_EQ(pixelAt(shot, 0, 1, {6, 6}), QColor("#E5E7EB"));
    EXPECT_EQ(pixelAt(shot, 0, 2, {6, 6}), QColor("#CC0000"));
    EXPECT_EQ(pixelAt(shot, 1, 1, {6, 6}), QColor("#FFFFFF"));
    EXPECT_EQ(pixelAt(shot, 1, 1, {1.5, 20}), QColor("#00AA00"));

    harness->state().setComponentID(tableID());
    harness->state().setTableRow(1);
    harness->state().setTableColumn(1);
    shot = harness->shot();
    const QColor mark = pixelAt(shot, 1, 1, {1, 20});
    // The selected cell's mark is drawn over its green border. Only a strong blue with little red
    // is asked for, not an exact colour.
    EXPECT_GT(mark.blue(), 200);
    EXPECT_LT(mark.red(), 60);
    EXPECT_EQ(pixelAt(shot, 1, 2, {1.5, 20}), QColor("#00AA00"));

    writeTable([](SiteTable& data) { data.showCellBorders = false; });
    harness->state().setComponentID(std::nullopt);
    shot = harness->shot();
    // Width and colour are still stored, but with borders off the cell's own fill shows where the
    // border was.
    EXPECT_EQ(pixelAt(shot, 1, 1, {1.5, 20}), QColor("#FFFFFF"));
}

TEST_F(CanvasTableTest, AWideTableScrollsAndKeepsTheCaretInView)
{
    // Twelve columns on a phone's width are more than the grid can show, which gives it something
    // to scroll.
    start(tableSite(3, 12), EditorDevice::Phone, {700, 900});
    ASSERT_GT(table().maximumScrollOffset(), 100);
    ASSERT_TRUE(table().scrollBar()->isVisible());
    EXPECT_EQ(table().scrollOffset(), 0);
    // The caret is mapped into the table's coordinates, where the grid's viewport is given. Only
    // left and right are compared, since the grid scrolls sideways.
    const auto caretShows = [this](const TableCellTextItem& item) {
        const QRectF caret = item.mapRectToItem(&table(), item.caretRect());
        const QRectF room = table().gridViewport();
        return caret.left() >= room.left() && caret.right() <= room.right();
    };

    // Typing in a cell right of the room scrolls it in.
    TableCellTextItem& last = cell(1, 11);
    EXPECT_FALSE(caretShows(last));
    // The last cell is out of view and cannot be clicked, so a visible cell is clicked first and
    // the focus is then set directly.
    clickText(cell(1, 0));
    last.setFocus();
    QTextCursor end(last.document());
    end.movePosition(QTextCursor::End);
    last.setTextCursor(end);
    // Taken before the typing, to show that the row grows as its words wrap.
    const double rowHeight = table().cellsLayout().heights[1];
    type(QStringLiteral(" more words"));
    EXPECT_EQ(storedTable().table().cellText(1, 11), QStringLiteral("r1c11 more words"));
    // The narrow cell wraps its words, and its row grows with them, also with the
    // line the last key makes.
    EXPECT_GT(table().cellsLayout().heights[1], rowHeight);
    expectRowsHoldTheirCells();
    // Return adds an empty line, so the row must make room at once, without waiting for another
    // key.
    QTest::keyClick(harness->canvas->viewport(), Qt::Key_Return);
    expectRowsHoldTheirCells();
    EXPECT_TRUE(caretShows(last));
    EXPECT_NEAR(table().scrollOffset(), table().maximumScrollOffset(), 20);
    // Home brings the caret, and the grid, back to the left.
    TableCellTextItem& first = cell(1, 0);
    first.setFocus();
    QTest::keyClick(harness->canvas->viewport(), Qt::Key_Home);
    EXPECT_TRUE(caretShows(first));
    EXPECT_LT(table().scrollOffset(), table().cellsLayout().widths[0] / 2);

    // The sideways wheel scrolls the grid; an upright one is the canvas's.
    const QPoint over = viewportPoint(cell(2, 1), {2, 2});
    // Builds the event by hand to choose the angle of each axis: the first number turns sideways,
    // the second upright. A negative sideways turn scrolls the grid to the right.
    const auto wheel = [&](QPoint angle, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWheelEvent event(over, harness->canvas->viewport()->mapToGlobal(over), {}, angle, Qt::NoButton,
                          modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(harness->canvas->viewport(), &event);
    };
    wheel({-240, 0});
    const double sideways = table().scrollOffset();
    EXPECT_GT(sideways, 0);
    wheel({0, -120});
    EXPECT_EQ(table().scrollOffset(), sideways);
    // With Shift held, an upright wheel turns sideways, as in any horizontal scroll area.
    const int canvasScroll = harness->canvas->verticalScrollBar()->value();
    wheel({0, -120}, Qt::ShiftModifier);
    const double wheeled = table().scrollOffset();
    EXPECT_GT(wheeled, sideways);
    // The turn must be used by the grid alone; the canvas must not scroll with it.
    EXPECT_EQ(harness->canvas->verticalScrollBar()->value(), canvasScroll);
    wheel({0, 120}, Qt::ShiftModifier);
    EXPECT_LT(table().scrollOffset(), wheeled);
    wheel({0, -120}, Qt::ShiftModifier);
    // One notch back and one forward end at exactly the same offset, which holds only if neither
    // is cut short at an end of the range.
    EXPECT_EQ(table().scrollOffset(), wheeled);

    // A press on the bar's track right of its thumb moves a page on.
    TableScrollBarItem& bar = *table().scrollBar();
    const QRectF thumb = bar.thumbRect();
    // Ten points right of the thumb, but at least two inside the bar's end, so the press still
    // hits the track when the thumb is almost there.
    click(bar, QPointF(std::min(thumb.right() + 10, bar.boundingRect().right() - 2), 4));
    EXPECT_GT(table().scrollOffset(), wheeled);
    // The bar and the grid must agree on the offset after a press on the bar as well.
    EXPECT_EQ(bar.value(), table().scrollOffset());
}

TEST_F(CanvasTableTest, ARightClickOnACellOpensTheTablesComponentMenu)
{
    const QPoint at = viewportPoint(cell(2, 1), cell(2, 1).boundingRect().center());
    // A QPointer turns null when its menu is deleted, so it never points at a menu that has gone.
    QPointer<QMenu> menu = rightClickMenuAt(*harness->canvas, at);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menuTitles(*menu), (QStringList{"Copy Component", "Paste", "Duplicate Component"}));
    const Website before = harness->site();
    // The first action is "Copy Component", as the titles above confirm.
    menu->actions().first()->trigger();
    menu->close();
    ASSERT_TRUE(harness->state().copiedContent().has_value());
    // A right click inside a cell copies the whole table component, not the cell's text, and the
    // site stays as it was.
    EXPECT_EQ(harness->state().copiedContent()->components.first().id, tableID());
    EXPECT_EQ(harness->site(), before);
}

} // namespace
} // namespace tovalen
