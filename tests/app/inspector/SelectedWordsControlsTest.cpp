/*
 * Checks that the formatting controls for selected words change those words and nothing else, both
 * in a text component and in a table cell. The two blocks are reduced to one set of pointers, so a
 * single list of cases can run against either. Each case pairs an action on the widgets with the
 * change expected in the middle of three styled words; the result is compared, undone and compared
 * again, which returns the site to the same start for the next case. Heading words are selected
 * through the canvas with mouse and keys, cell words by setting the editor state directly.
 */
#include "ComponentGroupTestSupport.h"
#include "canvas/CanvasTextItem.h"
#include "canvas/CanvasView.h"
#include "canvas/ComponentCellItem.h"
#include "editor/SelectionFormatting.h"
#include "inspector/ColorWell.h"
#include "inspector/InspectorNumberField.h"
#include "inspector/SelectedTextLinkControls.h"
#include "inspector/SelectedWordsButtons.h"
#include "inspector/TableCellWordsControls.h"
#include "inspector/TextWordsControls.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

namespace tovalen::test {
namespace {

// The controls both selected-words blocks share.
struct WordsBlock
{
    // The container's enabled state stands for the whole block, since disabling a Qt widget
    // disables its children. The pointers are borrowed from the inspector part they were read from
    // and are valid only as long as it is.
    QWidget* block = nullptr;
    SelectedWordsButtons* buttons = nullptr;
    InspectorNumberField* size = nullptr;
    QPushButton* applySize = nullptr;
    QPushButton* clear = nullptr;
    SelectedTextLinkControls* link = nullptr;
};

WordsBlock wordsBlockOf(TextWordsControls& words)
{
    // The values are matched to the fields by position, so this order must follow the struct's.
    // The two button pointers have the same type, and swapping them would still compile.
    return {words.selectedWords(), words.styleButtons(),    words.sizeField(),
            words.applySize(),     words.clearFormatting(), words.linkControls()};
}

WordsBlock wordsBlockOf(TableCellWordsControls& words)
{
    return {words.cellWords(), words.styleButtons(), words.sizeField(),
            words.applySize(), words.clearStyling(), words.linkControls()};
}

// Selecting everything first makes the typed digits replace the shown size. Nothing is applied
// yet; that takes the button or the Return key.
void typeSize(InspectorNumberField* field, const QString& size)
{
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, size);
}

struct WordsCase
{
    const char* name;
    std::function<void(const WordsBlock&)> act;
    // The change expected in the selected run. It is null where the result depends on the block
    // under test, and expectOneStep then supplies it.
    std::function<void(TextStyle&)> change;
};

const QList<WordsCase>& wordsCases()
{
    static const QList<WordsCase> cases = {
        {"bold", [](const WordsBlock& w) { w.buttons->bold()->click(); }, nullptr},
        {"italic", [](const WordsBlock& w) { w.buttons->italic()->click(); },
         [](TextStyle& s) { s.italic = true; }},
        {"underline of linked words", [](const WordsBlock& w) { w.buttons->underline()->click(); },
         [](TextStyle& s) { s.underline = false; }},
        {"apply size",
         [](const WordsBlock& w) {
             typeSize(w.size, QStringLiteral("30"));
             w.applySize->click();
         },
         [](TextStyle& s) { s.fontSize = 30; }},
        {"clear", [](const WordsBlock& w) { w.clear->click(); },
         [](TextStyle& s) {
             // Clearing starts again from an empty style and carries over the link alone, so the
             // word loses its colour but still leads to its address.
             TextStyle linkOnly;
             linkOnly.link = s.link;
             s = linkOnly;
         }},
        {"apply link",
         [](const WordsBlock& w) {
             w.link->addressField()->clear();
             QTest::keyClicks(w.link->addressField(), QStringLiteral("https://b.example"));
             w.link->applyButton()->click();
         },
         [](TextStyle& s) {
             s.link = QStringLiteral("https://b.example");
             // Applying a link also stores the new-tab and underline values, while the word's
             // colour is kept.
             s.opensInNewTab = false;
             s.underline = true;
         }},
    };
    return cases;
}

TextStyle styleOf(const QString& color, const QString& link = {})
{
    TextStyle style;
    style.color = color;
    if (!link.isEmpty())
        style.link = link;
    return style;
}

// Three styled words; the middle ones, linked, are the ones selected.
TextRuns threeWordRuns()
{
    // Each run is a start and a length in "Hello brave world": the words begin at 0, 6 and 12 and
    // have five letters each. The spaces at 5 and 11 belong to no run.
    return {{0, 5, styleOf("#FF0000")},
            {6, 5, styleOf("#00AA00", QStringLiteral("https://a.example"))},
            {12, 5, styleOf("#0000FF")}};
}

// Builds the full expected list, not just the middle run, so a comparison also fails when a
// neighbouring word changes.
TextRuns withMiddleChanged(const std::function<void(TextStyle&)>& change)
{
    TextRuns runs = threeWordRuns();
    change(runs[1].style);
    return runs;
}

class SelectedWordsControlsTest : public ComponentGroupFixture
{
protected:
    void SetUp() override
    {
        ComponentGroupFixture::SetUp();
        change(sample.heading, [](Component& c) {
            c.content = QStringLiteral("Hello brave world");
            c.textRuns = threeWordRuns();
        });
        change(sample.table, [](Component& c) {
            SiteTable table = c.table();
            // The cell is built by a lambda called on the spot. It gets the same text and runs as
            // the heading, so one set of expectations serves both.
            table.setRichCell(1, 1, [] {
                Component cell(ComponentKind::Text);
                cell.content = QStringLiteral("Hello brave world");
                cell.textRuns = threeWordRuns();
                return cell;
            }());
            c.setTable(table);
        });
        harness.now += 5;
    }

    // Selects "brave" in the heading the way a user does: a click into its text on the
    // canvas, then the keys.
    void selectHeadingWords()
    {
        // The assertions in this helper leave only the helper when they fail; the calling test
        // continues after it.
        select(sample.heading);
        canvas.resize(900, 500);
        canvas.show();
        canvas.activateWindow();
        // Keys go to the text that has the focus, so the canvas window must be active before the
        // click that starts the editing.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&canvas));
        CanvasTextItem* text = canvas.cellOf(sample.heading)->textItem();
        QTest::mouseClick(canvas.viewport(), Qt::LeftButton, {},
                          canvas.mapFromScene(text->mapToScene(text->boundingRect().center())));
        ASSERT_TRUE(text->hasFocus());
        // Control and Home put the caret at offset 0 wherever the click landed. Six steps to the
        // right reach offset 6, and five more with Shift held select 6 to 11, which is the range
        // {6, 5}.
        QTest::keyClick(canvas.viewport(), Qt::Key_Home, Qt::ControlModifier);
        for (int step = 0; step < 6; ++step)
            QTest::keyClick(canvas.viewport(), Qt::Key_Right);
        for (int step = 0; step < 5; ++step)
            QTest::keyClick(canvas.viewport(), Qt::Key_Right, Qt::ShiftModifier);
        ASSERT_EQ(harness.state().selectedTextID(), sample.heading);
        ASSERT_EQ(harness.state().selectedTextRange(), (TextRange{6, 5}));
    }

    // Records words of a table cell as selected, as the canvas does; by default
    // "brave" in the cell (1, 1).
    void selectCellWords(int row = 1, int column = 1, TextRange range = {6, 5})
    {
        select(sample.table);
        EditorState& state = harness.state();
        state.setTableRow(row);
        state.setTableColumn(column);
        state.setSelectedTextID(sample.table);
        // The cell is recorded as row and column joined by a colon, for example "1:1", and must
        // agree with the row and column set just above.
        state.setSelectedTextCell(QStringLiteral("%1:%2").arg(row).arg(column));
        state.setSelectedTextRange(range);
        // The state's formatting values are loaded from the words in this range. Without this step
        // the controls would work from whatever values the state held before.
        SelectionFormatting::load(state, harness.site(), component(sample.table), range);
    }

    TextRuns headingRuns() const { return component(sample.heading).textRuns.value_or(TextRuns{}); }
    TextRuns cellRuns() const
    {
        return component(sample.table).tableCell(1, 1).textRuns.value_or(TextRuns{});
    }

    // Runs `act` and expects it to change the selected words' runs by `change`, as one
    // undo step that undo takes back whole.
    void expectOneStep(const WordsCase& each, const WordsBlock& words, const std::function<TextRuns()>& runs,
                       bool boldByDefault)
    {
        SCOPED_TRACE(each.name);
        const Website before = harness.site();
        const qsizetype steps = harness.undoSteps();
        each.act(words);
        // A null change means bold is toggled away from its default: where unset words count as
        // bold, false is stored, otherwise true.
        const auto change =
            each.change ? each.change : [boldByDefault](TextStyle& s) { s.bold = !boldByDefault; };
        EXPECT_EQ(runs(), withMiddleChanged(change));
        // Fatal on purpose: undo below takes back one step, and with no step or several it would
        // leave the wrong site for the cases that follow.
        ASSERT_EQ(harness.undoSteps(), steps + 1);
        harness.document.undo();
        EXPECT_EQ(harness.site(), before);
        harness.now += 5;
    }

    // Runs every case against a disabled block. The buttons ignore click() while they are
    // disabled, and the Return key is tried separately because it could apply a size without any
    // button.
    void expectNothingWritten(const WordsBlock& words)
    {
        EXPECT_FALSE(words.block->isEnabled());
        const Website before = harness.site();
        const qsizetype steps = harness.undoSteps();
        for (const WordsCase& each : wordsCases())
            each.act(words);
        QTest::keyClick(words.size, Qt::Key_Return);
        EXPECT_EQ(harness.site(), before);
        EXPECT_EQ(harness.undoSteps(), steps);
    }

    CanvasView canvas{*harness.view};
};

TEST_F(SelectedWordsControlsTest, EveryHeadingControlFormatsOnlyTheSelectedWordsInOneStep)
{
    selectHeadingWords();
    TextWordsControls& words = partOf<TextWordsControls>(sample.heading);
    const WordsBlock block = wordsBlockOf(words);
    ASSERT_TRUE(block.block->isEnabled());
    // One selection serves all the cases, since each case undoes its own change and leaves the
    // words as they were.
    for (const WordsCase& each : wordsCases())
        expectOneStep(
            each, block, [this] { return headingRuns(); }, true);

    // Return in the size field applies what it shows.
    typeSize(block.size, QStringLiteral("96"));
    expectOneStep(
        {"return", [](const WordsBlock& w) { QTest::keyClick(w.size, Qt::Key_Return); },
         [](TextStyle& s) { s.fontSize = 96; }},
        block, [this] { return headingRuns(); }, true);

    // A caret only: the block is disabled and nothing reaches the words.
    QTest::keyClick(canvas.viewport(), Qt::Key_Right);
    ASSERT_EQ(harness.state().selectedTextRange().length, 0);
    expectNothingWritten(block);
    EXPECT_FALSE(shown(words.mixedNote()));

    // Words of two colours: the note tells that the first one is shown.
    QTest::keyClick(canvas.viewport(), Qt::Key_Home, Qt::ShiftModifier);
    ASSERT_EQ(harness.state().selectedTextRange(), (TextRange{0, 11}));
    EXPECT_TRUE(block.block->isEnabled());
    EXPECT_TRUE(shown(words.mixedNote()));
    EXPECT_EQ(words.colorWell()->color(), "#FF0000");
}

TEST_F(SelectedWordsControlsTest, EveryCellControlFormatsOnlyTheSelectedCellsWords)
{
    TableCellWordsControls& words = partOf<TableCellWordsControls>(sample.table);
    const WordsBlock block = wordsBlockOf(words);
    // Run before any cell words are selected, so the block has to start out disabled.
    expectNothingWritten(block);

    selectCellWords();
    ASSERT_TRUE(block.block->isEnabled());
    // A copy from before the cases, used afterwards to show that the neighbouring cell is
    // unchanged.
    const Component table = component(sample.table);
    for (const WordsCase& each : wordsCases())
        expectOneStep(
            each, block, [this] { return cellRuns(); }, false);
    EXPECT_EQ(component(sample.table).tableCell(0, 1), table.tableCell(0, 1)) << "other cells untouched";

    // Return in the cell's size field keeps the number for the button and writes nothing.
    const qsizetype steps = harness.undoSteps();
    // Unlike in the heading's block, Return only puts 40 into the editor state. The runs and the
    // undo count stay as they were until the button is used.
    typeSize(block.size, QStringLiteral("40"));
    QTest::keyClick(block.size, Qt::Key_Return);
    EXPECT_EQ(harness.state().selectionSize(), 40.0);
    EXPECT_EQ(cellRuns(), threeWordRuns());
    EXPECT_EQ(harness.undoSteps(), steps);
}

TEST_F(SelectedWordsControlsTest, BoldInAHeaderCellCountsUnsetWordsAsBold)
{
    change(sample.table, [](Component& c) {
        SiteTable table = c.table();
        table.headerRow = true;
        c.setTable(table);
    });
    auto& words = partOf<TableCellWordsControls>(sample.table);
    // Row 0 becomes the header, and {0, 1} is the first character of its second cell. That
    // character has no bold value but counts as bold, so one click stores false, where in an
    // ordinary cell it would store true.
    selectCellWords(0, 1, {0, 1});
    words.styleButtons()->bold()->click();
    TextStyle notBold;
    notBold.bold = false;
    EXPECT_EQ(component(sample.table).tableCell(0, 1).textRuns, (TextRuns{{0, 1, notBold}}));
}

TEST_F(SelectedWordsControlsTest, TheLinkControlsSitInBothBlocksAndFitTheNarrowColumn)
{
    selectHeadingWords();
    harness.content->inspector()->setFixedWidth(280);
    TextWordsControls& text = partOf<TextWordsControls>(sample.heading);
    QApplication::processEvents();
    // Positions are mapped into the group, so widgets with different parents can be compared by
    // height.
    const auto top = [this](const QWidget* widget) { return widget->mapTo(&group(), QPoint()).y(); };
    ASSERT_TRUE(shown(text.linkControls()));
    EXPECT_GT(top(text.linkControls()), top(text.colorWell()));
    // In the heading's block the link controls come between the colour well and the clear button.
    // In the cell's block, checked further down, they come after the clear button.
    EXPECT_LT(top(text.linkControls()), top(text.clearFormatting()));
    EXPECT_TRUE(text.selectedWords()->isAncestorOf(text.linkControls()));
    QWidget& content = *panel().widget();
    // The content must be able to shrink to the visible width; otherwise a part would be cut off
    // or a horizontal scroll bar would appear.
    EXPECT_LE(content.minimumSizeHint().width(), panel().viewport()->width());
    EXPECT_FALSE(panel().horizontalScrollBar()->isVisible());
    if (const QString folder = qEnvironmentVariable("TOVALEN_INSPECTOR_GRABS"); !folder.isEmpty())
        group().grab().save(QDir(folder).filePath(QStringLiteral("selected-heading-words-280.png")));

    TableCellWordsControls& cell = partOf<TableCellWordsControls>(sample.table);
    QApplication::processEvents();
    ASSERT_TRUE(shown(cell.linkControls()));
    EXPECT_GT(top(cell.linkControls()), top(cell.clearStyling()));
    EXPECT_TRUE(cell.cellWords()->isAncestorOf(cell.linkControls()));
    // The selected words belong to the heading, so the cell's link controls are visible but
    // disabled.
    EXPECT_FALSE(cell.linkControls()->isEnabled()) << "no words selected in the cell";
}

} // namespace
} // namespace tovalen::test
