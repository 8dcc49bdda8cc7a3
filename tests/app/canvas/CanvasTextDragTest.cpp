#include "CanvasTestSupport.h"
#include "SampleWords.h"
#include "ShellTestSupport.h"
#include "WindowSaving.h"
#include "canvas/CanvasTableItem.h"
#include "canvas/CanvasTextItem.h"
#include "canvas/CanvasView.h"
#include "canvas/ComponentCellItem.h"
#include "canvas/TableCellTextItem.h"
#include "document/WebsiteArchive.h"
#include "shell/DocumentController.h"
#include "window/DocumentWindow.h"
#include "window/EditorContent.h"
#include "window/PageCanvasColumn.h"

#include <QProcess>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <gtest/gtest.h>

#include <stdexcept>

namespace tovalen {
namespace {

using namespace test;

const QString storedBreakContent = QStringLiteral("Alpha\r\nBeta gamma\nDelta");

// The sample site, its text a few lines of words told apart from each other, a
// second text whose paragraphs are parted by a stored "\r\n", and a small table.
Website draggedWordsSite(const SampleEditorSite& sample, QUuid& breaksID, QUuid& tableID)
{
    Website site = sample.site;
    QList<Component>& components = site.pages[0].sections[0].components;
    components[1].content = words(300);
    Component breaks(ComponentKind::Text);
    breaks.content = storedBreakContent;
    breaksID = breaks.id;
    components.append(breaks);
    Component table(ComponentKind::Table);
    SiteTable cells;
    cells.cells = {{QStringLiteral("Day"), QStringLiteral("Time")},
                   {QStringLiteral("Monday"), QStringLiteral("Noon")}};
    table.setTable(cells);
    tableID = table.id;
    components.append(table);
    return site;
}

// Counts the drops that reach the object it filters.
class DropCounter : public QObject
{
public:
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Drop)
            ++count;
        return false;
    }
};

// Words selected and dragged by the X server's own pointer in a document window, as a
// user drags them: the drag runs in Qt's loop of the window system's events.
class CanvasTextDragInWindow : public ::testing::Test
{
protected:
    // Before the warning guard listens.
    static void SetUpTestSuite() { startWebEngineOnce(); }

    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs an X server to move its pointer";
        writePackage(draggedWordsSite(sample, breaksID, tableID), path);
        window = controller.openDocument(path);
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        auto* column = qobject_cast<PageCanvasColumn*>(window->editorContent()->canvas());
        ASSERT_NE(column, nullptr);
        canvas = column->canvas();
    }
    void TearDown() override
    {
        if (window)
            window->close();
    }

    CanvasTextItem* textItem(const QUuid& id) const
    {
        ComponentCellItem* cell = canvas->cellOf(id);
        return cell ? cell->textItem() : nullptr;
    }
    static QString contentIn(const Website& site, const QUuid& id)
    {
        for (const Component& component : site.pages[0].sections[0].components) {
            if (component.id == id)
                return component.content;
        }
        return {};
    }
    // The editor of the table's cell at (row, column).
    TableCellTextItem* cellItem(qint64 row, qint64 column) const
    {
        ComponentCellItem* cell = canvas->cellOf(tableID);
        return cell && cell->tableItem() ? cell->tableItem()->cellItem(row, column) : nullptr;
    }
    QString storedCell(qint64 row, qint64 column) const
    {
        for (const Component& component : window->siteDocument().site().pages[0].sections[0].components) {
            if (component.id == tableID)
                return component.table().cellText(row, column);
        }
        return {};
    }
    QString stored(const QUuid& id) const { return contentIn(window->siteDocument().site(), id); }
    // The text of a component in the file, once the window has saved it.
    QString saved(const QUuid& id) const
    {
        EXPECT_EQ(saveAndWait(*window), true);
        return contentIn(WebsiteArchive::read(*WebsiteArchive::readTree(path)), id);
    }
    // The screen point at a position of the text, `dx` item points beside it, halfway down its line.
    QPoint screenPoint(const CanvasTextItem& item, int position, double dx = 0) const
    {
        const QTextBlock block = item.document()->findBlock(position);
        const QTextLayout* layout = block.layout();
        const QTextLine line = layout->lineForTextPosition(position - block.position());
        const QPointF at = layout->position() + QPointF(line.cursorToX(position - block.position()) + dx,
                                                        line.y() + line.height() / 2);
        return canvas->viewport()->mapToGlobal(canvas->mapFromScene(item.mapToScene(at)));
    }
    // Runs the pointer through `steps` of xdotool and waits for it to finish.
    static void runPointer(const QStringList& steps)
    {
        QProcess pointer;
        pointer.start(QStringLiteral("xdotool"), steps);
        ASSERT_TRUE(pointer.waitForStarted());
        ASSERT_TRUE(QTest::qWaitFor([&] { return pointer.state() == QProcess::NotRunning; }, 20000));
        ASSERT_EQ(pointer.exitCode(), 0) << pointer.readAllStandardError().toStdString();
    }
    static QStringList moveTo(QPoint at)
    {
        return {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())};
    }
    static QStringList pause() { return {QStringLiteral("sleep"), QStringLiteral("0.05")}; }
    // Selects from one position of the text to another with the pointer.
    void selectWithPointer(const CanvasTextItem& item, int from, int to) const
    {
        runPointer(moveTo(screenPoint(item, from, 1)) + pause() +
                   QStringList{QStringLiteral("mousedown"), QStringLiteral("1")} + pause() +
                   moveTo(screenPoint(item, to, -1)) + pause() +
                   QStringList{QStringLiteral("mouseup"), QStringLiteral("1")});
    }
    // Presses at `from`, moves in steps to `to` and releases there, with Ctrl held from
    // the first step when `copying`.
    static QStringList pointerDrag(QPoint from, QPoint to, bool copying)
    {
        QStringList steps =
            moveTo(from) + pause() + QStringList{QStringLiteral("mousedown"), QStringLiteral("1")};
        for (int step = 1; step <= 8; ++step) {
            if (copying && step == 1)
                steps << QStringLiteral("keydown") << QStringLiteral("ctrl");
            steps << pause() << moveTo(from + (to - from) * step / 8);
        }
        steps << pause() << moveTo(to) << pause() << QStringLiteral("mouseup") << QStringLiteral("1");
        if (copying)
            steps << QStringLiteral("keyup") << QStringLiteral("ctrl");
        return steps;
    }

    QtWarningGuard warnings;
    SampleEditorSite sample;
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Site.tovalen"));
    DocumentController controller{std::make_unique<FakeDialogs>(), idleTimers()};
    DocumentWindow* window = nullptr;
    CanvasView* canvas = nullptr;
    QUuid breaksID;
    QUuid tableID;
};

// A word selected with the pointer and dragged elsewhere in its text moves there, and
// into another text moves into it; with Ctrl held it is copied. Either way the model
// holds what the canvas shows, the file what the model holds, and one Ctrl+Z gives the
// texts back as they were.
TEST_F(CanvasTextDragInWindow, AWordDraggedWithThePointerMovesOrWithCtrlCopiesAsOneUndoStep)
{
    struct Case
    {
        const char* name;
        bool intoHeading;
        bool copying;
    };
    const QString word = QStringLiteral("w63");
    const QString text = words(300);
    const QString heading = stored(sample.heading);
    ASSERT_EQ(stored(sample.text), text);
    const qsizetype wordAt = text.indexOf(QStringLiteral(" w63 ")) + 1;
    const qsizetype textDropAt = text.indexOf(QStringLiteral(" w280 ")) + 1;
    const qsizetype headingDropAt = 3;
    for (const Case& row :
         {Case{"a move inside the text", false, false}, Case{"a copy inside the text", false, true},
          Case{"a move into the heading", true, false}, Case{"a copy into the heading", true, true}}) {
        SCOPED_TRACE(row.name);
        CanvasTextItem* source = textItem(sample.text);
        CanvasTextItem* target = row.intoHeading ? textItem(sample.heading) : source;
        ASSERT_TRUE(source && target);
        ASSERT_GT(screenPoint(*source, int(textDropAt)).y(), screenPoint(*source, int(wordAt)).y())
            << "the drop point is on a later line";

        // The word selected with the pointer, from its first letter to its last.
        selectWithPointer(*source, int(wordAt), int(wordAt + word.size()));
        ASSERT_TRUE(QTest::qWaitFor([&] { return source->textCursor().selectedText() == word; }, 5000))
            << source->textCursor().selectedText().toStdString();

        const qsizetype dropAt = row.intoHeading ? headingDropAt : textDropAt;
        QString expectedText = text;
        QString expectedHeading = heading;
        (row.intoHeading ? expectedHeading : expectedText).insert(dropAt, word);
        if (!row.copying)
            expectedText.remove(wordAt, word.size());
        const qsizetype steps = window->siteDocument().history().undoStates().size();
        const QPoint grip = screenPoint(*source, int(wordAt + 1), 2);
        runPointer(pointerDrag(grip, screenPoint(*target, int(dropAt)), row.copying));
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                return stored(row.intoHeading ? sample.heading : sample.text) !=
                       (row.intoHeading ? heading : text);
            },
            5000));
        EXPECT_EQ(stored(sample.text).toStdString(), expectedText.toStdString());
        EXPECT_EQ(stored(sample.heading).toStdString(), expectedHeading.toStdString());
        EXPECT_EQ(saved(sample.text).count(word) + saved(sample.heading).count(word), row.copying ? 2 : 1);
        EXPECT_EQ(source->toPlainText().toStdString(), expectedText.toStdString());
        EXPECT_EQ(target->toPlainText(), row.intoHeading ? expectedHeading : expectedText);
        EXPECT_EQ(window->siteDocument().history().undoStates().size(), steps + 1) << "one undo step";

        QTest::keyClick(canvas->viewport(), Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(stored(sample.text), text);
        EXPECT_EQ(stored(sample.heading), heading);
        EXPECT_EQ(source->toPlainText(), text);
        EXPECT_EQ(textItem(sample.heading)->toPlainText(), heading);
    }
}

// Words dropped where they already are, inside their own selection or at either end of
// it, stay as they are, a bold word among them still bold; so does a heading whose word
// is moved beside its twin, which gives the same words back. No such drop adds an undo
// step: the next Ctrl+Z undoes what came before it.
TEST_F(CanvasTextDragInWindow, ADropThatChangesNothingAddsNoUndoStep)
{
    const QString twins = QStringLiteral("tom tom tom");
    const QString dragged = QStringLiteral("w42 w49 w56");
    const qsizetype start = words(300).indexOf(dragged);
    ASSERT_GT(start, 0);
    const qsizetype end = start + dragged.size();
    const Website original = window->siteDocument().site();
    {
        // "w49" bold, and the heading three twins, as the step before the drops.
        Website site = window->siteDocument().site();
        for (Component& component : site.pages[0].sections[0].components) {
            if (component.id == sample.text)
                component.toggleTextStyle(&TextStyle::bold, TextRange{start + 4, 3});
            if (component.id == sample.heading)
                component.content = twins;
        }
        window->siteDocument().edit(site);
    }
    struct Case
    {
        const char* name;
        QUuid component;
        qsizetype from, to;
        // Where the pointer takes the words and where it lets them go.
        qsizetype grip, dropAt;
        // Where the caret is after the drop: after the dropped words.
        qsizetype caret;
    };
    const Case cases[] = {
        {"inside their own selection", sample.text, start, end, start + 1, start + 8, end},
        {"at the end of their selection", sample.text, start, end, start + 1, end, end},
        {"at the start of their selection", sample.text, start, end, end - 2, start, end},
        {"a word moved beside its twin", sample.heading, 3, 7, 4, 11, 11},
    };
    const auto component = [this](const QUuid& id) {
        for (const Component& each : window->siteDocument().site().pages[0].sections[0].components) {
            if (each.id == id)
                return each;
        }
        throw std::logic_error("no such component");
    };
    const Website before = window->siteDocument().site();
    const qsizetype steps = window->siteDocument().history().undoStates().size();
    DropCounter drops;
    canvas->viewport()->installEventFilter(&drops);
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        CanvasTextItem* item = textItem(row.component);
        ASSERT_NE(item, nullptr);
        const Component shown = component(row.component);
        const QString selected = shown.content.mid(row.from, row.to - row.from);
        selectWithPointer(*item, int(row.from), int(row.to));
        ASSERT_TRUE(QTest::qWaitFor([&] { return item->textCursor().selectedText() == selected; }, 5000))
            << item->textCursor().selectedText().toStdString();
        ASSERT_GT((screenPoint(*item, int(row.dropAt)) - screenPoint(*item, int(row.grip))).manhattanLength(),
                  QApplication::startDragDistance())
            << "far enough to start a drag";

        const int dropsBefore = drops.count;
        runPointer(
            pointerDrag(screenPoint(*item, int(row.grip), 2), screenPoint(*item, int(row.dropAt)), false));
        ASSERT_TRUE(QTest::qWaitFor([&] { return drops.count == dropsBefore + 1; }, 5000))
            << "the words dropped";
        EXPECT_FALSE(item->textCursor().hasSelection());
        EXPECT_EQ(item->textCursor().position(), row.caret);
        EXPECT_EQ(component(row.component).content.toStdString(), shown.content.toStdString());
        EXPECT_TRUE(component(row.component).textRuns == shown.textRuns) << "the words keep their styles";
        EXPECT_EQ(item->toPlainText().toStdString(), shown.content.toStdString());
        EXPECT_EQ(window->siteDocument().history().undoStates().size(), steps) << "no undo step";
    }
    canvas->viewport()->removeEventFilter(&drops);
    if (const QString shots = qEnvironmentVariable("TOVALEN_SCREENSHOT_DIR"); !shots.isEmpty())
        window->grab().save(shots + QStringLiteral("/words-dropped-where-they-are.png"));
    EXPECT_TRUE(window->siteDocument().site() == before);
    QTest::keyClick(canvas->viewport(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(window->siteDocument().site() == original) << "Ctrl+Z undoes the step before the drops";
}

// Words dragged between a text and a table's cells, either way, and between two
// cells, move as one undo step: one Ctrl+Z puts them back where they were, although a
// drop into a cell makes its table the selected component between taking the words
// out and putting them in.
TEST_F(CanvasTextDragInWindow, WordsDraggedIntoOrOutOfATableCellMoveAsOneUndoStep)
{
    // A place in the texts: a component's text, or a cell's when `cell` is set.
    struct Place
    {
        QUuid component;
        std::optional<std::pair<qint64, qint64>> cell;
    };
    struct Case
    {
        const char* name;
        Place from;
        QString word;
        Place to;
        int dropAt;
    };
    const Place text{breaksID, std::nullopt};
    const Place day{tableID, std::pair<qint64, qint64>(0, 0)};
    const Place monday{tableID, std::pair<qint64, qint64>(1, 0)};
    const Place time{tableID, std::pair<qint64, qint64>(0, 1)};
    const Case cases[] = {
        {"from a text into a cell", text, QStringLiteral("Alpha"), day, 3},
        {"from a cell into a text", monday, QStringLiteral("Mon"), text, 2},
        {"from a cell into another cell", monday, QStringLiteral("Mon"), time, 4},
    };
    const auto item = [this](const Place& place) -> CanvasTextItem* {
        if (place.cell)
            return cellItem(place.cell->first, place.cell->second);
        return textItem(place.component);
    };
    const auto storedAt = [this](const Place& place) {
        return place.cell ? storedCell(place.cell->first, place.cell->second) : stored(place.component);
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        CanvasTextItem* source = item(row.from);
        CanvasTextItem* target = item(row.to);
        ASSERT_TRUE(source && target);
        const QString sourceBefore = storedAt(row.from);
        const QString targetBefore = storedAt(row.to);
        const int wordAt = int(sourceBefore.indexOf(row.word));
        ASSERT_GE(wordAt, 0);
        for (const QPoint& point : {screenPoint(*source, wordAt), screenPoint(*target, row.dropAt)})
            ASSERT_TRUE(canvas->viewport()->rect().contains(canvas->viewport()->mapFromGlobal(point)))
                << "both places show";

        selectWithPointer(*source, wordAt, wordAt + int(row.word.size()));
        ASSERT_TRUE(QTest::qWaitFor([&] { return source->textCursor().selectedText() == row.word; }, 5000))
            << source->textCursor().selectedText().toStdString();
        QString expectedSource = sourceBefore;
        expectedSource.remove(wordAt, row.word.size());
        QString expectedTarget = targetBefore;
        expectedTarget.insert(row.dropAt, row.word);
        const qsizetype steps = window->siteDocument().history().undoStates().size();
        runPointer(pointerDrag(screenPoint(*source, wordAt + 1, 2), screenPoint(*target, row.dropAt), false));
        EXPECT_TRUE(QTest::qWaitFor([&] { return storedAt(row.to) != targetBefore; }, 5000));
        EXPECT_EQ(storedAt(row.from).toStdString(), expectedSource.toStdString());
        EXPECT_EQ(storedAt(row.to).toStdString(), expectedTarget.toStdString());
        EXPECT_EQ(window->siteDocument().history().undoStates().size(), steps + 1) << "one undo step";

        QTest::keyClick(canvas->viewport(), Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(storedAt(row.from).toStdString(), sourceBefore.toStdString()) << "the words are back";
        EXPECT_EQ(storedAt(row.to).toStdString(), targetBefore.toStdString());
        EXPECT_EQ(item(row.from)->toPlainText(), sourceBefore.split(QStringLiteral("\r\n")).join(u'\n'));
    }
    if (const QString shots = qEnvironmentVariable("TOVALEN_SCREENSHOT_DIR"); !shots.isEmpty())
        window->grab().save(shots + QStringLiteral("/words-dragged-through-a-table.png"));
}

// Dragged words keep their paragraph breaks as they were stored, not as the line
// feeds the drag's text has.
TEST_F(CanvasTextDragInWindow, DraggedWordsKeepTheirStoredParagraphBreak)
{
    CanvasTextItem* item = textItem(breaksID);
    ASSERT_NE(item, nullptr);
    ASSERT_EQ(item->document()->blockCount(), 3);
    // "a", the break and "Be": the break is one character of the document.
    selectWithPointer(*item, 4, 8);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return item->textCursor().selectionStart() == 4 && item->textCursor().selectionEnd() == 8; },
        5000));
    const int end = item->document()->characterCount() - 1;
    runPointer(pointerDrag(screenPoint(*item, 7, 2), screenPoint(*item, end), false));
    EXPECT_TRUE(QTest::qWaitFor([&] { return stored(breaksID) != storedBreakContent; }, 5000));
    EXPECT_EQ(stored(breaksID).toStdString(), "Alphta gamma\nDeltaa\r\nBe");
    EXPECT_EQ(item->toPlainText().toStdString(), "Alphta gamma\nDeltaa\nBe");
    QTest::keyClick(canvas->viewport(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(stored(breaksID).toStdString(), storedBreakContent.toStdString());
}

// Words dragged from a paragraph's start to an earlier place leave the break before
// them as it was stored.
TEST_F(CanvasTextDragInWindow, WordsDraggedFromAParagraphsStartLeaveTheBreakBeforeThem)
{
    CanvasTextItem* item = textItem(breaksID);
    ASSERT_NE(item, nullptr);
    // "Beta gamma", its break and "De".
    selectWithPointer(*item, 6, 19);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return item->textCursor().selectionStart() == 6 && item->textCursor().selectionEnd() == 19; },
        5000))
        << item->textCursor().selectionStart() << "-" << item->textCursor().selectionEnd();
    runPointer(pointerDrag(screenPoint(*item, 8, 2), screenPoint(*item, 2), false));
    EXPECT_TRUE(QTest::qWaitFor([&] { return stored(breaksID) != storedBreakContent; }, 5000));
    EXPECT_EQ(stored(breaksID).toStdString(), "AlBeta gamma\nDepha\r\nlta");
    EXPECT_EQ(saved(breaksID).toStdString(), "AlBeta gamma\nDepha\r\nlta");
    QTest::keyClick(canvas->viewport(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(stored(breaksID).toStdString(), storedBreakContent.toStdString());
}

} // namespace
} // namespace tovalen
