/*
 * Plays scripted key steps into a text on a document window's canvas and into a twin text item,
 * and reports the first point where the two part. `start` writes and opens a package, clicks into
 * the text and sets up the twin; it has to succeed before `play` is called. `play` runs one step,
 * compares model, twin and canvas, and then holds the model against a plain string edit of the
 * text from before the step. `m_plain` carries that text from step to step, while `m_states`,
 * `m_current` and `m_undone` mirror the document's history so that undo and redo can be predicted.
 */
#include "CanvasDifferential.h"

#include "ShellTestSupport.h"
#include "canvas/CanvasDrawingContext.h"
#include "canvas/CanvasTextItem.h"
#include "canvas/CanvasView.h"
#include "canvas/ComponentCellItem.h"
#include "canvas/StyledTextBridge.h"
#include "document/SiteDocument.h"
#include "document/WebsiteArchive.h"
#include "document/WebsiteHistory.h"
#include "editor/EditorView.h"
#include "inspector/InspectorMultilineEditor.h"
#include "shell/DocumentController.h"
#include "window/DocumentWindow.h"
#include "window/EditorContent.h"
#include "window/InspectorColumn.h"
#include "window/PageCanvasColumn.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QGraphicsView>
#include <QMimeData>
#include <QTest>
#include <QTextBoundaryFinder>
#include <QTextDocument>
#include <gtest/gtest.h>

#include <iostream>

namespace tovalen::test {

namespace {

// Line breaks and spaces that look alike, written so that they are told apart.
QString visible(QStringView text)
{
    QString shown;
    for (QChar unit : text) {
        switch (unit.unicode()) {
        case u'\n':
            shown += QStringLiteral("\\n");
            break;
        case u'\r':
            shown += QStringLiteral("\\r");
            break;
        case QChar::LineSeparator:
            shown += QStringLiteral("\\u2028");
            break;
        case QChar::ParagraphSeparator:
            shown += QStringLiteral("\\u2029");
            break;
        case QChar::Nbsp:
            shown += QStringLiteral("\\u00a0");
            break;
        default:
            shown += unit;
        }
    }
    return shown;
}

// Where two texts part, with some of each around it.
QString textDifference(const QString& expected, const QString& actual)
{
    // When one text is the start of the other, the loop stops at the shorter one's end: "abc" and
    // "abcd" first differ at 3.
    qsizetype at = 0;
    while (at < expected.size() && at < actual.size() && expected.at(at) == actual.at(at))
        ++at;
    // Up to 24 units are shown on each side of the difference. At 30, `from` is 6 and the excerpt
    // 48 units long; at 10, `from` is 0 and the excerpt 34.
    const qsizetype from = std::max<qsizetype>(0, at - 24);
    // Both excerpts go in through one `arg` call, so that a "%5" inside the expected text is not
    // taken for a placeholder.
    return QStringLiteral(
               "%1 and %2 units long, first different at %3:\n    expected …%4…\n    actual   …%5…")
        .arg(expected.size())
        .arg(actual.size())
        .arg(at)
        .arg(visible(QStringView(expected).mid(from, at - from + 24)),
             visible(QStringView(actual).mid(from, at - from + 24)));
}

// A run that starts at 3 and is 5 long reads "3+5", followed by its style as the bridge writes it.
QString runText(const TextRun& run)
{
    return QStringLiteral("%1+%2 %3")
        .arg(run.location)
        .arg(run.length)
        .arg(QString::fromUtf8(StyledTextBridge::styleBytes(run.style)));
}

// A missing list counts as an empty one here, whereas the callers compare the optionals, which do
// tell them apart. A divergence between those two therefore reads "0 and 0 runs" with "none" on
// both sides.
QString runsDifference(const std::optional<TextRuns>& expected, const std::optional<TextRuns>& actual)
{
    const TextRuns a = expected.value_or(TextRuns());
    const TextRuns b = actual.value_or(TextRuns());
    qsizetype at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at])
        ++at;
    return QStringLiteral("%1 and %2 runs, first different is run %3:\n    expected %4\n    actual   %5")
        .arg(a.size())
        .arg(b.size())
        .arg(at)
        .arg(at < a.size() ? runText(a[at]) : QStringLiteral("none"),
             at < b.size() ? runText(b[at]) : QStringLiteral("none"));
}

// Anchor and position stay apart, so the direction of a selection counts in comparisons. The
// bridge turns both into offsets in the stored content, which lets `editedAsPlainText` use them as
// indexes into `m_plain`.
ContentSelection selectionOf(const QGraphicsTextItem& item)
{
    const QTextCursor cursor = item.textCursor();
    return {StyledTextBridge::contentOffset(*item.document(), cursor.anchor()),
            StyledTextBridge::contentOffset(*item.document(), cursor.position())};
}

QString selectionText(const ContentSelection& selection)
{
    return QStringLiteral("anchor %1, position %2").arg(selection.anchor).arg(selection.position);
}

// Gives a pointer to the style member that the key switches, which `key` hands to the twin's
// `toggle`. The modifiers must be exactly Ctrl: Ctrl+Shift+B gives nothing.
std::optional<std::optional<bool> TextStyle::*> formatAttribute(QKeyCombination key)
{
    if (key.keyboardModifiers() != Qt::ControlModifier)
        return std::nullopt;
    switch (key.key()) {
    case Qt::Key_B:
        return &TextStyle::bold;
    case Qt::Key_I:
        return &TextStyle::italic;
    case Qt::Key_U:
        return &TextStyle::underline;
    default:
        return std::nullopt;
    }
}

// Either combination makes `key` give the twin the clipboard's plain text in place of the recorded
// key events.
bool isPaste(QKeyCombination key)
{
    return key == QKeyCombination(Qt::ControlModifier, Qt::Key_V) ||
           key == QKeyCombination(Qt::ShiftModifier, Qt::Key_Insert);
}

bool isCutOrCopy(QKeyCombination key)
{
    return key == QKeyCombination(Qt::ControlModifier, Qt::Key_X) ||
           key == QKeyCombination(Qt::ControlModifier, Qt::Key_C);
}

// No clipboard data, data without text and an empty text all come out as an empty string, so they
// compare equal.
QString clipboardText()
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasText() ? data->text() : QString();
}

// The field is told from the inspector's other multiline editors by its accessible name alone;
// null when none carries it, which `pause` reports as a divergence.
InspectorMultilineEditor* contentField(const DocumentWindow& window)
{
    for (auto* field : window.editorContent()->inspector()->findChildren<InspectorMultilineEditor*>()) {
        if (field->accessibleName() == QStringLiteral("Content"))
            return field;
    }
    return nullptr;
}

// The characters the bridge reads as a paragraph break.
bool isBreakUnit(QChar unit)
{
    // `QChar::LineSeparator` is not among these: a line broken with Shift+Return stays inside its
    // paragraph, and `unitsAfter` reads on past it.
    return unit == u'\n' || unit == u'\r' || unit == QChar::ParagraphSeparator || unit == QChar(0xFDD0) ||
           unit == QChar(0xFDD1);
}

// The units the break that starts at `at` is stored as, 0 when none starts there.
qsizetype breakLengthAt(const QString& text, qsizetype at)
{
    if (at >= text.size() || !isBreakUnit(text.at(at)))
        return 0;
    // In "a\r\nb" the break at 1 is 2 units long. Asked at 2, inside the pair, the answer is 1, so
    // callers have to pass the offset where the break starts.
    return text.at(at) == u'\r' && at + 1 < text.size() && text.at(at + 1) == u'\n' ? 2 : 1;
}

// What Backspace takes before `at`: the whole break, or one code point.
qsizetype unitsBefore(const QString& text, qsizetype at)
{
    if (at <= 0)
        return 0;
    // The pair has to be tried before the single unit. At 3 in "a\r\n" the unit before is "\n",
    // and the next test alone would take 1 unit and leave the "\r" behind.
    if (at >= 2 && breakLengthAt(text, at - 2) == 2)
        return 2;
    if (isBreakUnit(text.at(at - 1)))
        return 1;
    // A surrogate pair goes as a whole, an unpaired surrogate as one unit. A letter followed by a
    // combining accent loses only the accent here, while `unitsAfter` takes both.
    return at >= 2 && text.at(at - 1).isLowSurrogate() && text.at(at - 2).isHighSurrogate() ? 2 : 1;
}

// What Delete takes at `at`: the whole break, or the character the caret steps over
// (one grapheme cluster).
qsizetype unitsAfter(const QString& text, qsizetype at)
{
    if (const qsizetype breakLength = breakLengthAt(text, at))
        return breakLength;
    // The search for a cluster ends at the paragraph's end, so the finder never sees the break
    // that follows.
    qsizetype paragraphEnd = at;
    while (paragraphEnd < text.size() && !isBreakUnit(text.at(paragraphEnd)))
        ++paragraphEnd;
    // A break at `at` has already returned above, so this is the end of the text, where Delete
    // takes nothing.
    if (paragraphEnd == at)
        return 0;
    QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, text.mid(at, paragraphEnd - at));
    // The finder gives -1 when it has no further boundary; the rest of the paragraph then counts
    // as one cluster.
    const qsizetype next = clusters.toNextBoundary();
    return next > 0 ? next : paragraphEnd - at;
}

bool movesOnly(QKeyCombination key)
{
    // Shift and Ctrl still only move the caret or stretch the selection. With another modifier,
    // Alt for one, the key is not counted as a movement and `editedAsPlainText` makes no
    // prediction for it.
    if (key.keyboardModifiers() & ~(Qt::ShiftModifier | Qt::ControlModifier))
        return false;
    switch (key.key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        return true;
    default:
        return false;
    }
}

// Shared by the sessions of one process, so that each package written to a folder gets its own
// name, from text-1.tovalen on.
int packageCount = 0;

} // namespace

// Each name states the rule that held until the divergence, not the failure itself, so a report
// has to present it as the rule that was broken.
QString checkName(Divergence::Check check)
{
    switch (check) {
    case Divergence::Check::Focus:
        return QStringLiteral("the text has the keyboard");
    case Divergence::Check::Text:
        return QStringLiteral("the model's text is the twin's");
    case Divergence::Check::Runs:
        return QStringLiteral("the model's runs are the twin's");
    case Divergence::Check::Plain:
        return QStringLiteral("the model's text is the stored string edited as the key says");
    case Divergence::Check::Shown:
        return QStringLiteral("the canvas shows the model's text and runs");
    case Divergence::Check::Selection:
        return QStringLiteral("the caret and selection are the twin's");
    case Divergence::Check::Clipboard:
        return QStringLiteral("the clipboard holds what the twin copies");
    case Divergence::Check::History:
        return QStringLiteral("undo and redo give back the texts before and after the step");
    case Divergence::Check::Inspector:
        return QStringLiteral("the inspector's copy catches up");
    case Divergence::Check::Saved:
        return QStringLiteral("the saved package holds the model's text and runs");
    }
    return {};
}

// Keeps copies, because the event itself belongs to its sender and need not outlive its delivery,
// while the twin is sent the keys only after the canvas has handled them.
bool KeyRecorder::eventFilter(QObject*, QEvent* event)
{
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        const auto& key = static_cast<const QKeyEvent&>(*event);
        m_keys.append(std::make_shared<QKeyEvent>(
            key.type(), key.key(), key.modifiers(), key.nativeScanCode(), key.nativeVirtualKey(),
            key.nativeModifiers(), key.text(), key.isAutoRepeat(), key.count()));
    }
    // False lets the event go on to the watched widget; true would swallow it and the canvas would
    // never get the key.
    return false;
}

CanvasDifferential::CanvasDifferential(DocumentController& controller, const QString& folder)
    : m_controller(controller), m_folder(folder)
{}

CanvasDifferential::~CanvasDifferential()
{
    // The recorder goes first, while the widget it was made for still exists.
    m_recorder.reset();
    if (!m_window)
        return;
    // The `QPointer` turns null only when the window object is destroyed, so the wait below covers
    // its deletion and not just its hiding.
    QPointer<DocumentWindow> closing = m_window;
    closing->close();
    if (!QTest::qWaitFor([&] { return closing.isNull(); }, 5000))
        ADD_FAILURE() << "the window did not close";
}

StyledTextLook CanvasDifferential::look() const
{
    // As the canvas view draws the page: the device's width, and the desktop's
    // width that responsive text scales from.
    const Website& site = m_window->siteDocument().site();
    CanvasDrawingContext drawing;
    drawing.site = &site;
    drawing.viewportWidth = m_window->editorView().viewportWidth();
    // A content width of 1000 gives 1080, which is raised to 1100; a width of 1200 gives 1280.
    drawing.desktopWidth = std::max(site.effectiveContentWidth() + 80, 1100.0);
    // The dereference relies on the site holding its text, which `start` checks before it first
    // calls this.
    return StyledTextLook::of(*StartingText::textIn(site), drawing);
}

// Returns a copy, which stays as it was while later steps edit the document. Without a window or a
// text it is an empty text component, so the callers need no null check.
Component CanvasDifferential::model() const
{
    if (!m_window)
        return Component(ComponentKind::Text);
    const Component* text = StartingText::textIn(m_window->siteDocument().site());
    return text ? *text : Component(ComponentKind::Text);
}

std::optional<Divergence> CanvasDifferential::start(const StartingText& text, QPointF click)
{
    // Setup failures are reported as `Focus` at index -1, which keeps them apart from the script's
    // steps, counted from 0.
    const auto failed = [](const QString& why) { return Divergence{Divergence::Check::Focus, -1, why}; };
    m_path = QDir(m_folder).filePath(QStringLiteral("text-%1.tovalen").arg(++packageCount));
    writePackage(text.site(), m_path);
    m_window = m_controller.openDocument(m_path);
    if (!m_window)
        return failed(QStringLiteral("the package did not open"));
    if (!QTest::qWaitForWindowExposed(m_window))
        return failed(QStringLiteral("the window did not show"));
    // The window has to be active before the click, since a text item gets the keyboard only in an
    // active window.
    m_window->activateWindow();
    if (!QTest::qWaitForWindowActive(m_window))
        return failed(QStringLiteral("the window did not become active"));
    auto* column = qobject_cast<PageCanvasColumn*>(m_window->editorContent()->canvas());
    m_canvas = column ? column->canvas() : nullptr;
    const Component* component = StartingText::textIn(m_window->siteDocument().site());
    if (!m_canvas || !component)
        return failed(QStringLiteral("no canvas or no text"));
    m_componentID = component->id;
    ComponentCellItem* cell = m_canvas->cellOf(m_componentID);
    m_item = cell ? cell->textItem() : nullptr;
    if (!m_item)
        return failed(QStringLiteral("the text has no item on the canvas"));
    // Otherwise a paste that comes before any copy in the script would insert what an earlier
    // session left on the clipboard.
    QGuiApplication::clipboard()->clear();
    // The history's mirror starts with one state, the opened text, made by step 0. The undo depth
    // and top start out empty to match, and `historyStepped` measures the first edit against them.
    m_states = {HeldState{stateOf(*component), 0}};
    m_current = 0;
    m_undone.clear();
    m_historySteps = 0;
    m_undoDepth = 0;
    m_undoTop.reset();
    m_plain = component->content;

    // Inside the text and inside the view, whatever the text's height.
    const QRectF shown =
        m_item->mapFromScene(m_canvas->mapToScene(m_canvas->viewport()->rect())).boundingRect();
    // Two pixels in, so that the rounding to the viewport's pixels stays inside.
    const QRectF area = shown.intersected(m_item->boundingRect()).adjusted(2, 2, -2, -2);
    // This also keeps `std::clamp` below within its precondition, that the lower bound is not
    // above the upper one.
    if (area.isEmpty())
        return failed(QStringLiteral("the text is not in view"));
    // A click outside the area moves to its nearest edge: with x running from 2 to 198, a click at
    // 500 lands at 198.
    const QPointF inside(std::clamp(click.x(), area.left(), area.right()),
                         std::clamp(click.y(), area.top(), area.bottom()));
    const QPoint at = m_canvas->mapFromScene(m_item->mapToScene(inside));
    QTest::mouseClick(m_canvas->viewport(), Qt::LeftButton, {}, at);
    QCoreApplication::processEvents();
    if (!m_item->hasFocus())
        return failed(QStringLiteral("a click into the text did not give it the keyboard"));
    // Made only after the click, when the focus widget is the one that the script's keys will go
    // to.
    m_recorder = std::make_unique<KeyRecorder>(QApplication::focusWidget());
    // The twin's caret goes where its own layout puts the clicked point.
    m_twin.show(*component, look(), m_item->textWidth(), ContentSelection{});
    // The whole pixel is mapped back, not `inside`, because the pixel is what the canvas was
    // given. Near the middle of a character the lost fraction could put the twin's caret on the
    // other side of it.
    const qint64 clicked = m_twin.offsetAt(m_item->mapFromScene(m_canvas->mapToScene(at)));
    m_twin.setSelection({clicked, clicked});
    return compare(-1);
}

std::optional<Divergence> CanvasDifferential::play(const KeyStep& step, qsizetype index)
{
    if (!m_window || !m_item)
        return Divergence{Divergence::Check::Focus, index, QStringLiteral("the window is gone")};
    // Taken before the step, because the plain string edit needs the range that the step replaces,
    // and the step itself moves the caret.
    const ContentSelection before = selectionOf(*m_item);
    std::optional<Divergence> found;
    switch (step.kind) {
    case KeyStep::Kind::Key:
        found = key(step.key, index);
        break;
    case KeyStep::Kind::Type:
        found = type(step.text, index);
        break;
    case KeyStep::Kind::Pause:
    case KeyStep::Kind::LongPause:
        found = pause(step.kind == KeyStep::Kind::LongPause, index);
        break;
    case KeyStep::Kind::Device:
        found = switchDevice(step.device, index);
        break;
    case KeyStep::Kind::Save:
        found = saveAndRead(index);
        break;
    }
    if (found)
        return found;
    // Between two keys the window's event loop runs.
    QCoreApplication::processEvents();
    // Traced ahead of the comparison, so that a step whose comparison fails is printed too.
    if (qEnvironmentVariableIsSet("TOVALEN_CANVAS_DIFFERENTIAL_TRACE"))
        trace(step, index);
    if (std::optional<Divergence> different = compare(index))
        return different;
    const QString content = model().content;
    // No value means that the step has no plain-text prediction, as with undo, and the check is
    // skipped.
    if (const std::optional<QString> expected = editedAsPlainText(step, before); expected && content != *expected)
        return Divergence{Divergence::Check::Plain, index, textDifference(*expected, content)};
    // Taken from the model even where nothing was predicted, so that the next step's edit starts
    // from the right text. The state is recorded only after the checks have passed.
    m_plain = content;
    recordState();
    return std::nullopt;
}

// Applies the step to a copy of `m_plain`, which still holds the content from before it. With
// "abcd", anchor 3 and position 1, typing "x" replaces units 1 to 3 and gives "axd".
std::optional<QString> CanvasDifferential::editedAsPlainText(const KeyStep& step,
                                                             const ContentSelection& selection) const
{
    const qint64 start = std::min(selection.anchor, selection.position);
    const qint64 end = std::max(selection.anchor, selection.position);
    const auto replaced = [&](const QString& text) { return QString(m_plain).replace(start, end - start, text); };
    const auto removed = [&](qint64 from, qint64 length) { return QString(m_plain).remove(from, length); };
    switch (step.kind) {
    case KeyStep::Kind::Type:
        return replaced(step.text);
    case KeyStep::Kind::Key:
        break;
    default:
        // Pauses, device changes and saves must leave the text as it was.
        return m_plain;
    }
    const QKeyCombination key = step.key;
    const Qt::KeyboardModifiers modifiers = key.keyboardModifiers();
    if (key == QKeyCombination(Qt::Key_Return))
        return replaced(QStringLiteral("\n"));
    if (key == QKeyCombination(Qt::ShiftModifier, Qt::Key_Return))
        return replaced(QString(QChar::LineSeparator));
    if (key == QKeyCombination(Qt::Key_Backspace)) {
        if (start != end)
            return replaced({});
        // At the start of the text the length is 0, so nothing is removed and the text is expected
        // unchanged.
        const qsizetype length = unitsBefore(m_plain, start);
        return removed(start - length, length);
    }
    if (key == QKeyCombination(Qt::Key_Delete))
        return start != end ? replaced({}) : removed(start, unitsAfter(m_plain, start));
    // Without a selection the range is empty, and cutting is expected to change nothing.
    if (key == QKeyCombination(Qt::ControlModifier, Qt::Key_X))
        return replaced({});
    if (isPaste(key)) {
        // Read after the key has been handled, which works because pasting leaves the clipboard as
        // it is.
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        return data && data->hasText() ? replaced(data->text()) : m_plain;
    }
    const bool leavesTheText = movesOnly(key) || formatAttribute(key) ||
                               key == QKeyCombination(Qt::ControlModifier, Qt::Key_C) ||
                               key == QKeyCombination(Qt::ControlModifier, Qt::Key_A);
    if (leavesTheText && !(modifiers & Qt::AltModifier))
        return m_plain;
    // Undo and redo end up here, among other keys; `followHistory` checks those two against the
    // recorded states instead.
    return std::nullopt;
}

void CanvasDifferential::trace(const KeyStep& step, qsizetype index) const
{
    // Steps are printed counting from 1, so the step that a divergence gives as index 0 is "step
    // 1" here.
    std::cerr << "step " << index + 1 << " " << qPrintable(scriptText({step})) << ": canvas width "
              << m_item->textWidth() << ", twin width " << m_twin.item().textWidth() << "; canvas "
              << qPrintable(selectionText(selectionOf(*m_item))) << ", twin "
              << qPrintable(selectionText(m_twin.selection())) << std::endl;
    const Component stored = model();
    for (const TextRun& run : stored.textRuns.value_or(TextRuns()))
        std::cerr << "    model " << qPrintable(runText(run)) << std::endl;
    for (const TextRun& run : m_twin.readBack(stored).textRuns.value_or(TextRuns()))
        std::cerr << "    twin  " << qPrintable(runText(run)) << std::endl;
}

// Stops at the first divergence. A script of 5 steps has the indexes 0 to 4, and the closing save
// runs as step 5, through `play`, so the usual comparison follows it too.
std::optional<Divergence> CanvasDifferential::playAll(const KeyScript& steps)
{
    for (qsizetype index = 0; index < steps.size(); ++index) {
        if (std::optional<Divergence> found = play(steps[index], index))
            return found;
    }
    return play(KeyStep::save(), steps.size());
}

// Sends the key to the focus widget and then brings the twin along. History keys, paste, paragraph
// breaks and style keys each have their own path, which drops the recorded events; other keys are
// replayed to the twin as recorded.
std::optional<Divergence> CanvasDifferential::key(QKeyCombination combination, qsizetype index)
{
    QWidget* target = QApplication::focusWidget();
    if (!target)
        return Divergence{Divergence::Check::Focus, index, QStringLiteral("nothing has the keyboard")};
    const bool undo = combination == QKeyCombination(Qt::ControlModifier, Qt::Key_Z);
    const bool redo = combination == QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z);
    // Both have to be asked before the key is sent, since undoing or redoing changes the answers.
    const bool couldUndo = m_window->siteDocument().history().canUndo();
    const bool couldRedo = m_window->siteDocument().history().canRedo();
    // Drops what was recorded since the last step, so that the twin is sent this key's events
    // only.
    m_recorder->takeKeys();
    QTest::keyClick(target, combination.key(), combination.keyboardModifiers());
    // The key may have closed the window, and the code below reads the document through it.
    if (!m_window)
        return Divergence{Divergence::Check::Focus, index, QStringLiteral("the window is gone")};
    if (undo || redo) {
        m_recorder->takeKeys();
        return followHistory(undo, undo ? couldUndo : couldRedo, index);
    }
    if (isPaste(combination)) {
        m_recorder->takeKeys();
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        if (data && data->hasText())
            m_twin.pastePlainText(data->text());
        return std::nullopt;
    }
    // The question goes through Qt's key bindings, so whichever keys the platform binds to a
    // paragraph break are covered.
    if (QKeyEvent(QEvent::KeyPress, combination.key(), combination.keyboardModifiers())
            .matches(QKeySequence::InsertParagraphSeparator)) {
        m_recorder->takeKeys();
        m_twin.breakParagraph();
        return std::nullopt;
    }
    if (const auto attribute = formatAttribute(combination)) {
        m_recorder->takeKeys();
        m_twin.toggle(*attribute);
        return std::nullopt;
    }
    if (isCutOrCopy(combination)) {
        // The canvas's copy has to be read before the replay, because the twin then copies to the
        // same clipboard and overwrites it.
        const QString fromCanvas = clipboardText();
        m_copied = fromCanvas;
        replayKeys();
        const QString fromTwin = clipboardText();
        if (fromCanvas != fromTwin)
            return Divergence{Divergence::Check::Clipboard, index, textDifference(fromTwin, fromCanvas)};
        return std::nullopt;
    }
    replayKeys();
    return std::nullopt;
}

std::optional<Divergence> CanvasDifferential::followHistory(bool undo, bool possible, qsizetype index)
{
    const State now = stateOf(model());
    // With nothing to undo or redo, the key must leave the text equal to the current recorded
    // state.
    if (!possible) {
        if (now != m_states[m_current].state)
            return Divergence{Divergence::Check::History, index,
                              QStringLiteral("with nothing to undo or redo, the text changed")};
        return std::nullopt;
    }
    if (undo) {
        // The latest text before the history's step that made the current one.
        const qsizetype undoneStep = m_states[m_current].historyStep;
        // States made by one history step are passed over together. With "a" from step 0 and "ab"
        // and "abc" from step 1, undoing at "abc" skips "ab" and expects "a".
        qsizetype earlier = m_current - 1;
        while (earlier >= 0 && m_states[earlier].historyStep >= undoneStep)
            --earlier;
        if (earlier < 0)
            return Divergence{Divergence::Check::History, index,
                              QStringLiteral("undo changed the text though no step made it")};
        if (m_states[earlier].state != now)
            return Divergence{Divergence::Check::History, index,
                              QStringLiteral("undo did not give the text from right before the step:\n    ") +
                                  textDifference(m_states[earlier].state.content, now.content)};
        // Remembers the state that undo left, so that redo expects "abc" at once and not "ab" on
        // the way.
        m_undone.append(m_current);
        m_current = earlier;
    } else {
        // These indexes stay valid because `recordState` clears the list whenever it cuts
        // `m_states`.
        if (m_undone.isEmpty() || m_states[m_undone.last()].state != now)
            return Divergence{Divergence::Check::History, index,
                              m_undone.isEmpty()
                                  ? QStringLiteral("redo changed the text though nothing was undone")
                                  : QStringLiteral("redo did not give back the undone text:\n    ") +
                                        textDifference(m_states[m_undone.last()].state.content, now.content)};
        m_current = m_undone.takeLast();
    }
    // Undo and redo move steps between the history's lists; they take no step.
    historyStepped();
    // Only a text other than the one shown is shown anew.
    const Component undone = model();
    if (stateOf(m_twin.readBack(undone)) != now)
        m_twin.show(undone, look(), m_item->textWidth());
    return std::nullopt;
}

std::optional<Divergence> CanvasDifferential::type(const QString& character, qsizetype index)
{
    QWidget* target = QApplication::focusWidget();
    if (!target)
        return Divergence{Divergence::Check::Focus, index, QStringLiteral("nothing has the keyboard")};
    // The key of a character is its upper case, as the window system gives it.
    const char32_t code = QChar::toUpper(character.toUcs4().value(0));
    m_recorder->takeKeys();
    // The whole string goes along as the event's text, while the key comes from its first code
    // point: "a" is sent as key 0x41 with the text "a". A click is a press and a release, and the
    // twin gets both.
    QTest::sendKeyEvent(QTest::Click, target, Qt::Key(code), character, Qt::NoModifier);
    replayKeys();
    return std::nullopt;
}

void CanvasDifferential::replayKeys()
{
    for (const std::shared_ptr<QKeyEvent>& event : m_recorder->takeKeys())
        m_twin.send(*event);
}

std::optional<Divergence> CanvasDifferential::pause(bool pastUndoGrouping, qsizetype index)
{
    // The inspector's field shows the text once typing has rested for its catch-up
    // delay; the window's own deferred work runs in the same wait.
    InspectorMultilineEditor* field = contentField(*m_window);
    const QString content = model().content;
    if (!field || !field->isVisible())
        return Divergence{Divergence::Check::Inspector, index, QStringLiteral("no content field shows")};
    // A plain-text field shows "\r\n" and "\r" as the line break "\n" is.
    const auto shownBy = [](const QTextDocument& document) {
        QString raw = document.toRawText();
        raw.replace(QChar::ParagraphSeparator, u'\n');
        return raw;
    };
    // The expected text passes through a document of its own, so both sides have their line breaks
    // changed alike: "a\r\nb" is compared as "a\nb".
    QTextDocument plain;
    plain.setPlainText(content);
    const QString expected = shownBy(plain);
    // The sum is a deadline, not a fixed wait: `qWaitFor` returns as soon as the texts agree.
    const int delay = InspectorMultilineEditor::catchUpDelay(content);
    if (!QTest::qWaitFor([&] { return shownBy(*field->document()) == expected; }, delay + 5000))
        return Divergence{Divergence::Check::Inspector, index,
                          textDifference(expected, shownBy(*field->document()))};
    // A long pause also waits until the last edit is older than the history's merge window. The
    // deadline is that window in milliseconds plus 2000, so a window of 1 second would allow 3000.
    if (pastUndoGrouping) {
        const WebsiteHistory& history = m_window->siteDocument().history();
        const bool rested = QTest::qWaitFor(
            [&] {
                return WebsiteHistory::uptimeSeconds() - history.lastEditTime() >
                       WebsiteHistory::mergeWindowSeconds;
            },
            int(WebsiteHistory::mergeWindowSeconds * 1000) + 2000);
        if (!rested)
            return Divergence{Divergence::Check::History, index,
                              QStringLiteral("the last edit stays recent")};
    }
    return std::nullopt;
}

std::optional<Divergence> CanvasDifferential::switchDevice(EditorDevice device, qsizetype index)
{
    Q_UNUSED(index);
    if (m_window->editorView().state().device() == device)
        return std::nullopt;
    const double width = m_twin.item().textWidth();
    m_window->editorView().state().setDevice(device);
    // The twin is shown anew from its own text, read back, and not from the model's. Were the
    // model's text changed by the switch, copying it here would hide that from `compare`. `look`
    // has to run after `setDevice` to give the new device's width.
    m_twin.show(m_twin.readBack(model()), look(), width);
    m_twin.setWidth(m_item->textWidth());
    return std::nullopt;
}

std::optional<Divergence> CanvasDifferential::saveAndRead(qsizetype index)
{
    std::optional<bool> saved;
    m_window->save([&saved](bool ok) { saved = ok; });
    // `*saved` is read only when the wait succeeded, and so only when it has a value.
    if (!QTest::qWaitFor([&] { return saved.has_value(); }, 20000) || !*saved)
        return Divergence{Divergence::Check::Saved, index, QStringLiteral("the document was not saved")};
    // Reads the package from disk into a separate document, so the comparison covers what was
    // written and not the live document.
    const std::unique_ptr<SiteDocument> read = SiteDocument::read(*WebsiteArchive::readTree(m_path));
    const Component* text = StartingText::textIn(read->site());
    const Component expected = model();
    if (!text)
        return Divergence{Divergence::Check::Saved, index, QStringLiteral("the saved package has no text")};
    if (text->content != expected.content)
        return Divergence{Divergence::Check::Saved, index, textDifference(expected.content, text->content)};
    if (text->textRuns != expected.textRuns)
        return Divergence{Divergence::Check::Saved, index, runsDifference(expected.textRuns, text->textRuns)};
    return std::nullopt;
}

// The order matters: runs are compared only over equal texts, where their locations mean the same,
// and the canvas is held against the model once that agrees with the twin.
std::optional<Divergence> CanvasDifferential::compare(qsizetype index) const
{
    if (!m_window || !m_item)
        return Divergence{Divergence::Check::Focus, index, QStringLiteral("the window is gone")};
    if (!m_item->hasFocus())
        return Divergence{Divergence::Check::Focus, index, QStringLiteral("the text lost the keyboard")};
    const Component stored = model();
    const Component twin = m_twin.readBack(stored);
    if (stored.content != twin.content)
        return Divergence{Divergence::Check::Text, index, textDifference(twin.content, stored.content)};
    if (stored.textRuns != twin.textRuns)
        return Divergence{Divergence::Check::Runs, index, runsDifference(twin.textRuns, stored.textRuns)};
    const Component shown = StyledTextBridge::readBack(*m_item->document(), stored);
    if (shown.content != stored.content)
        return Divergence{Divergence::Check::Shown, index, textDifference(stored.content, shown.content)};
    if (shown.textRuns != stored.textRuns)
        return Divergence{Divergence::Check::Shown, index, runsDifference(stored.textRuns, shown.textRuns)};
    const ContentSelection canvas = selectionOf(*m_item);
    const ContentSelection expected = m_twin.selection();
    if (canvas != expected)
        return Divergence{
            Divergence::Check::Selection, index,
            QStringLiteral("twin: %1; canvas: %2").arg(selectionText(expected), selectionText(canvas))};
    return std::nullopt;
}

// Compares the undo list with what the last call remembered and then remembers the new one, so a
// step is reported once. Undo and redo can give true as well; `followHistory` ignores the result
// and calls this only to bring the memory up to date.
bool CanvasDifferential::historyStepped()
{
    // The history keeps what each step undoes to; a step of its own adds one, or
    // (when the oldest were dropped to make room) changes the latest.
    const QList<Website> undoable = m_window->siteDocument().history().undoStates();
    std::optional<State> top;
    if (!undoable.isEmpty()) {
        if (const Component* text = StartingText::textIn(undoable.last()))
            top = stateOf(*text);
    }
    // Going from 3 entries to 4 is a step by its size. With the list full, 3 stay 3 and only the
    // changed last entry shows it.
    const bool stepped = undoable.size() > m_undoDepth || (!undoable.isEmpty() && top != m_undoTop);
    m_undoDepth = undoable.size();
    m_undoTop = top;
    return stepped;
}

void CanvasDifferential::recordState()
{
    const State now = stateOf(model());
    const bool stepped = historyStepped();
    // A caret movement ends here, and so does a step after `followHistory`; the undone states are
    // kept for a later redo.
    if (!stepped && now == m_states[m_current].state)
        return;
    // Text that changed without a new history step keeps the old number, which is how merged
    // typing comes to share one step in `followHistory`.
    if (stepped)
        ++m_historySteps;
    // An edit after an undo drops the states that could have been redone. The indexes in
    // `m_undone` all lie above `m_current` and point at those, so they are cleared along with
    // them.
    m_states.resize(m_current + 1);
    m_states.append(HeldState{now, m_historySteps});
    m_current = m_states.size() - 1;
    m_undone.clear();
}

// Runs one case in a session of its own; no value means that the whole script and its closing save
// agreed. The session's destructor closes the window on either return.
std::optional<Divergence> replay(DocumentController& controller, const QString& folder,
                                 const DifferentialCase& testCase)
{
    CanvasDifferential session(controller, folder);
    if (std::optional<Divergence> found = session.start(testCase.text, testCase.click))
        return found;
    return session.playAll(testCase.steps);
}

} // namespace tovalen::test
