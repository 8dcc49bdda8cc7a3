/*
 * Sends keys, input method, clipboard and mouse events to a real text item in an active window and
 * checks what reaches the site model. An event edits the item's QTextDocument, the item writes the
 * component through the harness, siteChanged fires, and the fixture's show() syncs the item from
 * the stored value again. The tests compare the stored heading, the number of logged writes, and
 * the item's own document and cursor. Undo grouping runs on harness.now, which the tests move by
 * hand, so real typing speed doesn't matter. Reading the write count empties the log, so a count
 * covers only what happened since the last reading or reset.
 */
#include "canvas/CanvasTextItem.h"
#include "WidgetTestSupport.h"
#include "canvas/StyledTextBridge.h"
#include "common/UuidText.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <functional>

namespace tovalen {
namespace {

using test::EditorHarness;
using test::QtWarningGuard;
using test::SampleEditorSite;

TextStyle boldTextStyle()
{
    TextStyle style;
    style.bold = true;
    return style;
}

// The sample site's heading edited in a real item on a shown view; every website
// change is shown again as the canvas does, from the binding's current value.
class CanvasTextItemTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        harness.state().setPageID(sample.home);
        item = new CanvasTextItem(*harness.view, sample.homeFirstSection, sample.heading);
        item->setTextWidth(400);
        // From here the scene owns the item; the fixture's pointer only refers to it.
        scene.addItem(item);
        // The item is the connection's context, so the connection ends with the item and show()
        // can't run on a deleted one.
        QObject::connect(&harness.document, &SiteDocument::siteChanged, item, [this] { show(); });
        show();
        view.resize(500, 200);
        view.show();
        view.activateWindow();
        // Scene items get keyboard focus only while the window is active. A failed assertion here
        // also keeps the test body from running against an unfocused item.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
        view.setFocus();
        scene.setFocusItem(item);
        ASSERT_TRUE(item->hasFocus());
        // Position 7 is the end of "Welcome", so a test that types straight away appends to it.
        placeCaret(7);
        harness.takeCalls();
    }

    // Reads look and active at the time of the call, so a test changes those fields first and then
    // calls this to apply them.
    void show() { item->sync(binding.read(), look, active); }

    // Positions are those of the QTextDocument, where a stored CR LF counts as one. Without an
    // anchor both calls set the same place and nothing is selected; placeCaret(5, 2) selects 2 to
    // 5 with the caret at 5.
    void placeCaret(int position, int anchor = -1)
    {
        QTextCursor cursor(item->document());
        cursor.setPosition(anchor < 0 ? position : anchor);
        cursor.setPosition(position, QTextCursor::KeepAnchor);
        item->setTextCursor(cursor);
    }

    // Replaces the heading as a change from outside the item. The write itself triggers show(), so
    // the item holds the new text on return.
    void setHeading(const QString& content, std::optional<TextRuns> runs)
    {
        Component heading = binding.read();
        heading.content = content;
        heading.textRuns = std::move(runs);
        binding.write(heading);
        // Far more than the one-second pause that separates undo steps, so typing that follows
        // can't merge with this write.
        harness.now += 5;
        harness.takeCalls();
    }

    Component heading() const { return binding.read(); }
    Component shown() const { return StyledTextBridge::readBack(*item->document(), heading()); }
    // Empties the log as it counts: a second call straight after the first returns 0.
    int writes() { return int(harness.takeCalls().count(QStringLiteral("write"))); }

    // The model's runs are compared in the form canonicalRuns gives them, not as stored. Tests
    // that care about the exact stored runs compare heading().textRuns themselves.
    void expectModelAndCanvasAgree()
    {
        EXPECT_EQ(shown().content, heading().content);
        EXPECT_EQ(shown().textRuns, StyledTextBridge::canonicalRuns(heading()));
    }

    // The order of these members matters. The harness is built from the sample and the binding
    // from both; on destruction, in reverse, the view goes first, then the scene with its item,
    // while the binding and harness the item works with still exist.
    QtWarningGuard warnings;
    SampleEditorSite sample;
    EditorHarness harness{sample.site};
    CanvasBinding binding{*harness.view, sample.homeFirstSection, sample.heading};
    StyledTextLook look{32, 1100, 1100, QStringLiteral("system")};
    bool active = true;
    QGraphicsScene scene;
    QGraphicsView view{&scene};
    CanvasTextItem* item = nullptr;
};

TEST_F(CanvasTextItemTest, IsAnEditorWithoutItsOwnUndo)
{
    EXPECT_EQ(item->objectName(), QStringLiteral("TovalenCanvasText"));
    EXPECT_EQ(item->textInteractionFlags(), Qt::TextEditorInteraction);
    // Undo steps are kept by the site document. A second history inside the text document could
    // take back text without the model knowing.
    EXPECT_FALSE(item->document()->isUndoRedoEnabled());
    EXPECT_EQ(item->document()->documentMargin(), 0);
    EXPECT_EQ(item->toPlainText(), QStringLiteral("Welcome"));
    EXPECT_EQ(harness.state().editingField(), QStringLiteral("canvas-") + uuidText(sample.heading));
    EXPECT_EQ(harness.state().componentID(), sample.heading);
    EXPECT_EQ(harness.state().sectionID(), sample.homeFirstSection);
}

// Three keys 0.3 apart give three writes but one undo step: the model is current after each key,
// and only the history is merged.
TEST_F(CanvasTextItemTest, QuickTypingIsOneUndoStepAndUndoKeepsTheItem)
{
    QTextDocument* const document = item->document();
    const qsizetype stepsBefore = harness.undoSteps();
    const QString typed = QStringLiteral(u"a\u00E9\u4E2D");
    for (const QChar character : typed) {
        // U+00E9 and U+4E2D are outside ASCII, so they go as an unknown key that carries its text.
        if (character.unicode() < 0x80)
            QTest::keyClick(&view, character.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, &view, Qt::Key_unknown, QString(character), Qt::NoModifier);
        harness.now += 0.3;
        EXPECT_EQ(writes(), 1);
        expectModelAndCanvasAgree();
    }
    EXPECT_EQ(heading().content, QStringLiteral("Welcome") + typed);
    EXPECT_EQ(harness.undoSteps(), stepsBefore + 1);

    harness.document.undo();
    EXPECT_EQ(heading().content, QStringLiteral("Welcome"));
    expectModelAndCanvasAgree();
    // The same document object must survive undo: the item refills it instead of replacing it.
    EXPECT_EQ(item->document(), document);
    EXPECT_TRUE(item->hasFocus());
    // The caret stood at 10 after three typed characters; the restored text has only 7, so it is
    // clamped to the end.
    EXPECT_EQ(item->textCursor().position(), 7);
}

TEST_F(CanvasTextItemTest, APauseOfASecondStartsAnotherStep)
{
    const qsizetype stepsBefore = harness.undoSteps();
    QTest::keyClick(&view, Qt::Key_A);
    // Together with the 0.3 gaps of the test above, this bounds the pause that ends an undo step.
    harness.now += 1.0;
    QTest::keyClick(&view, Qt::Key_B);
    EXPECT_EQ(heading().content, QStringLiteral("Welcomeab"));
    EXPECT_EQ(harness.undoSteps(), stepsBefore + 2);
}

TEST_F(CanvasTextItemTest, ReturnInsideABoldRunThenTypingKeepsTheRun)
{
    setHeading(QStringLiteral("abcd"), TextRuns{{0, 4, boldTextStyle()}});
    placeCaret(2);
    QTest::keyClick(&view, Qt::Key_Return);
    EXPECT_EQ(writes(), 1);
    QTest::keyClick(&view, Qt::Key_X);
    EXPECT_EQ(writes(), 1);
    EXPECT_EQ(heading().content, QStringLiteral("ab\nxcd"));
    // The line break counts as part of the run: "ab", the break, "x" and "cd" make 2 + 1 + 1 + 2 =
    // 6 characters. A run split at the break would fail here.
    EXPECT_EQ(heading().textRuns, (TextRuns{{0, 6, boldTextStyle()}}));
    expectModelAndCanvasAgree();
}

TEST_F(CanvasTextItemTest, StoredLineBreaksSurviveAKeystroke)
{
    // Stored offsets are a 0, CR 1, LF 2, b 3, CR 4, c 5, so the bold run covers "b", the CR and
    // "c". In the document CR LF is one position, so caret 3 there is offset 4 here, and "x" goes
    // in between "b" and the CR.
    setHeading(QStringLiteral("a\r\nb\rc"), TextRuns{{3, 3, boldTextStyle()}});
    placeCaret(3); // after "b"
    QTest::keyClick(&view, Qt::Key_X);
    EXPECT_EQ(heading().content, QStringLiteral("a\r\nbx\rc"));
    EXPECT_EQ(heading().textRuns, (TextRuns{{3, 4, boldTextStyle()}}));
    // The selection is reported in stored units.
    QTest::keyClick(&view, Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(harness.state().selectedTextID(), sample.heading);
    // The selected "x" starts at document position 3 but at stored offset 4, because the CR LF
    // before it takes two units.
    EXPECT_EQ(harness.state().selectedTextRange(), (TextRange{4, 1}));
}

TEST_F(CanvasTextItemTest, APreeditWritesNothingAndItsCommitWritesOnce)
{
    QInputMethodEvent preedit(QStringLiteral("ka"), {});
    // Sent to the scene, which passes input method events to its focus item. The composed text
    // sits in the paragraph's layout, not in the document's text, until it is committed.
    QApplication::sendEvent(&scene, &preedit);
    EXPECT_TRUE(item->showsPreedit());
    EXPECT_EQ(writes(), 0);
    // A model change meanwhile leaves the composition and the document alone.
    int changes = 0;
    const QMetaObject::Connection counting =
        QObject::connect(item->document(), &QTextDocument::contentsChange, item, [&changes] { ++changes; });
    Component recoloured = heading();
    recoloured.color = QStringLiteral("#FF0000");
    // This write runs show() in the middle of the composition. A refill at that point would
    // discard the preedit, so sync has to hold the change back.
    binding.write(recoloured);
    harness.takeCalls();
    EXPECT_TRUE(item->showsPreedit());
    EXPECT_EQ(changes, 0);
    QObject::disconnect(counting);

    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral(u"\u304B"));
    QApplication::sendEvent(&scene, &commit);
    EXPECT_FALSE(item->showsPreedit());
    EXPECT_EQ(writes(), 1);
    EXPECT_EQ(heading().content, QStringLiteral(u"Welcome\u304B"));
    // The commit must build on the component as it is now. Writing back a copy taken before the
    // composition would lose the new colour.
    EXPECT_EQ(heading().color, QStringLiteral("#FF0000"));
    // The write showed the new colour.
    QTextCursor first(item->document());
    // A cursor's charFormat() describes the character before it, so position 1 reads the first
    // letter.
    first.setPosition(1);
    EXPECT_EQ(first.charFormat().foreground().color(), QColor(Qt::red));
}

TEST_F(CanvasTextItemTest, PastingHtmlInsertsPlainTextInTheCaretsStyle)
{
    setHeading(QStringLiteral("abcd"), TextRuns{{0, 2, boldTextStyle()}});
    placeCaret(2);
    auto* data = new QMimeData;
    data->setHtml(QStringLiteral("<table><tr><td><i style='color:red'>XY</i></td></tr></table>"));
    data->setText(QStringLiteral("XY"));
    // The clipboard takes ownership of the data. It offers both HTML and plain text; had the HTML
    // been used, the table would show up as extra blocks in the count below.
    QGuiApplication::clipboard()->setMimeData(data);
    QTest::keyClick(&view, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(writes(), 1);
    EXPECT_EQ(heading().content, QStringLiteral("abXYcd"));
    // The caret at 2 stands at the end of the bold "ab", so "XY" takes the style of the character
    // before it and the run grows from 2 to 4.
    EXPECT_EQ(heading().textRuns, (TextRuns{{0, 4, boldTextStyle()}}));
    EXPECT_EQ(item->document()->blockCount(), 1);

    // A drag token is never text.
    QGuiApplication::clipboard()->setText(harness.view->dragToken(QStringLiteral("component"), sample.text));
    QTest::keyClick(&view, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(writes(), 0);
    EXPECT_EQ(heading().content, QStringLiteral("abXYcd"));
}

// QTextDocument::toPlainText gives U+2029, U+2028 and U+FDD0 all back as a line feed, so content
// taken from it would lose which break was pasted. These cases check that the stored text keeps
// the original characters.
TEST_F(CanvasTextItemTest, PastedLineBreaksAreStoredAsTheyCame)
{
    struct Case
    {
        const char* name;
        QString pasted;
    };
    const Case cases[] = {
        {"CR LF", QStringLiteral("a\r\nb")},
        {"CR", QStringLiteral("a\rb")},
        {"LF", QStringLiteral("a\nb")},
        {"paragraph separator", QStringLiteral("a") + QChar(QChar::ParagraphSeparator) + u'b'},
        {"line separator", QStringLiteral("a") + QChar(QChar::LineSeparator) + u'b'},
        {"noncharacter U+FDD0", QStringLiteral("a") + QChar(0xFDD0) + u'b'},
        {"breaks at both ends and doubled", QStringLiteral("\r\nx\r\r\ny\r")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setHeading(QStringLiteral("abcd"), TextRuns{{0, 2, boldTextStyle()}});
        placeCaret(2);
        QGuiApplication::clipboard()->setText(c.pasted);
        QTest::keyClick(&view, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(writes(), 1);
        EXPECT_EQ(heading().content, QStringLiteral("ab") + c.pasted + QStringLiteral("cd"));
        // The pasted text continues the bold words before the caret.
        EXPECT_EQ(heading().textRuns, (TextRuns{{0, 2 + c.pasted.size(), boldTextStyle()}}));
        // Counted in stored units. The last case is 8 characters with 4 breaks, two of them CR LF,
        // so the caret is reported at 10 although it is only 8 positions into the document.
        EXPECT_EQ(item->contentSelection(), (TextRange{2 + c.pasted.size(), 0}));
        // A keystroke afterwards keeps every break as it was pasted.
        QTest::keyClicks(&view, QStringLiteral("z"));
        EXPECT_EQ(heading().content, QStringLiteral("ab") + c.pasted + QStringLiteral("zcd"));
    }
}

TEST_F(CanvasTextItemTest, TheParagraphsTypedInKeepTheirLayoutsAndNoOthers)
{
    // Whether each paragraph keeps its layout between paints; not the first, which
    // outlives every refill and took the focus in SetUp.
    const auto kept = [this] {
        QList<bool> flags;
        // Starts at the second paragraph, so flag 0 belongs to paragraph 1: four lines give three
        // flags.
        for (QTextBlock block = item->document()->begin().next(); block.isValid(); block = block.next())
            flags.append(block.layout()->cacheEnabled());
        return flags;
    };
    setHeading(QStringLiteral("ab\ncd\nef\ngh"), std::nullopt);
    EXPECT_EQ(kept(), (QList<bool>{false, false, false}));

    placeCaret(4); // between "c" and "d"
    QTest::keyClick(&view, Qt::Key_X);
    // The item's own write also comes back through show(). The flag survives because that echo
    // doesn't refill the document.
    EXPECT_EQ(kept(), (QList<bool>{true, false, false}));
    // Return splits the paragraph: both halves are being edited.
    QTest::keyClick(&view, Qt::Key_Return);
    EXPECT_EQ(heading().content, QStringLiteral("ab\ncx\nd\nef\ngh"));
    EXPECT_EQ(kept(), (QList<bool>{true, true, false, false}));
    // Every paragraph a paste makes, and the one it lands in.
    placeCaret(11); // before "gh"
    QGuiApplication::clipboard()->setText(QStringLiteral("1\n2"));
    QTest::keyClick(&view, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(heading().content, QStringLiteral("ab\ncx\nd\nef\n1\n2gh"));
    // In order: "cx", "d", "ef", "1" and "2gh". "ef" was never edited, and the first two keep
    // their flags from the earlier keys.
    EXPECT_EQ(kept(), (QList<bool>{true, true, false, true, true}));

    // Text shown from the model is laid out as before, until the user edits it.
    setHeading(QStringLiteral("ab\ncd\nef"), std::nullopt);
    EXPECT_EQ(kept(), (QList<bool>{false, false}));
    // Focus keeps the paragraph the caret is in.
    item->clearFocus();
    placeCaret(7); // in "ef"
    scene.setFocusItem(item);
    ASSERT_TRUE(item->hasFocus());
    EXPECT_EQ(kept(), (QList<bool>{false, true}));
    EXPECT_EQ(writes(), 0);
    expectModelAndCanvasAgree();
}

TEST_F(CanvasTextItemTest, AnUnchangedModelLeavesTheDocumentAlone)
{
    placeCaret(5, 2);
    int changes = 0;
    QObject::connect(item->document(), &QTextDocument::contentsChange, item, [&changes] { ++changes; });
    show();
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(item->textCursor().anchor(), 2);
    EXPECT_EQ(item->textCursor().position(), 5);
    // A new look is shown at once, keeping the selection.
    look.baseSize = 40;
    show();
    // The whole restyling arrives as a single contentsChange, not as one for each fragment.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(item->textCursor().anchor(), 2);
    EXPECT_EQ(item->textCursor().position(), 5);
    EXPECT_EQ(writes(), 0);
    // A shorter text clamps it.
    setHeading(QStringLiteral("Wel"), std::nullopt);
    EXPECT_EQ(item->textCursor().anchor(), 2);
    // The selection was 2 to 5. In a text of 3 characters the anchor still fits and only the caret
    // end moves, from 5 to 3.
    EXPECT_EQ(item->textCursor().position(), 3);
}

TEST_F(CanvasTextItemTest, AnInactiveItemGivesUpFocusWithoutReporting)
{
    placeCaret(5, 2);
    QTest::keyClick(&view, Qt::Key_Right, Qt::ShiftModifier);
    // Shift+Right extends the selection from 2–5 to 2–6, reported as start 2, length 4.
    EXPECT_EQ(harness.state().selectedTextRange(), (TextRange{2, 4}));
    active = false;
    show();
    EXPECT_FALSE(item->hasFocus());
    EXPECT_EQ(item->textCursor().position(), 0);
    EXPECT_FALSE(item->textCursor().hasSelection());
    // Losing focus resets the item's cursor, but the selection in the state must stay as last
    // reported, or deactivating an item would wipe it.
    EXPECT_EQ(harness.state().selectedTextRange(), (TextRange{2, 4}));
}

TEST_F(CanvasTextItemTest, FormattingTogglesTheSelectionAsAStepOfItsOwn)
{
    // "Welcome" is a heading without bold values: it counts as bold.
    QTest::keyClick(&view, Qt::Key_X);
    harness.now += 0.2;
    const qsizetype stepsAfterTyping = harness.undoSteps();
    placeCaret(3, 1);
    item->formatSelectionNow(&TextStyle::bold);
    TextStyle notBold;
    notBold.bold = false;
    EXPECT_EQ(heading().content, QStringLiteral("Welcomex"));
    // Since the heading counts as bold, the first toggle has to store an explicit bold = false on
    // "el" (start 1, length 2). The second stores bold = true and doesn't simply remove the run.
    EXPECT_EQ(heading().textRuns, (TextRuns{{1, 2, notBold}}));
    // The clock moved only 0.2, close enough for typing to merge, yet the formatting gets its own
    // step.
    EXPECT_EQ(harness.undoSteps(), stepsAfterTyping + 1);
    EXPECT_EQ(harness.state().selectedTextRange(), (TextRange{1, 2}));
    EXPECT_EQ(item->textCursor().anchor(), 1);
    EXPECT_EQ(item->textCursor().position(), 3);
    expectModelAndCanvasAgree();
    QTextCursor probe(item->document());
    probe.setPosition(2);
    EXPECT_FALSE(probe.charFormat().font().bold());

    harness.now += 0.2;
    item->formatSelectionNow(&TextStyle::bold);
    EXPECT_EQ(heading().textRuns, (TextRuns{{1, 2, boldTextStyle()}}));
    EXPECT_EQ(harness.undoSteps(), stepsAfterTyping + 2);

    // Undo takes the formatting back, not the typing.
    harness.document.undo();
    harness.document.undo();
    EXPECT_EQ(heading().content, QStringLiteral("Welcomex"));
    // Back to no runs at all, as before the first toggle, and not to an empty list.
    EXPECT_EQ(heading().textRuns, std::nullopt);
}

TEST_F(CanvasTextItemTest, ASelectionLoadsTheWordsValuesOfTheComponentAsItIsNow)
{
    // The item was made for the heading as it was; its runs came later.
    TextStyle large;
    large.fontSize = 40;
    large.color = QStringLiteral("#112233");
    setHeading(QStringLiteral("abcd"), TextRuns{{0, 2, large}});
    placeCaret(0);
    QTest::keyClick(&view, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(harness.state().selectedTextRange(), (TextRange{0, 1}));
    EXPECT_EQ(harness.state().selectionSize(), 40);
    EXPECT_EQ(harness.state().selectionColor(), QStringLiteral("#112233"));
    EXPECT_FALSE(harness.state().selectionHasMixedStyle());
    // Extends the selection from "a" to the whole "abcd". "c" and "d" lie outside the run and have
    // no size or colour of their own, so the values now differ.
    QTest::keyClick(&view, Qt::Key_End, Qt::ShiftModifier);
    EXPECT_TRUE(harness.state().selectionHasMixedStyle());
}

TEST_F(CanvasTextItemTest, FormattingNeedsASelectionAndNoComposition)
{
    placeCaret(3);
    item->formatSelectionNow(&TextStyle::italic);
    placeCaret(3, 1);
    QInputMethodEvent preedit(QStringLiteral("ka"), {});
    QApplication::sendEvent(&scene, &preedit);
    item->formatSelectionNow(&TextStyle::italic);
    // One count covers both refused calls: the first without a selection, the second while a
    // preedit is showing.
    EXPECT_EQ(writes(), 0);
    EXPECT_EQ(heading().textRuns, std::nullopt);
}

} // namespace
} // namespace tovalen

namespace tovalen {
namespace {

// A point inside the item's text, in the view's viewport.
QPoint viewportPointOf(const QGraphicsView& view, const CanvasTextItem& item, QPointF itemPoint)
{
    // QGraphicsView takes mouse and context menu events on its viewport, so the point goes from
    // item to scene to viewport and is rounded to whole pixels.
    return view.mapFromScene(item.mapToScene(itemPoint));
}

TEST_F(CanvasTextItemTest, MiddleClickPastesTheSelectionClipboardAsPlainTextOnce)
{
    if (!QGuiApplication::clipboard()->supportsSelection())
        GTEST_SKIP() << "the platform has no selection clipboard";
    setHeading(QStringLiteral("abcd"), TextRuns{{0, 4, boldTextStyle()}});
    auto* data = new QMimeData;
    // The HTML has a second paragraph that the plain text lacks, so the content and block count
    // below tell which of the two was pasted.
    data->setHtml(QStringLiteral("<p><i style='color:red'>XY</i></p><p>Z</p>"));
    data->setText(QStringLiteral("XY"));
    QGuiApplication::clipboard()->setMimeData(data, QClipboard::Selection);
    // Just after "ab", nearer to it than to "c".
    const QTextLine line = item->document()->firstBlock().layout()->lineAt(0);
    // Line coordinates can serve as item coordinates here because this is the first block and the
    // document margin is 0.
    const QPointF at(line.cursorToX(2) + 1, line.y() + line.height() / 2);
    QTest::mouseClick(view.viewport(), Qt::MiddleButton, {}, viewportPointOf(view, *item, at));
    EXPECT_EQ(heading().content, QStringLiteral("abXYcd"));
    EXPECT_EQ(heading().textRuns, (TextRuns{{0, 6, boldTextStyle()}}));
    EXPECT_EQ(writes(), 1);
    EXPECT_EQ(item->document()->blockCount(), 1);
}

TEST_F(CanvasTextItemTest, TheContextMenuIsLeftToTheComponent)
{
    const QPoint point = viewportPointOf(view, *item, QPointF(5, 5));
    QContextMenuEvent menu(QContextMenuEvent::Mouse, point, view.viewport()->mapToGlobal(point));
    QApplication::sendEvent(view.viewport(), &menu);
    EXPECT_FALSE(menu.isAccepted()) << "the cell around the text offers the component's menu";
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "no text menu with its rich paste";
    // Runs only when the check above has failed. A popup left open would grab the input of later
    // tests.
    if (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
    EXPECT_EQ(writes(), 0);
}


// However long a paragraph, the canvas holds it as one block, so that every key and
// line break acts on it as on a plain document.
TEST_F(CanvasTextItemTest, ALongParagraphStaysOneBlockWhileTyped)
{
    QString content;
    // Stops at the first word that reaches 30000 characters, giving one paragraph without any line
    // break.
    for (int index = 0; content.size() < 30000; ++index)
        content += QStringLiteral("word%1 ").arg(index % 97);
    setHeading(content, std::nullopt);
    show();
    item->setTextWidth(380);
    ASSERT_EQ(item->document()->blockCount(), 1);
    placeCaret(2100);
    QTest::keyClicks(&view, QStringLiteral("abc"));
    QTest::keyClick(&view, Qt::Key_Backspace);
    EXPECT_EQ(item->document()->blockCount(), 1);
    // Three keys and a Backspace leave "ab" at 2100. QString::insert changes the string in place,
    // hence the copy.
    EXPECT_EQ(heading().content, QString(content).insert(2100, QStringLiteral("ab")));
    expectModelAndCanvasAgree();
}

} // namespace
} // namespace tovalen
