#include "CanvasTestSupport.h"
#include "ShellTestSupport.h"
#include "canvas/CanvasTableItem.h"
#include "canvas/CanvasTextItem.h"
#include "canvas/CanvasView.h"
#include "canvas/ComponentCellItem.h"
#include "canvas/PageItem.h"
#include "canvas/SectionBandItem.h"
#include "canvas/TableCellTextItem.h"
#include "inspector/CaptionEditor.h"
#include "inspector/InspectorPanel.h"
#include "inspector/InspectorPicker.h"
#include "inspector/InspectorSlider.h"
#include "inspector/TableControls.h"
#include "shell/DocumentController.h"
#include "window/DocumentWindow.h"
#include "window/EditorContent.h"
#include "window/EditorToolbar.h"
#include "window/InspectorColumn.h"
#include "window/PageCanvasColumn.h"

#include <QApplication>
#include <QAbstractItemView>
#include <QComboBox>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <gtest/gtest.h>

namespace tovalen {
namespace {

using namespace test;

// The first heading or text of the window's canvas.
CanvasTextItem* firstTextItem(CanvasView& canvas, ComponentKind kind)
{
    for (const SectionBandItem* band : canvas.page()->bands()) {
        for (ComponentCellItem* cell : band->cells()) {
            if (cell->component().kind == kind)
                return cell->textItem();
        }
    }
    return nullptr;
}

const Component* storedComponent(const Website& site, const QUuid& id)
{
    for (const Page& page : site.pages)
        for (const Section& section : page.sections)
            for (const Component& component : section.components)
                if (component.id == id)
                    return &component;
    return nullptr;
}

QAction* menuAction(const DocumentWindow& window, const QString& text)
{
    for (QAction* action : window.menuBar()->findChildren<QAction*>()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

// The pixels darker than the canvas paper inside the item's text.
int inkPixels(CanvasView& canvas, const CanvasTextItem& item)
{
    const QImage shot = canvas.viewport()->grab().toImage();
    const QRect area = canvas.mapFromScene(item.mapToScene(item.boundingRect())).boundingRect();
    int count = 0;
    for (int y = std::max(area.top(), 0); y <= std::min(area.bottom(), shot.height() - 1); ++y) {
        for (int x = std::max(area.left(), 0); x <= std::min(area.right(), shot.width() - 1); ++x)
            count += shot.pixelColor(x, y).lightness() < 128 ? 1 : 0;
    }
    return count;
}

// The sample site opened in a document window, shown and active.
class CanvasTextInWindow : public ::testing::Test
{
protected:
    // Before the warning guard listens.
    static void SetUpTestSuite() { startWebEngineOnce(); }

    void SetUp() override
    {
        writePackage(SampleEditorSite().site, path);
        window = controller.openDocument(path);
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        column = qobject_cast<PageCanvasColumn*>(window->editorContent()->canvas());
        ASSERT_NE(column, nullptr);
    }
    void TearDown() override
    {
        if (window)
            window->close();
    }
    // Shows the About page, whose first component is a table, with the component
    // group open; gives the table's identifier.
    QUuid showAboutTable() const
    {
        EditorView& view = window->editorView();
        const Page& about = window->siteDocument().site().pages[1];
        view.inspectorGroups().setValue(InspectorGroupFlags::Flag::ComponentInspectorExpanded, true);
        view.state().setPageID(about.id);
        return about.sections[0].components[0].id;
    }

    QtWarningGuard warnings;
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Site.tovalen"));
    DocumentController controller{std::make_unique<FakeDialogs>(), idleTimers()};
    DocumentWindow* window = nullptr;
    PageCanvasColumn* column = nullptr;
};

// Keys reach the canvas text through the window: its undo and its Format menu.
TEST_F(CanvasTextInWindow, FormatKeysAndUndoActOnTheFocusedText)
{
    CanvasView& canvas = *column->canvas();
    CanvasTextItem* heading = firstTextItem(canvas, ComponentKind::Heading);
    ASSERT_NE(heading, nullptr);
    const QUuid id = heading->componentID();
    const QString before = storedComponent(window->siteDocument().site(), id)->content;
    ASSERT_FALSE(before.isEmpty());

    QTest::mouseClick(canvas.viewport(), Qt::LeftButton, {},
                      canvas.mapFromScene(heading->mapToScene(heading->boundingRect().center())));
    ASSERT_TRUE(heading->hasFocus());
    EXPECT_EQ(column->textFormattingTarget(), heading);
    QTextCursor end(heading->document());
    end.movePosition(QTextCursor::End);
    heading->setTextCursor(end);
    QTest::keyClicks(canvas.viewport(), QStringLiteral("zz"));
    EXPECT_EQ(storedComponent(window->siteDocument().site(), id)->content, before + QStringLiteral("zz"));

    // Select the two typed letters; Ctrl+B makes them not bold in a heading.
    QTest::keyClick(canvas.viewport(), Qt::Key_Left, Qt::ShiftModifier);
    QTest::keyClick(canvas.viewport(), Qt::Key_Left, Qt::ShiftModifier);
    QTest::keyClick(canvas.viewport(), Qt::Key_B, Qt::ControlModifier);
    TextStyle notBold;
    notBold.bold = false;
    const qint64 length = before.size();
    EXPECT_EQ(storedComponent(window->siteDocument().site(), id)->textRuns, (TextRuns{{length, 2, notBold}}));

    // Ctrl+Z takes back the formatting, then the typing; the item stays and keeps the focus.
    QTest::keyClick(canvas.viewport(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(storedComponent(window->siteDocument().site(), id)->textRuns, std::nullopt);
    QTest::keyClick(canvas.viewport(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(storedComponent(window->siteDocument().site(), id)->content, before);
    EXPECT_EQ(heading->toPlainText(), before);
    EXPECT_EQ(firstTextItem(canvas, ComponentKind::Heading), heading);
    EXPECT_TRUE(heading->hasFocus());
}

// The Format menu follows the canvas's text selection; with the focus in an
// inspector field its keys and items leave the words alone.
TEST_F(CanvasTextInWindow, FormatMenuActsOnlyOnSelectedCanvasWords)
{
    CanvasView& canvas = *column->canvas();
    CanvasTextItem* text = firstTextItem(canvas, ComponentKind::Text);
    ASSERT_NE(text, nullptr);
    const QList<QAction*> actions = {menuAction(*window, QStringLiteral("Bold")),
                                     menuAction(*window, QStringLiteral("Italic")),
                                     menuAction(*window, QStringLiteral("Underline"))};
    ASSERT_FALSE(actions.contains(nullptr));
    const auto enabled = [&actions] {
        return std::all_of(actions.cbegin(), actions.cend(),
                           [](QAction* action) { return action->isEnabled(); });
    };
    const auto disabled = [&actions] {
        return std::none_of(actions.cbegin(), actions.cend(),
                            [](QAction* action) { return action->isEnabled(); });
    };
    EXPECT_TRUE(disabled()) << "nothing selected";

    QTest::mouseClick(canvas.viewport(), Qt::LeftButton, {},
                      canvas.mapFromScene(text->mapToScene(text->boundingRect().center())));
    ASSERT_TRUE(text->hasFocus());
    EXPECT_TRUE(disabled()) << "a caret only";
    const int inkBefore = inkPixels(canvas, *text);
    QTest::keyClick(canvas.viewport(), Qt::Key_Home);
    QTest::keyClick(canvas.viewport(), Qt::Key_End, Qt::ShiftModifier);
    EXPECT_TRUE(enabled());

    QTest::keyClick(canvas.viewport(), Qt::Key_B, Qt::ControlModifier);
    const Component* stored = storedComponent(window->siteDocument().site(), text->componentID());
    TextStyle bold;
    bold.bold = true;
    ASSERT_EQ(stored->textRuns, (TextRuns{{0, stored->content.size(), bold}}));
    // The plain words turned bold: without the selection's highlight there is more ink.
    QTest::keyClick(canvas.viewport(), Qt::Key_End);
    EXPECT_GT(inkPixels(canvas, *text), inkBefore * 11 / 10);
    QTest::keyClick(canvas.viewport(), Qt::Key_Home, Qt::ShiftModifier);

    // A click into an inspector field takes the focus from the words.
    QLineEdit* field = nullptr;
    for (QLineEdit* candidate : window->editorContent()->inspector()->findChildren<QLineEdit*>()) {
        if (!field && candidate->isVisible() && candidate->isEnabled())
            field = candidate;
    }
    ASSERT_NE(field, nullptr);
    QTest::mouseClick(field, Qt::LeftButton);
    ASSERT_TRUE(field->hasFocus());
    ASSERT_FALSE(text->hasFocus());
    const Website before = window->siteDocument().site();
    for (const Qt::Key key : {Qt::Key_B, Qt::Key_I, Qt::Key_U})
        QTest::keyClick(field, key, Qt::ControlModifier);
    // The words stay selected for the inspector, so the items stay enabled and act on nothing.
    ASSERT_TRUE(enabled());
    for (QAction* action : actions)
        action->trigger();
    EXPECT_EQ(window->siteDocument().site(), before);
}

// A click into a cell of the canvas's table leads the inspector's table panel to
// that cell, and the Format menu's Bold acts on the words selected in it alone.
TEST_F(CanvasTextInWindow, AClickedTableCellLeadsTheTablePanelAndBoldStaysInIt)
{
    const QUuid tableID = showAboutTable();
    const auto storedTable = [this, tableID] {
        return storedComponent(window->siteDocument().site(), tableID)->table();
    };
    CanvasView& canvas = *column->canvas();
    ComponentCellItem* tableCell = canvas.cellOf(tableID);
    ASSERT_NE(tableCell, nullptr);
    CanvasTableItem& table = *tableCell->tableItem();
    const SiteTable before = storedTable();
    ASSERT_GE(before.rows().size(), 3);
    ASSERT_GE(before.columnCount(), 2);

    const struct
    {
        qint64 row, column;
    } clicks[] = {{1, 1}, {2, 0}};
    for (const auto& clicked : clicks) {
        SCOPED_TRACE(testing::Message() << clicked.row << ":" << clicked.column);
        TableCellTextItem* item = table.cellItem(clicked.row, clicked.column);
        ASSERT_NE(item, nullptr);
        QTest::mouseClick(canvas.viewport(), Qt::LeftButton, {},
                          canvas.mapFromScene(item->mapToScene(item->boundingRect().center())));
        ASSERT_TRUE(item->hasFocus());
        TableControls* panel = nullptr;
        for (TableControls* candidate : window->findChildren<TableControls*>()) {
            if (candidate->isVisible())
                panel = candidate;
        }
        ASSERT_NE(panel, nullptr) << "the table's panel is shown";
        EXPECT_EQ(panel->row()->currentIndex(), clicked.row);
        EXPECT_EQ(panel->column()->currentIndex(), clicked.column);
    }

    // Words typed into the last cell clicked, then made bold through the menu.
    TableCellTextItem* item = table.cellItem(2, 0);
    const QString words = QStringLiteral("some words");
    QTest::keyClicks(canvas.viewport(), words);
    QTest::keyClick(canvas.viewport(), Qt::Key_Home);
    QTest::keyClick(canvas.viewport(), Qt::Key_End, Qt::ShiftModifier);
    SiteTable typed = before;
    typed.setCell(2, 0, before.cellText(2, 0) + words);
    QAction* bold = menuAction(*window, QStringLiteral("Bold"));
    ASSERT_NE(bold, nullptr);
    ASSERT_TRUE(bold->isEnabled());
    bold->trigger();
    const SiteTable after = storedTable();
    TextStyle boldStyle;
    boldStyle.bold = true;
    const QString cellText = typed.cellText(2, 0);
    ASSERT_TRUE(after.cellTextRuns.has_value());
    EXPECT_EQ(after.cellTextRuns->keys(), QStringList{SiteTable::cellKey(2, 0)}) << "no other cell";
    EXPECT_EQ(after.cellTextRuns->value(SiteTable::cellKey(2, 0)),
              (TextRuns{{0, cellText.size(), boldStyle}}));
    EXPECT_EQ(after.cells, typed.cells);
    EXPECT_TRUE(item->hasFocus());
}

// Opening the menu takes the keyboard from the canvas for a while; the item chosen
// still acts on the words selected before it opened, and only then.
TEST_F(CanvasTextInWindow, FormatMenuItemsChosenWithTheMouseActOnTheSelectedWords)
{
    CanvasView& canvas = *column->canvas();
    CanvasTextItem* text = firstTextItem(canvas, ComponentKind::Text);
    ASSERT_NE(text, nullptr);
    QTest::mouseClick(canvas.viewport(), Qt::LeftButton, {},
                      canvas.mapFromScene(text->mapToScene(text->boundingRect().center())));
    ASSERT_TRUE(text->hasFocus());
    QTest::keyClick(canvas.viewport(), Qt::Key_Home);
    QTest::keyClick(canvas.viewport(), Qt::Key_End, Qt::ShiftModifier);
    const qint64 length = storedComponent(window->siteDocument().site(), text->componentID())->content.size();

    QMenu* format = nullptr;
    for (QAction* action : window->menuBar()->actions()) {
        if (action->menu() && action->text().remove(u'&') == QStringLiteral("Format"))
            format = action->menu();
    }
    ASSERT_NE(format, nullptr);
    struct Case
    {
        const char* item;
        std::optional<bool> TextStyle::*flag;
    };
    TextStyle expected;
    for (const Case& c : {Case{"Italic", &TextStyle::italic}, Case{"Underline", &TextStyle::underline}}) {
        SCOPED_TRACE(c.item);
        QAction* item = menuAction(*window, QString::fromLatin1(c.item));
        ASSERT_NE(item, nullptr);
        QMenuBar* bar = window->menuBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(format->menuAction()).center());
        ASSERT_TRUE(QTest::qWaitFor([format] { return format->isVisible(); }));
        QTest::mouseClick(format, Qt::LeftButton, {}, format->actionGeometry(item).center());
        ASSERT_TRUE(QTest::qWaitFor([format] { return !format->isVisible(); }));
        expected.*(c.flag) = true;
        EXPECT_EQ(storedComponent(window->siteDocument().site(), text->componentID())->textRuns,
                  (TextRuns{{0, length, expected}}));
        EXPECT_TRUE(text->hasFocus());
    }
}

// Tab and Shift+Tab pass the keyboard on from a canvas text to the window's other
// controls: the text keeps what it had and the canvas keeps no hold on the keyboard.
TEST_F(CanvasTextInWindow, TabAndShiftTabLeaveTheTextWithoutTypingIntoIt)
{
    CanvasView& canvas = *column->canvas();
    CanvasTextItem* heading = firstTextItem(canvas, ComponentKind::Heading);
    ASSERT_NE(heading, nullptr);
    const QString before = storedComponent(window->siteDocument().site(), heading->componentID())->content;
    for (const Qt::KeyboardModifiers direction : {Qt::NoModifier, Qt::ShiftModifier}) {
        QTest::mouseClick(canvas.viewport(), Qt::LeftButton, {},
                          canvas.mapFromScene(heading->mapToScene(heading->boundingRect().center())));
        ASSERT_TRUE(heading->hasFocus());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, direction);
        EXPECT_EQ(storedComponent(window->siteDocument().site(), heading->componentID())->content, before);
        EXPECT_FALSE(heading->hasFocus());
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        EXPECT_NE(QApplication::focusWidget(), &canvas) << "the keyboard went on to another control";
    }
}

// After a button of the table panel reshapes the table, the keyboard is back in the
// selected cell: a Space types into it instead of pressing the button again.
TEST_F(CanvasTextInWindow, TheKeyboardReturnsToTheSelectedCellAfterARowOrColumnGoes)
{
    const QUuid tableID = showAboutTable();
    const auto storedTable = [this, tableID] {
        return storedComponent(window->siteDocument().site(), tableID)->table();
    };
    CanvasView& canvas = *column->canvas();
    CanvasTableItem& table = *canvas.cellOf(tableID)->tableItem();
    TableCellTextItem* clicked = table.cellItem(1, 1);
    ASSERT_NE(clicked, nullptr);
    QTest::mouseClick(canvas.viewport(), Qt::LeftButton, {},
                      canvas.mapFromScene(clicked->mapToScene(clicked->boundingRect().center())));
    TableControls* panel = nullptr;
    for (TableControls* candidate : window->findChildren<TableControls*>()) {
        if (candidate->isVisible())
            panel = candidate;
    }
    ASSERT_NE(panel, nullptr);
    auto* scroll = window->findChild<InspectorPanel*>();
    ASSERT_NE(scroll, nullptr);

    for (QPushButton* button : {panel->deleteRow(), panel->deleteColumn(), panel->addRow()}) {
        SCOPED_TRACE(button->text().toStdString());
        ASSERT_TRUE(button->isEnabled());
        // The group opens in a short animation: the panel has its place once it ends.
        ASSERT_TRUE(QTest::qWaitFor([&] {
            scroll->ensureWidgetVisible(button);
            return window->childAt(button->mapTo(window, button->rect().center())) == button;
        })) << "the button shows";
        const SiteTable before = storedTable();
        QTest::mouseClick(button, Qt::LeftButton);
        const SiteTable reshaped = storedTable();
        ASSERT_NE(reshaped.rows().size() * 100 + reshaped.columnCount(),
                  before.rows().size() * 100 + before.columnCount());
        ASSERT_TRUE(QTest::qWaitFor([&canvas] { return canvas.hasFocus(); }));
        const qint64 row = window->editorView().state().tableRow();
        const qint64 column = window->editorView().state().tableColumn();
        TableCellTextItem* selected = table.cellItem(row, column);
        ASSERT_NE(selected, nullptr);
        EXPECT_TRUE(selected->hasFocus());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        EXPECT_EQ(storedTable().rows().size(), reshaped.rows().size()) << "the Space pressed no button";
        EXPECT_EQ(storedTable().columnCount(), reshaped.columnCount());
        EXPECT_EQ(storedTable().cellText(row, column), reshaped.cellText(row, column) + u' ');
        // The buttons are still on the way of Tab.
        EXPECT_EQ(button->focusPolicy() & Qt::TabFocus, Qt::TabFocus);
    }
    if (const QString shots = qEnvironmentVariable("TOVALEN_SCREENSHOT_DIR"); !shots.isEmpty())
        window->grab().save(shots + QStringLiteral("/table-keyboard-after-delete.png"));
}

// Rows and columns deleted one after another through the panel's pickers and buttons:
// after each deletion the selection is the same index, or the new last row or column
// when the last one went, whatever the deletions before it left behind.
TEST_F(CanvasTextInWindow, EachDeletionThroughThePanelSelectsTheSameOrTheNewLastRowOrColumn)
{
    const QUuid tableID = showAboutTable();
    EditorView& view = window->editorView();
    const auto storedTable = [this, tableID] {
        return storedComponent(window->siteDocument().site(), tableID)->table();
    };
    // Five rows and five columns, each cell named by its row and column: "r1c1" … "r5c5".
    {
        Website site = window->siteDocument().site();
        SiteTable table;
        table.cells.clear();
        for (int row = 1; row <= 5; ++row) {
            QStringList cells;
            for (int column = 1; column <= 5; ++column)
                cells.append(QStringLiteral("r%1c%2").arg(row).arg(column));
            table.cells.append(cells);
        }
        site.pages[1].sections[0].components[0].setTable(table);
        window->siteDocument().edit(std::move(site));
    }
    view.state().setSectionID(window->siteDocument().site().pages[1].sections[0].id);
    view.state().setComponentID(tableID);
    TableControls* panel = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        for (TableControls* candidate : window->findChildren<TableControls*>()) {
            if (candidate->isVisible())
                panel = candidate;
        }
        return panel != nullptr;
    })) << "the table's panel is shown";
    auto* scroll = window->findChild<InspectorPanel*>();
    ASSERT_NE(scroll, nullptr);
    const auto showWidget = [&](QWidget* widget) {
        return QTest::qWaitFor([&] {
            scroll->ensureWidgetVisible(widget);
            return window->childAt(widget->mapTo(window, widget->rect().center())) == widget;
        });
    };
    // Chooses an item of a picker as the user does: opening its list and clicking the item.
    const auto choose = [&](QComboBox* picker, const QString& item) {
        ASSERT_TRUE(showWidget(picker));
        QTest::mouseClick(picker, Qt::LeftButton);
        QAbstractItemView* list = picker->view();
        ASSERT_TRUE(QTest::qWaitFor([list] { return list->isVisible(); })) << "the list opens";
        const int index = picker->findText(item);
        ASSERT_GE(index, 0) << item.toStdString();
        const QModelIndex at = list->model()->index(index, 0);
        list->scrollTo(at);
        // The list takes no release for a double-click's time after it opened.
        ASSERT_TRUE(QTest::qWaitFor([&] {
            if (list->isVisible())
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(at).center());
            return !list->isVisible();
        })) << "the list closes";
    };
    const auto press = [&](QPushButton* button) {
        ASSERT_TRUE(showWidget(button));
        ASSERT_TRUE(button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton);
    };
    // The first cell of each row, or the first row's cell of each column.
    const auto rowNames = [&] {
        QStringList names;
        for (const QStringList& row : storedTable().rows())
            names.append(row.value(0).left(2));
        return names.join(u' ');
    };
    const auto columnNames = [&] {
        QStringList names;
        for (const QString& cell : storedTable().rows().value(0))
            names.append(cell.mid(2));
        return names.join(u' ');
    };

    struct Step
    {
        bool rows;
        int chosen;
        const char* left;
        qint64 selected;
    };
    const Step steps[] = {
        {true, 2, "r1 r3 r4 r5", 1},      // the second row goes: the next one moves up into the selection
        {true, 4, "r1 r3 r4", 2},         // the last row goes: the new last row is selected
        {true, 1, "r3 r4", 0},            // the first row goes
        {true, 2, "r3", 0},               // the last row goes again
        {false, 5, "c1 c2 c3 c4", 3},     // the last column goes
        {false, 2, "c1 c3 c4", 1},        // the second column goes
        {false, 3, "c1 c3", 1},           // the last column goes after another went
        {false, 1, "c3", 0},              // the first column goes
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << (step.rows ? "row " : "column ") << step.chosen);
        QComboBox* picker = step.rows ? panel->row() : panel->column();
        choose(picker, (step.rows ? QStringLiteral("Row %1") : QStringLiteral("Column %1")).arg(step.chosen));
        EXPECT_EQ(step.rows ? view.state().tableRow() : view.state().tableColumn(), step.chosen - 1);
        press(step.rows ? panel->deleteRow() : panel->deleteColumn());
        EXPECT_EQ((step.rows ? rowNames() : columnNames()).toStdString(), step.left);
        // Once the canvas has the keyboard again, with whatever its items tell the window late.
        ASSERT_TRUE(QTest::qWaitFor([this] { return column->canvas()->hasFocus(); }));
        QCoreApplication::processEvents();
        EXPECT_EQ(step.rows ? view.state().tableRow() : view.state().tableColumn(), step.selected);
        EXPECT_EQ(picker->currentIndex(), step.selected) << "the picker shows the selection";
        if (step.rows && step.chosen == 4)
            EXPECT_EQ(panel->cellHeading()->text(), "Selected cell: row 3, column 1");
    }
    if (const QString shots = qEnvironmentVariable("TOVALEN_SCREENSHOT_DIR"); !shots.isEmpty())
        window->grab().save(shots + QStringLiteral("/table-after-deletions.png"));
}

// Whatever inspector control had the keys (a picker just chosen from, a field typed
// in, a slider moved), a click into a canvas text or a table cell gives them to the
// text: the keys edit its words and leave the control's value alone. Under X the
// clicks are the server's own pointer.
TEST_F(CanvasTextInWindow, AClickIntoACanvasTextOrCellTakesTheKeysFromAnyInspectorControl)
{
    const QUuid tableID = showAboutTable();
    EditorView& view = window->editorView();
    // A text beside the table, on the same page.
    Component words(ComponentKind::Text);
    words.content = QStringLiteral("Third column");
    {
        Website site = window->siteDocument().site();
        site.pages[1].sections[0].components.append(words);
        window->siteDocument().edit(std::move(site));
    }
    const bool onX = QGuiApplication::platformName() == QLatin1String("xcb");
    const auto runPointer = [](const QStringList& steps) {
        QProcess pointer;
        pointer.start(QStringLiteral("xdotool"), steps);
        ASSERT_TRUE(pointer.waitForStarted());
        ASSERT_TRUE(QTest::qWaitFor([&] { return pointer.state() == QProcess::NotRunning; }, 20000));
        ASSERT_EQ(pointer.exitCode(), 0) << pointer.readAllStandardError().toStdString();
    };
    // A click at a point of a widget: the X server's pointer where there is one.
    const auto click = [&](QWidget* widget, QPoint at) {
        if (!onX) {
            QTest::mouseClick(widget, Qt::LeftButton, {}, at);
            return;
        }
        const QPoint global = widget->mapToGlobal(at);
        runPointer({QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y()),
                    QStringLiteral("sleep"), QStringLiteral("0.05"), QStringLiteral("click"),
                    QStringLiteral("1")});
    };
    CanvasView& canvas = *column->canvas();
    auto* scroll = window->findChild<InspectorPanel*>();
    ASSERT_NE(scroll, nullptr);
    const auto showWidget = [&](QWidget* widget) {
        // Shown where it was at the last look too: the inspector has stopped scrolling
        // to the selection, so the pointer finds it where it is seen.
        std::optional<QPoint> seen;
        return QTest::qWaitFor([&] {
            scroll->ensureWidgetVisible(widget);
            const QPoint place = widget->mapTo(window, widget->rect().center());
            QWidget* shown = window->childAt(place);
            const bool still = seen == place;
            seen = place;
            return still && (shown == widget || widget->isAncestorOf(shown));
        });
    };
    const auto tablePanel = [&]() -> TableControls* {
        for (TableControls* candidate : window->findChildren<TableControls*>()) {
            if (candidate->isVisible())
                return candidate;
        }
        return nullptr;
    };
    // Chooses a picker's item by opening its list and clicking the item.
    const auto choose = [&](QComboBox* picker, const QString& item) {
        ASSERT_TRUE(showWidget(picker));
        click(picker, picker->rect().center());
        QAbstractItemView* list = picker->view();
        ASSERT_TRUE(QTest::qWaitFor([list] { return list->isVisible(); })) << "the list opens";
        const QModelIndex at = list->model()->index(picker->findText(item), 0);
        ASSERT_TRUE(at.isValid()) << item.toStdString();
        list->scrollTo(at);
        // The list takes no release for a double-click's time after it opened.
        ASSERT_TRUE(QTest::qWaitFor([&] {
            if (list->isVisible())
                click(list->viewport(), list->visualRect(at).center());
            return !list->isVisible();
        })) << "the list closes";
    };

    struct Control
    {
        const char* name;
        std::function<QWidget*(TableControls&)> widget;
        // What the user does in it; it then has the keys.
        std::function<void(QWidget*)> use;
    };
    const Control controls[] = {
        {"the cell alignment picker", [](TableControls& panel) -> QWidget* { return panel.cellAlignment(); },
         [&](QWidget* widget) { choose(static_cast<QComboBox*>(widget), QStringLiteral("Table default")); }},
        // A click on an item too soon after the list opened leaves it open.
        {"the cell alignment picker with its list open",
         [](TableControls& panel) -> QWidget* { return panel.cellAlignment(); },
         [&](QWidget* widget) {
             ASSERT_TRUE(showWidget(widget));
             click(widget, widget->rect().center());
             auto* picker = static_cast<QComboBox*>(widget);
             ASSERT_TRUE(QTest::qWaitFor([picker] { return picker->view()->isVisible(); }));
         }},
        {"the toolbar's canvas picker with its list open",
         [this](TableControls&) -> QWidget* { return window->findChild<EditorToolbar*>()->devicePicker(); },
         [&](QWidget* widget) {
             click(widget, widget->rect().center());
             auto* picker = static_cast<QComboBox*>(widget);
             ASSERT_TRUE(QTest::qWaitFor([picker] { return picker->view()->isVisible(); }));
         }},
        {"the row picker", [](TableControls& panel) -> QWidget* { return panel.row(); },
         [&](QWidget* widget) { choose(static_cast<QComboBox*>(widget), QStringLiteral("Row 2")); }},
        {"the table's alignment picker", [](TableControls& panel) -> QWidget* { return panel.alignment(); },
         [&](QWidget* widget) { choose(static_cast<QComboBox*>(widget), QStringLiteral("Center")); }},
        {"the caption field", [](TableControls& panel) -> QWidget* { return panel.caption(); },
         [&](QWidget* widget) {
             ASSERT_TRUE(showWidget(widget));
             click(widget, widget->rect().center());
             ASSERT_TRUE(QTest::qWaitFor([widget] { return widget->hasFocus(); }));
             QTest::keyClicks(widget, QStringLiteral("Hours"));
         }},
        {"the padding slider", [](TableControls& panel) -> QWidget* { return panel.padding(); },
         [&](QWidget* widget) {
             ASSERT_TRUE(showWidget(widget));
             click(widget, widget->rect().center());
             ASSERT_TRUE(QTest::qWaitFor([widget] { return widget->hasFocus(); }));
         }},
    };
    struct Target
    {
        const char* name;
        std::optional<std::pair<qint64, qint64>> cell;
    };
    const Target targets[] = {{"a table cell", std::pair<qint64, qint64>(1, 1)}, {"a text", std::nullopt}};
    const auto storedWords = [&](const Target& target) {
        const Component* component = storedComponent(window->siteDocument().site(),
                                                      target.cell ? tableID : words.id);
        return target.cell ? component->table().cellText(target.cell->first, target.cell->second)
                           : component->content;
    };
    const auto textItem = [&](const Target& target) -> CanvasTextItem* {
        ComponentCellItem* cell = canvas.cellOf(target.cell ? tableID : words.id);
        if (!cell)
            return nullptr;
        if (target.cell)
            return cell->tableItem()->cellItem(target.cell->first, target.cell->second);
        return cell->textItem();
    };
    for (const Control& control : controls) {
        for (const Target& target : targets) {
            SCOPED_TRACE(testing::Message() << control.name << ", then " << target.name);
            // The table's panel shows while the table is selected.
            view.state().setSectionID(window->siteDocument().site().pages[1].sections[0].id);
            view.state().setComponentID(tableID);
            TableControls* panel = nullptr;
            ASSERT_TRUE(QTest::qWaitFor([&] { return (panel = tablePanel()) != nullptr; }));
            CanvasTextItem* item = textItem(target);
            ASSERT_NE(item, nullptr);
            const QPoint at = canvas.mapFromScene(item->mapToScene(item->boundingRect().center()));
            // The text had the keys before the control took them. Without a window
            // manager nothing makes the window active again after a list went away.
            window->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(window));
            click(canvas.viewport(), at);
            ASSERT_TRUE(QTest::qWaitFor([&] { return item->hasFocus(); }));
            view.state().setSectionID(window->siteDocument().site().pages[1].sections[0].id);
            view.state().setComponentID(tableID);
            ASSERT_TRUE(QTest::qWaitFor([&] { return (panel = tablePanel()) != nullptr; }));
            QWidget* widget = control.widget(*panel);
            control.use(widget);
            ASSERT_TRUE(QApplication::focusWidget() == widget ||
                        (QApplication::activePopupWidget() &&
                         QApplication::activePopupWidget()->isAncestorOf(QApplication::focusWidget())))
                << "the control has the keys";

            const QString before = storedWords(target);
            const Website beforeKeys = window->siteDocument().site();
            click(canvas.viewport(), at);
            EXPECT_TRUE(QTest::qWaitFor([&] { return item->hasFocus(); })) << "the text has the keys";
            EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "no list is left open";
            for (const Qt::Key key : {Qt::Key_End, Qt::Key_Return, Qt::Key_Return, Qt::Key_Up, Qt::Key_Delete})
                QTest::keyClick(QApplication::focusWidget(), key);
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("xy"));
            EXPECT_EQ(storedWords(target).toStdString(), QString(before + QStringLiteral("\nxy")).toStdString());
            // Nothing but the words changed: the control wrote nothing.
            Website expected = beforeKeys;
            Website seen = window->siteDocument().site();
            for (Website* site : {&expected, &seen}) {
                for (Component& component : site->pages[1].sections[0].components) {
                    SiteTable table = component.table();
                    // Typing into a cell may leave an empty map of its runs.
                    if (component.id == tableID && target.cell) {
                        table.setCell(target.cell->first, target.cell->second, QString());
                        table.cellTextRuns.reset();
                    }
                    if (component.id == tableID)
                        component.setTable(table);
                    if (component.id == words.id && !target.cell)
                        component.content.clear();
                }
            }
            EXPECT_TRUE(expected == seen) << "the control changed nothing"
                << QJsonDocument(expected.pages[1].sections[0].components[0].toJson()).toJson().toStdString()
                << QJsonDocument(seen.pages[1].sections[0].components[0].toJson()).toJson().toStdString();
            EXPECT_EQ(window->siteDocument().site().pages[1].sections[0].components[0].table().cellStyles,
                      beforeKeys.pages[1].sections[0].components[0].table().cellStyles);
        }
    }
    if (const QString shots = qEnvironmentVariable("TOVALEN_SCREENSHOT_DIR"); !shots.isEmpty())
        window->grab().save(shots + QStringLiteral("/keys-after-inspector-controls.png"));
}

// A new heading or text takes the keys at once; any other new component leaves the
// keyboard on the canvas, not in the inspector control that had it.
TEST_F(CanvasTextInWindow, AfterAddingAComponentTheKeysGoToTheCanvas)
{
    auto* toolbar = window->findChild<EditorToolbar*>();
    ASSERT_NE(toolbar, nullptr);
    const auto menuItem = [toolbar](const QString& title) -> QAction* {
        for (QAction* action : toolbar->componentsMenu()->actions()) {
            if (action->text() == title)
                return action;
        }
        return nullptr;
    };
    EditorView& view = window->editorView();
    QWidget* inspector = window->editorContent()->inspector();
    const auto focusSomeInspectorField = [inspector] {
        for (QLineEdit* field : inspector->findChildren<QLineEdit*>()) {
            if (field->isVisible() && field->isEnabled()) {
                field->setFocus();
                return field->hasFocus();
            }
        }
        return false;
    };
    for (const auto& [title, types] :
         {std::pair{QStringLiteral("Text"), true}, std::pair{QStringLiteral("Heading"), true},
          std::pair{QStringLiteral("Divider"), false}}) {
        SCOPED_TRACE(title.toStdString());
        ASSERT_TRUE(focusSomeInspectorField());
        QAction* add = menuItem(title);
        ASSERT_NE(add, nullptr);
        add->trigger();
        ASSERT_TRUE(view.state().componentID().has_value());
        const QUuid id = *view.state().componentID();
        ASSERT_EQ(storedComponent(window->siteDocument().site(), id)->kind,
                  types ? (title == QStringLiteral("Text") ? ComponentKind::Text : ComponentKind::Heading)
                        : ComponentKind::Divider);
        const QString before = storedComponent(window->siteDocument().site(), id)->content;
        EXPECT_EQ(QApplication::focusWidget(), column->canvas());
        EXPECT_FALSE(inspector->isAncestorOf(QApplication::focusWidget()));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Hi"));
        const QString after = storedComponent(window->siteDocument().site(), id)->content;
        EXPECT_EQ(after, types ? before + QStringLiteral("Hi") : before);
    }
}

} // namespace
} // namespace tovalen
