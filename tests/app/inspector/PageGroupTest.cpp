/*
 * Checks the page settings of the inspector inside a whole editor window, and the multiline text
 * field on its own between two plain fields. The first fixture selects a page in the editor state,
 * types or clicks in the group and reads the pages back from the harness. The second records what
 * the field writes through its callback, so a test can tell showing a text from editing it. Much
 * of it concerns timing: text changed elsewhere reaches the field's text at once but its document
 * later, unless focus or being shown forces it to catch up.
 */
#include "inspector/PageGroup.h"
#include "InspectorTestSupport.h"
#include "WidgetTestSupport.h"
#include "inspector/InspectorMultilineEditor.h"
#include "inspector/InspectorPanel.h"
#include "inspector/KeyedLineEdit.h"
#include "window/InspectorColumn.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>

#include <optional>

namespace tovalen::test {
namespace {

class PageGroupTest : public testing::Test
{
protected:
    // Qt gives a widget keyboard focus only in the active window, so the hasFocus() checks below
    // depend on this.
    void SetUp() override { QApplication::setActiveWindow(harness.content.get()); }

    PageGroup& group() const
    {
        // The cast is unchecked: the column must really hold an InspectorPanel, or using the
        // result is undefined.
        return *static_cast<InspectorPanel*>(harness.content->inspector()->inspector())->pageGroup();
    }
    void select(const QUuid& page) { harness.state().setPageID(page); }
    // Asks whether the widget would be visible if the group were, so the answer does not depend on
    // the window being on screen.
    bool shown(QWidget* widget) const { return widget->isVisibleTo(&group()); }

    // Members are built in this order and destroyed in reverse: the flags are cleared before the
    // window exists and again after it is gone, and the warning guard outlives the window too.
    ClearedInspectorSettings settings;
    QtWarningGuard warnings;
    SampleEditorSite sample;
    EditorWindowHarness harness{sample.site};
};

TEST_F(PageGroupTest, WithoutAPageOnlyTheHintShows)
{
    harness.state().setPageID(std::nullopt);
    EXPECT_TRUE(shown(group().hint()));
    EXPECT_EQ(group().hint()->text(), "Select a page to begin.");
    EXPECT_FALSE(shown(group().titleField()));
}

TEST_F(PageGroupTest, TheHomePageHasNoAddressAndExportsAsIndex)
{
    select(sample.home);
    EXPECT_TRUE(shown(group().homeNote()));
    EXPECT_EQ(group().homeNote()->text(), "The home page always uses index.html.");
    EXPECT_FALSE(shown(group().addressField()));
    EXPECT_EQ(group().exportPreview()->text(), "Export: index.html");

    select(sample.about);
    EXPECT_FALSE(shown(group().homeNote()));
    EXPECT_TRUE(shown(group().addressField()));
    // The typed spaces and capitals are stored as they are; only the file name in the preview is
    // derived from them, " About Us " giving about-us.html.
    QTest::keyClicks(group().addressField(), QStringLiteral(" About Us "));
    EXPECT_EQ(harness.site().pages[1].exportName, " About Us ");
    EXPECT_EQ(group().exportPreview()->text(), "Export: about-us.html");
}

TEST_F(PageGroupTest, TypingInTitleThenBrowserTitleMakesTwoStepsAndKeepsTheField)
{
    select(sample.about);
    KeyedLineEdit* title = group().titleField();
    title->setFocus();
    ASSERT_TRUE(title->hasFocus());
    // The key is the page's identifier in upper case without braces, behind "page-"; a different
    // spelling would not match.
    EXPECT_EQ(harness.state().editingField(),
              "page-" + sample.about.toString(QUuid::WithoutBraces).toUpper());
    // Puts the caret behind "About" with nothing selected, so the keys append to the title instead
    // of replacing part of it.
    title->end(false);
    const qsizetype steps = harness.undoSteps();
    // The harness clock moves 0.1 per key, 2.0 over the burst, so the single undo step does not
    // come from all keys sharing one instant.
    for (int i = 0; i < 20; ++i) {
        QTest::keyClick(title, Qt::Key_X);
        harness.now += 0.1;
    }
    // Compares pointers: the writes made by typing must not replace the widget, which would lose
    // focus and caret.
    EXPECT_EQ(group().titleField(), title);
    EXPECT_TRUE(title->hasFocus());
    EXPECT_EQ(title->cursorPosition(), title->text().size());
    EXPECT_EQ(harness.site().pages[1].title, "About" + QString(20, 'x'));
    EXPECT_EQ(harness.undoSteps(), steps + 1);

    group().browserTitleField()->setFocus();
    QTest::keyClicks(group().browserTitleField(), QStringLiteral("Tab"));
    // The same page is still being edited, but another field has to open its own undo step.
    EXPECT_EQ(harness.undoSteps(), steps + 2);
    EXPECT_EQ(harness.site().pages[1].browserTitle, "Tab");
    group().browserTitleField()->selectAll();
    QTest::keyClick(group().browserTitleField(), Qt::Key_Backspace);
    EXPECT_EQ(harness.site().pages[1].browserTitle, std::nullopt) << "a cleared title is stored as none";
}

TEST_F(PageGroupTest, ATitleChangedElsewhereShowsWithoutDisturbingOtherFields)
{
    select(sample.about);
    InspectorMultilineEditor* description = group().descriptionField();
    description->setFocus();
    QTest::keyClicks(description, QStringLiteral("abc"));
    QTextCursor cursor = description->textCursor();
    // Between "a" and "b", away from both ends, so that resetting the text would show as a moved
    // caret.
    cursor.setPosition(1);
    description->setTextCursor(cursor);
    Website site = harness.site();
    site.pages[1].title = QStringLiteral("Renamed");
    harness.view->write(site);
    EXPECT_EQ(group().titleField()->text(), "Renamed");
    EXPECT_EQ(description->textCursor().position(), 1);
}

TEST_F(PageGroupTest, TheNavigationSwitchStoresAPresentValue)
{
    select(sample.about);
    ASSERT_TRUE(group().showInNavigation()->isChecked());
    // The page starts out shown, so two clicks pass through false and back to true and check both
    // stored values.
    group().showInNavigation()->click();
    EXPECT_EQ(harness.site().pages[1].showInNavigation, false);
    group().showInNavigation()->click();
    EXPECT_EQ(harness.site().pages[1].showInNavigation, true);
}

class MultilineEditorTest : public testing::Test
{
protected:
    // The state and the list are declared before the window, so they outlive the editor, which
    // holds the state and a callback that appends to the list.
    QtWarningGuard warnings;
    EditorState state;
    QStringList written;
    QWidget window;
    // The window is the parent of the three fields and deletes them; nothing else may.
    QLineEdit* before = new QLineEdit(&window);
    InspectorMultilineEditor* editor = new InspectorMultilineEditor(
        state, QStringLiteral("Notes"), [this](const QString& text) { written.append(text); }, &window);
    QLineEdit* after = new QLineEdit(&window);

    void SetUp() override
    {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(before);
        layout->addWidget(editor);
        layout->addWidget(after);
        // The window is really shown, because focus and the later test of a hidden field need
        // actual visibility.
        window.show();
        QApplication::setActiveWindow(&window);
    }
};

TEST_F(MultilineEditorTest, TabAndShiftTabMoveTheFocusAndInsertNothing)
{
    editor->setFocus();
    QTest::keyClick(editor, Qt::Key_Tab);
    EXPECT_TRUE(after->hasFocus());
    editor->setFocus();
    // Shift+Tab reaches a widget as Key_Backtab, not as Key_Tab with Shift.
    QTest::keyClick(editor, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(before->hasFocus());
    EXPECT_EQ(editor->text(), "");
    EXPECT_TRUE(written.isEmpty());
}

TEST_F(MultilineEditorTest, NoBreakSpacesLineSeparatorsAndParagraphsSurviveAnEdit)
{
    // QTextDocument's toPlainText() turns a no-break space into a space and a line separator into
    // a newline, so a field relying on it would damage this text on the first key.
    const QString stored = QStringLiteral("a\u00A0b\u2028c\nd");
    editor->showText(stored);
    EXPECT_TRUE(written.isEmpty()) << "showing the model's text writes nothing";
    EXPECT_EQ(editor->text(), stored);
    editor->setFocus();
    editor->moveCursor(QTextCursor::End);
    QTest::keyClick(editor, Qt::Key_E);
    ASSERT_FALSE(written.isEmpty());
    EXPECT_EQ(written.last(), stored + "e");
}

TEST_F(MultilineEditorTest, ShowingAChangedTextShowsItAsAWholeNewTextWouldAndKeepsAnEarlierCaret)
{
    // 27 characters repeated 40 times make 1080, so the insertion at 600 falls well inside a
    // single paragraph.
    const QString longLine = QStringLiteral("Fresh bread every morning. ").repeated(40);
    const struct
    {
        const char* name;
        QString shown;
        QString next;
        // Whether the caret in front of the change stays where it was.
        bool caretKept;
    } cases[] = {
        {"a letter typed in the middle", longLine, longLine.left(600) + "x" + longLine.mid(600), true},
        {"a letter removed at the end", longLine, longLine.chopped(1), true},
        {"a new paragraph", longLine + "\nEnd", longLine + "\nEn\nd", true},
        {"a paragraph joined", "One\nTwo\nThree", "One\nTwoThree", true},
        {"line separator and no-break space", longLine + "\u2028a\u00a0b", longLine + "\u2028ab\u00a0b", true},
        {"everything new", longLine, "Other", false},
        {"emptied", longLine, "", false},
        // Set whole: the document makes its own breaks of these characters.
        {"carriage returns", longLine, longLine + "\r\nMore\rLines", false},
        {"from carriage returns", "A\r\nB", "A\r\nBC", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        editor->showText(c.shown);
        QTextCursor caret = editor->textCursor();
        // Position 3 lies before the change in each row that expects the caret kept: joining "Two"
        // and "Three", for example, changes position 7.
        caret.setPosition(3);
        editor->setTextCursor(caret);

        editor->showText(c.next);

        // A fresh editor given the whole text is the yardstick, so a partial update must end with
        // the same characters and the same paragraphs.
        QPlainTextEdit whole;
        whole.setPlainText(c.next);
        EXPECT_EQ(editor->document()->toRawText(), whole.document()->toRawText());
        EXPECT_EQ(editor->document()->blockCount(), whole.document()->blockCount());
        // For the other rows nothing is claimed about where the caret lands.
        if (c.caretKept) {
            EXPECT_EQ(editor->textCursor().position(), 3);
        }
    }
    EXPECT_TRUE(written.isEmpty()) << "showing a text writes nothing";
}

TEST_F(MultilineEditorTest, TextTypedElsewhereShowsOnceThePauseComesAndBeforeTypingHere)
{
    const QString start = QStringLiteral("Fresh bread every morning. ").repeated(40);
    editor->setKey(QStringLiteral("content-A"));
    editor->showText(start);
    // Connected after the first text is shown, so the count holds only what the bursts cause.
    int documentChanges = 0;
    QObject::connect(editor->document(), &QTextDocument::contentsChange, editor, [&documentChanges] { ++documentChanges; });

    // The user types a burst of keys on the canvas into the same text.
    state.setEditingField(QStringLiteral("canvas-A"));
    QString typed = start;
    for (const QChar letter : QStringLiteral("rolls")) {
        // Each letter goes in before the previous one, so the text gains "sllor"; what matters is
        // five separate changes, each shown to the field.
        typed.insert(600, letter);
        editor->showText(typed);
    }
    EXPECT_EQ(editor->text(), typed) << "the field's text is the model's at once";
    // Runs the event loop until the field's timer has fired; the document may still hold the old
    // text before that.
    QTRY_COMPARE(editor->document()->toPlainText(), typed);
    EXPECT_EQ(documentChanges, 1) << "the burst is laid out once";

    // Another burst, then the user clicks into the field: the key goes into what the canvas made.
    typed.insert(0, QStringLiteral("Warm "));
    editor->showText(typed);
    // No event loop runs between this and the next check, so taking focus itself has to bring the
    // document up to date.
    editor->setFocus();
    EXPECT_EQ(editor->document()->toPlainText(), typed);
    editor->moveCursor(QTextCursor::End);
    QTest::keyClick(editor, Qt::Key_E);
    ASSERT_FALSE(written.isEmpty());
    EXPECT_EQ(written.last(), typed + "e");
    // While the user types here, the model's echo leaves the caret where it is.
    editor->showText(written.last());
    EXPECT_EQ(editor->document()->toPlainText(), typed + "e");
    // characterCount() includes the final paragraph end, so one less is the last position a caret
    // can have.
    EXPECT_EQ(editor->textCursor().position(), editor->document()->characterCount() - 1);

    // A hidden field catches up when shown.
    after->setFocus();
    // Set after the focus has moved, because a field that loses focus clears its own key.
    state.setEditingField(QStringLiteral("canvas-A"));
    editor->hide();
    editor->showText(start);
    // Checked without waiting: being shown must update the document directly, not through the
    // timer.
    editor->show();
    EXPECT_EQ(editor->document()->toPlainText(), start);
    EXPECT_EQ(written.size(), 1) << "showing writes nothing";
}

TEST_F(MultilineEditorTest, AVeryLongParagraphTypedElsewhereWaitsForTheStopAndThenCatchesUpWhole)
{
    // 110000 characters in one paragraph against 108000 in 4000 short ones: the lengths are close,
    // so a longer delay can only come from the long paragraph.
    const QString longParagraph = QStringLiteral("w7 w14 w21 ").repeated(10000);
    const QString shortLines = QStringLiteral("Fresh bread every morning.\n").repeated(4000);
    const int pause = InspectorMultilineEditor::catchUpDelay(QStringLiteral("Fresh bread"));
    EXPECT_EQ(InspectorMultilineEditor::catchUpDelay(shortLines), pause)
        << "a long text of short paragraphs is laid out a paragraph at a time";
    EXPECT_GT(InspectorMultilineEditor::catchUpDelay(longParagraph), pause);
    // One long paragraph among short ones is enough to lengthen the delay.
    EXPECT_GT(InspectorMultilineEditor::catchUpDelay(QString(shortLines + longParagraph + "\nEnd")), pause);

    editor->setKey(QStringLiteral("content-A"));
    editor->showText(longParagraph);
    state.setEditingField(QStringLiteral("canvas-A"));
    QString typed = longParagraph;
    for (const QChar letter : QStringLiteral("rolls")) {
        typed.insert(50000, letter);
        editor->showText(typed);
    }
    EXPECT_EQ(editor->text(), typed);

    // The field counts its rest from the turn after the last key; a timer started then
    // and twice as long as a pause fires after the field's own would at a pause, and
    // long before the stop (timers fire in the order of their deadlines, also late).
    QCoreApplication::sendPostedEvents(editor, QEvent::MetaCall);
    // Empty until the timer fires, which keeps "not yet checked" apart from "checked and false".
    std::optional<bool> showedTheOldTextAfterAPause;
    QTimer::singleShot(2 * pause, Qt::PreciseTimer, editor, [&] {
        showedTheOldTextAfterAPause = editor->document()->toPlainText() == longParagraph;
    });
    QTRY_VERIFY_WITH_TIMEOUT(showedTheOldTextAfterAPause.has_value(), 10000);
    EXPECT_TRUE(*showedTheOldTextAfterAPause) << "the field waits for the stop, not a pause";
    QTRY_COMPARE_WITH_TIMEOUT(editor->document()->toPlainText(), typed, 10000);
    // The late update may not split the paragraph.
    EXPECT_EQ(editor->document()->blockCount(), 1);
}

TEST_F(MultilineEditorTest, DisabledItIsNeitherEditableNorSelectable)
{
    // The interaction flags are compared rather than isEnabled(), since they decide whether text
    // can be typed or selected; both abilities must return on enabling.
    editor->setEnabled(false);
    EXPECT_EQ(editor->textInteractionFlags(), Qt::NoTextInteraction);
    editor->setEnabled(true);
    EXPECT_TRUE(editor->textInteractionFlags() & Qt::TextEditable);
    EXPECT_TRUE(editor->textInteractionFlags() & Qt::TextSelectableByMouse);
}

TEST_F(MultilineEditorTest, FocusMakesItsKeyTheEditingField)
{
    editor->setKey(QStringLiteral("description-X"));
    editor->setFocus();
    EXPECT_EQ(state.editingField(), "description-X");
    // The plain field sets no key of its own, so the state must be left empty rather than keep the
    // old key.
    after->setFocus();
    EXPECT_EQ(state.editingField(), std::nullopt);
}

} // namespace
} // namespace tovalen::test
