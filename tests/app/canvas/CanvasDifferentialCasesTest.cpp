/*
 * Plays hand-written key scripts on the canvas and on its Qt twin, and checks where the canvas
 * puts the paragraphs after a very long one. A table row gives a starting text, a script and an
 * optional check. The parameterized test clicks into the text, plays the script and stops at the
 * first divergence, so the row's own check runs only on a session that matched its twin to the
 * end. The layout test drives the same kind of session without the table, measuring cells in scene
 * coordinates after opening, after device switches and after reopening the saved package.
 */
#include "CanvasDifferentialFixture.h"
#include "SampleWords.h"
#include "canvas/CanvasTextItem.h"
#include "canvas/CanvasView.h"
#include "canvas/ComponentCellItem.h"
#include "editor/EditorView.h"
#include "window/DocumentWindow.h"
#include "window/EditorContent.h"
#include "window/PageCanvasColumn.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <gtest/gtest.h>

#include <functional>

namespace tovalen {
namespace {

using namespace test;

// A token longer than any line on any device.
QString longToken(qsizetype letters)
{
    // The start and the letters hold no space, so the token offers no ordinary word gap to wrap
    // at. It is 20 units longer than `letters`: 320 letters give 340 units.
    QString token = QStringLiteral("https://example.org/");
    for (qsizetype index = 0; index < letters; ++index)
        token += QChar(u'a' + char16_t(index * 7 % 26));
    // Steps of 7 through 26 letters run a, h, o, v, c and so on, meeting each letter once before
    // the sequence repeats, so neighbouring stretches of the token differ.
    return token;
}

TextStyle boldStyle()
{
    TextStyle style;
    style.bold = true;
    return style;
}

TextStyle linkStyle()
{
    TextStyle style;
    style.link = QStringLiteral("https://example.org/linked");
    return style;
}

// `content` with every word bold or a link in turn, the spaces between them plain.
StartingText boldAndLinkedWords(const QString& content)
{
    StartingText text = StartingText::plain(content);
    TextRuns runs;
    qsizetype start = 0;
    // The loop runs one past the last unit, so that the end of the text closes a final word just
    // as a space would.
    for (qsizetype index = 0; index <= content.size(); ++index) {
        if (index < content.size() && content.at(index) != u' ' && content.at(index) != u'\n')
            continue;
        // Two separators in a row leave an empty word, which gets no run and does not use up a
        // turn. The number of runs so far picks the style: "ab cd" gives a bold run at 0 of length
        // 2, then a link at 3 of length 2.
        if (index > start)
            runs.append(TextRun{start, index - start, runs.size() % 2 ? linkStyle() : boldStyle()});
        start = index + 1;
    }
    // A text without words gets an empty list of runs here, not an absent one.
    text.runs = runs;
    return text;
}

// `after` is `before` with one stretch taken out.
::testing::AssertionResult oneStretchRemoved(const QString& before, const QString& after)
{
    // Equal texts fail here too. The loops below rely on `after` being shorter, since they index
    // `before` with positions bounded by the size of `after`.
    if (after.size() >= before.size())
        return ::testing::AssertionFailure() << "not shorter";
    qsizetype prefix = 0;
    while (prefix < after.size() && before.at(prefix) == after.at(prefix))
        ++prefix;
    // The suffix may only use what the prefix left over, or repeated text would be counted twice.
    // For "abab" cut to "ab", the prefix takes 2 units and the suffix 0, which adds up to the 2
    // that remain; an unbounded suffix would make it 4.
    qsizetype suffix = 0;
    while (suffix < after.size() - prefix &&
           before.at(before.size() - 1 - suffix) == after.at(after.size() - 1 - suffix))
        ++suffix;
    // Prefix and suffix together must account for the whole of `after`; a unit left between them
    // means that something was changed or inserted, or that more than one stretch was taken out.
    if (prefix + suffix == after.size())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "not one stretch less: it keeps " << prefix
                                         << " units in front and " << suffix << " behind of " << after.size();
}

// A row of the table. The name becomes part of the test's name, so it must be unique and hold only
// letters, digits and underscores. The text is a function so that it is built when its test runs,
// not when the tests are registered. The steps are read as UTF-8. An empty `expect` leaves the
// comparison with the twin as the only check.
struct FixedCase
{
    const char* name;
    std::function<StartingText()> text;
    const char* steps;
    // What the user sees afterwards, besides being the twin's.
    std::function<void(const QString& before, const CanvasDifferential& after)> expect;
};

// The model holds exactly `content` afterwards.
std::function<void(const QString&, const CanvasDifferential&)> expectContent(const QString& content)
{
    // The content is captured by value, because the returned function is called long after the
    // argument is gone.
    return [content](const QString&, const CanvasDifferential& after) {
        EXPECT_EQ(after.model().content, content);
    };
}

// GoogleTest finds this by argument-dependent lookup and names the case in its output; it would
// otherwise print the bytes of the struct.
void PrintTo(const FixedCase& fixed, std::ostream* out)
{
    *out << fixed.name;
}

// Faults found before, each replayed on the canvas and its twin. A failure of the
// random run prints its script cut down in this form, ready to be a row here.
const QList<FixedCase>& fixedCases()
{
    static const QList<FixedCase> cases = {
        {"ReturnAtTheEndOfTheNineteenthLineBreaksThere", [] { return StartingText::plain(words(9000)); },
         R"(Ctrl+Home, Down×18, End, Return, "X")",
         [](const QString& before, const CanvasDifferential& after) {
             // End stops before the space a wrapped line ends with, as Qt's text does.
             const QString text = after.model().content;
             const qsizetype at = text.indexOf(u'\n');
             // Guards the lines below, which use `at` as an index and also look at the unit before
             // it; a missing break would give -1.
             ASSERT_GT(at, 0);
             // The space at the wrap is neither lost nor doubled: it follows the typed X in the
             // new paragraph.
             EXPECT_EQ(text, before.left(at) + QStringLiteral("\nX") + before.mid(at));
             EXPECT_EQ(before.at(at), u' ');
             EXPECT_NE(before.at(at - 1), u' ');
             const QTextBlock first = after.item()->document()->firstBlock();
             EXPECT_EQ(first.layout()->lineCount(), 19) << "the break is where the 19th line ended";
         }},
        {"ASelectionFromALongParagraphsFirstLineToTheEndIsReplaced",
         [] { return StartingText::plain(QStringLiteral("Intro\n") + words(9000)); },
         R"(Ctrl+Home, Down, Home, Ctrl+Shift+End, "x")",
         [](const QString&, const CanvasDifferential& after) {
             // Home puts the anchor right behind the first break, so that break stays while
             // everything after it is replaced by one character.
             EXPECT_EQ(after.model().content, "Intro\nx");
         }},
        {"ASelectionFromInsideALongParagraphToTheEndInventsNoBreak",
         [] { return StartingText::plain(words(9000) + QStringLiteral("\nOutro")); },
         R"(Ctrl+Home, Down×30, Right×7, Ctrl+Shift+End, "x")",
         [](const QString& before, const CanvasDifferential& after) {
             const QString text = after.model().content;
             EXPECT_TRUE(text.endsWith(u'x'));
             EXPECT_FALSE(text.contains(u'\n'));
             // Without the typed x, what is left must be an untouched beginning of the old text.
             // The break before "Outro" lay inside the selection and is gone with it.
             EXPECT_TRUE(before.startsWith(text.chopped(1)));
         }},
        {"LinesSelectedDownwardsInsideALongParagraphAreDeletedAlone",
         [] { return StartingText::plain(words(9000) + QStringLiteral("\nOutro")); },
         "Ctrl+Home, Down×30, Right×7, Shift+Down×3, Del",
         [](const QString& before, const CanvasDifferential& after) {
             // Three lines down from the middle of the long paragraph still end inside it, so the
             // one break and the last paragraph have to survive.
             const QString text = after.model().content;
             EXPECT_TRUE(oneStretchRemoved(before, text));
             EXPECT_EQ(text.count(u'\n'), 1);
             EXPECT_TRUE(text.endsWith(QStringLiteral("\nOutro")));
         }},
        {"ASelectionDownIntoTheNextParagraphJoinsThem",
         [] { return StartingText::plain(words(9000) + QStringLiteral("\nOutro")); },
         "Ctrl+End, Up, Left×3, Shift+Down, Del",
         [](const QString& before, const CanvasDifferential& after) {
             // Up from the end of "Outro" lands on the long paragraph's last line, so Shift+Down
             // carries the selection across the break and Delete joins the two paragraphs.
             const QString text = after.model().content;
             EXPECT_TRUE(oneStretchRemoved(before, text));
             EXPECT_FALSE(text.contains(u'\n'));
         }},
        {"WordKeysInsideALongTokenAndInsideHanText",
         [] {
             // Both stretches go on for many characters without a space, so the word keys depend
             // on where the text engine finds word boundaries. The spaced words around them give
             // the keys ordinary stops as well.
             return StartingText::plain(
                 QStringLiteral("Before ") + longToken(320) +
                 QStringLiteral(" after words.\n漢字文化中文本書寫編輯器網站頁面段落漢字文化 end"));
         },
         "Ctrl+Home, Right×60, Ctrl+Backspace, Ctrl+Right, Ctrl+Del, Ctrl+Left, Ctrl+Shift+Right, "
         "Ctrl+Shift+Left, "
         "\"é\", Right×200, Ctrl+Backspace, Ctrl+Right×2, Ctrl+End, Left×8, Ctrl+Backspace, Ctrl+Left, "
         "Ctrl+Right, "
         "Ctrl+Del, Ctrl+Shift+Left, Backspace, Ctrl+Left×3, Ctrl+Del",
         {}},
        {"TypingPastingAndReturnAtLineStartsBesideBoldWordsAndLinks",
         [] { return boldAndLinkedWords(words(1200, 500)); },
         "Ctrl+Home, \"A\", Home, Return, Ctrl+Shift+Right, Ctrl+C, Down×2, Home, Ctrl+V, Home, Return, "
         "\"y\", "
         "Down, Home, \"z\", Up, Home, Return, Ctrl+End, Home, \"q\", Ctrl+V, Home, Shift+Return",
         {}},
        {"EndDownAndUpOntoTheLastLineOfALongParagraph",
         [] { return StartingText::plain(words(3000) + QStringLiteral("\nshort end")); },
         "Ctrl+End, Up, End, Down, Up, Up, End, Down, Down, Home, Up, Ctrl+Home, Down×200, Up, End, Down, "
         "Up×2, End",
         {}},
        {"ACollapsedSelectionThenDeleteOrBackspace",
         [] { return StartingText::plain(words(2000)); },
         "Ctrl+Home, Down×2, Right×5, Shift+Right×6, Left, Del, Shift+Left×4, Right, Backspace, Shift+Down, "
         "Left, "
         "Backspace, Shift+Up, Right, Del, Shift+End, Home, Del, Shift+Home, End, Backspace",
         {}},
        {"ALongTokenThenALineBreakAndMoreText",
         [] { return StartingText::plain(QStringLiteral("Start ") + longToken(300)); },
         "Ctrl+End, Shift+Return, \"more words\", Home, Left, Shift+Return, \"x\", Up, End, Shift+Return, "
         "\"y\", "
         "Ctrl+Home, Down×3, End, Shift+Return, \"z\", Ctrl+End, Backspace×3",
         {}},
        {"CopyingAcrossALineBreakGivesANewLine",
         [] { return StartingText::plain(QStringLiteral("first line")); },
         "Ctrl+End, Shift+Return, \"second line\", Ctrl+Shift+Home, Ctrl+C, Ctrl+End, Return, Ctrl+V",
         [](const QString&, const CanvasDifferential& after) {
             EXPECT_EQ(after.copiedText(), "first line\nsecond line");
             // Shift+Return is stored as U+2028 and stays so in the original, while the clipboard
             // carries it as a line feed. Pasted, that line feed is a paragraph break, so the copy
             // differs from its source.
             EXPECT_EQ(after.model().content,
                       QStringLiteral("first line\u2028second line\nfirst line\nsecond line"));
         }},
        {"AFirstClickIntoATextKeepsTheKeyboardThere", [] { return StartingText::plain(words(200)); },
         R"("x", Right, "y")",
         [](const QString& before, const CanvasDifferential& after) {
             // Nothing is selected, so both typed characters must add to the length. Had the
             // keyboard left the text after the first key, the y would be missing.
             EXPECT_EQ(after.model().content.size(), before.size() + 2);
         }},
        {"DeletingFromAParagraphsStartKeepsTheCrLfBeforeIt",
         [] { return StartingText::plain(QStringLiteral("Alpha\r\nBeta\nGamma")); },
         "Ctrl+Home, Down, Shift+Down, Shift+Right×2, Del", expectContent(QStringLiteral("Alpha\r\nmma"))},
        {"DeletingFromAParagraphsStartKeepsTheLineFeedBeforeIt",
         [] { return StartingText::plain(QStringLiteral("Alpha\nBeta\r\nGamma")); },
         "Ctrl+Home, Down, Shift+Down, Shift+Right×2, Del", expectContent(QStringLiteral("Alpha\nmma"))},
        {"DeletingFromAParagraphsStartKeepsTheParagraphSeparatorBeforeIt",
         [] { return StartingText::plain(QStringLiteral(u"Alpha\u2029Beta\nGamma")); },
         "Ctrl+Home, Down, Shift+Down, Shift+Right×2, Del", expectContent(QStringLiteral(u"Alpha\u2029mma"))},
        {"BackspaceAndDeleteBesideAnEmptyParagraphKeepTheOtherBreaks",
         [] { return StartingText::plain(QStringLiteral(u"A\r\n\nB\u2029\nC")); },
         "Ctrl+Home, Down×2, Backspace, Down, Del", expectContent(QStringLiteral(u"A\r\nB\u2029C"))},
        {"TypingPastingAndCuttingOverParagraphsFromTheirStarts",
         [] { return StartingText::plain(QStringLiteral(u"One\r\nTwo\u2029Three\nFour\r\nFive")); },
         "Ctrl+Home, Shift+Right×2, Ctrl+C, Down, Home, Shift+Down, \"x\", Down, Home, Shift+Down, Ctrl+V, "
         "Ctrl+End, Home, Shift+Up, Ctrl+X, Ctrl+Home, Down, Home, Backspace, Return, Del",
         expectContent(QStringLiteral("One\nnFive"))},
        {"ReturnInAnEmptyParagraphBreaksItInTheRunsStyle",
         [] {
             StartingText text = StartingText::plain(QStringLiteral("One\n\nTwo"));
             // The run covers all 8 units, the two breaks included, so the empty paragraph has a
             // style although it holds no character of its own.
             text.runs = TextRuns{TextRun{0, 8, boldStyle()}};
             return text;
         },
         "Ctrl+Home, Down, Return, \"x\"",
         [](const QString&, const CanvasDifferential& after) {
             EXPECT_EQ(after.model().content, QStringLiteral("One\n\nx\nTwo"));
             // The break and the x add two units, 8 to 10. A single run shows that both took the
             // bold style; a plain unit among them would split it.
             const TextRuns oneRun = {TextRun{0, 10, boldStyle()}};
             EXPECT_EQ(after.model().textRuns, oneRun);
         }},
        {"BoldOverRunsOfOneStyleIsStoredAsOneRun",
         [] {
             StartingText text = StartingText::plain(QStringLiteral("one two three"));
             text.runs = TextRuns{TextRun{4, 3, boldStyle()}};
             return text;
         },
         "Ctrl+A, Ctrl+B",
         [](const QString&, const CanvasDifferential& after) {
             // Only "two", at 4 to 7, was bold before. Switching the mixed selection makes all 13
             // units bold, and the three neighbouring stretches must be merged, not stored side by
             // side.
             const TextRuns oneRun = {TextRun{0, 13, boldStyle()}};
             EXPECT_EQ(after.model().textRuns, oneRun);
         }},
    };
    return cases;
}

class FixedCanvasCase : public CanvasDifferentialTest, public ::testing::WithParamInterface<FixedCase>
{};

// Each case is given to the canvas and to its twin like a random one; some also
// say what the text then is.
TEST_P(FixedCanvasCase, EqualsAPlainQtText)
{
    const FixedCase& fixed = GetParam();
    DifferentialCase testCase;
    testCase.text = fixed.text();
    testCase.steps = script(QString::fromUtf8(fixed.steps));
    CanvasDifferential session(*controller, folder.path());
    std::optional<Divergence> divergence = session.start(testCase.text, testCase.click);
    // A difference right after the click makes the script pointless, so it is not played.
    // Otherwise playing it ends with a save that is read back and compared too.
    if (!divergence)
        divergence = session.playAll(testCase.steps);
    if (divergence) {
        ADD_FAILURE() << shrunkFailure(testCase, *divergence, QStringLiteral("The case %1").arg(fixed.name))
                             .toStdString();
        // The row's own check is skipped, since the script stopped early and the text is not the
        // one the check describes.
        return;
    }
    // Calling an empty std::function would throw, so rows without a check are passed over.
    if (fixed.expect)
        fixed.expect(testCase.text.content, session);
}

INSTANTIATE_TEST_SUITE_P(CanvasDifferential, FixedCanvasCase, ::testing::ValuesIn(fixedCases()),
                         [](const ::testing::TestParamInfo<FixedCase>& info) {
                             return std::string(info.param.name);
                         });

// Where a cell stands in the scene, without what it draws around itself.
QRectF cellInScene(const ComponentCellItem& cell)
{
    // The height is the cell's own and not that of its bounding rectangle, so what is painted
    // above or below it does not shift the edges compared later. The width is still the bounding
    // rectangle's.
    return cell.mapRectToScene(QRectF(QPointF(0, 0), QSizeF(cell.boundingRect().width(), cell.height())));
}

// The paragraphs after the long one are laid out inside the text's cell, and the
// button's cell comes below it.
void expectLaterParagraphsAndTheButtonLaidOut(const CanvasView& canvas, const Website& site)
{
    const Component* text = StartingText::textIn(site);
    // A failed assertion leaves only this function; the calling test carries on with its next
    // device or step.
    ASSERT_NE(text, nullptr);
    const QList<Component>& components = site.pages[0].sections[0].components;
    const auto button = std::find_if(components.cbegin(), components.cend(), [](const Component& component) {
        return component.kind == ComponentKind::Button;
    });
    ASSERT_NE(button, components.cend());
    ComponentCellItem* textCell = canvas.cellOf(text->id);
    ComponentCellItem* buttonCell = canvas.cellOf(button->id);
    ASSERT_TRUE(textCell && textCell->textItem() && buttonCell);
    const CanvasTextItem& item = *textCell->textItem();
    const QTextDocument& document = *item.document();
    const QRectF cell = cellInScene(*textCell);
    // Counted from the end, so the text must finish with exactly the two short paragraphs. With a
    // single block, `previous` gives an invalid one, which the validity check below reports.
    const QTextBlock third = document.lastBlock();
    const QTextBlock second = third.previous();
    const QList<std::pair<QTextBlock, QString>> paragraphs = {{second, QStringLiteral("SECOND paragraph.")},
                                                              {third, QStringLiteral("THIRD paragraph.")}};
    // Before anything asks where a block stands, which would lay it out.
    for (const auto& [block, paragraph] : paragraphs) {
        SCOPED_TRACE(paragraph.toStdString());
        ASSERT_TRUE(block.isValid());
        EXPECT_EQ(block.text(), paragraph);
        EXPECT_TRUE(block.isVisible());
        ASSERT_NE(block.layout(), nullptr);
        EXPECT_GT(block.layout()->lineCount(), 0) << "laid out";
    }
    const QAbstractTextDocumentLayout& layout = *document.documentLayout();
    const double longParagraphEnd =
        item.mapRectToScene(layout.blockBoundingRect(document.firstBlock())).bottom();
    // A loop of its own, because measuring the second paragraph inside the first loop could lay
    // out the third before its line count was read. The 0.01 allows for rounding when rectangles
    // are mapped into the scene.
    for (const auto& [block, paragraph] : paragraphs) {
        SCOPED_TRACE(paragraph.toStdString());
        const QRectF shown = item.mapRectToScene(layout.blockBoundingRect(block));
        EXPECT_GT(shown.height(), 0);
        EXPECT_GE(shown.top(), longParagraphEnd - 0.01) << "below the long paragraph";
        EXPECT_LE(shown.bottom(), cell.bottom() + 0.01) << "inside the text's cell";
    }
    EXPECT_GE(cellInScene(*buttonCell).top(), cell.bottom() - 0.01) << "the button is drawn below the text";
}

// Paragraphs after a long one, and a button after the text, are laid out and drawn
// in their places when the document opens, on another device, and opened again
// after a save.
TEST_F(CanvasDifferentialTest, ParagraphsAfterALongOneAndTheButtonBelowAreLaidOut)
{
    StartingText text =
        StartingText::plain(words(9000) + QStringLiteral("\nSECOND paragraph.\nTHIRD paragraph."));
    // The layout check looks for a button in the first section and fails without one.
    text.buttonBelow = true;
    QString path;
    {
        CanvasDifferential session(*controller, folder.path());
        // An empty result means that nothing diverged.
        ASSERT_FALSE(session.start(text, {4, 4}));
        {
            SCOPED_TRACE("opened");
            expectLaterParagraphsAndTheButtonLaidOut(*session.canvas(),
                                                     session.window()->siteDocument().site());
        }
        for (const char* device : {"Phone", "Tablet", "Desktop"}) {
            SCOPED_TRACE(device);
            // Each one-step script ends with the save that `playAll` adds, so the package read
            // further down was last written after the switch to Desktop.
            ASSERT_FALSE(session.playAll(script(QString::fromLatin1(device))));
            expectLaterParagraphsAndTheButtonLaidOut(*session.canvas(),
                                                     session.window()->siteDocument().site());
        }
        // Copied out because the session returns a reference to its own member, and the session
        // ends with this block.
        path = session.packagePath();
    }
    SCOPED_TRACE("saved and opened again");
    DocumentWindow* reopened = controller->openDocument(path);
    ASSERT_NE(reopened, nullptr);
    // Runs the event loop until the window is on screen, so the layout is checked on a shown
    // window.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(reopened));
    auto* column = qobject_cast<PageCanvasColumn*>(reopened->editorContent()->canvas());
    ASSERT_NE(column, nullptr);
    expectLaterParagraphsAndTheButtonLaidOut(*column->canvas(), reopened->siteDocument().site());
    reopened->close();
}

} // namespace
} // namespace tovalen
