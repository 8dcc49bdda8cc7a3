#pragma once

#include "KeyScript.h"
#include "StartingText.h"
#include "TextTwin.h"
#include "window/DocumentWindow.h"

#include <QKeyEvent>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <memory>
#include <optional>

namespace tovalen {
class CanvasTextItem;
class CanvasView;
class DocumentController;
} // namespace tovalen

namespace tovalen::test {

// What was found different, and after which step (-1: the click that starts editing;
// the script's length: the save after the last step).
struct Divergence
{
    enum class Check
    {
        // The text lost the keyboard, or the window is not there.
        Focus,
        // The model's text, or its runs, is not the twin's.
        Text,
        // The model's text is not the stored string edited as the step says, without
        // the bridge: typing, Return, Backspace, Delete, cut and paste over the
        // selection or at the caret.
        Plain,
        Runs,
        // The canvas does not show what the model holds.
        Shown,
        // The caret or the selection stands elsewhere than in the twin.
        Selection,
        // Cut or copied text differs from what Qt's text control puts on the clipboard.
        Clipboard,
        // Undo or redo gave a text that was never there, or not the one undone.
        History,
        // The inspector's copy of the text did not catch up.
        Inspector,
        // The saved and read package holds another text than the model.
        Saved,
    };

    Check check = Check::Text;
    qsizetype step = 0;
    QString detail;
};

QString checkName(Divergence::Check check);

// What a differential run starts from and does: a text, a click into it (in the text
// item's coordinates) and keys.
struct DifferentialCase
{
    StartingText text;
    QPointF click{4, 4};
    KeyScript steps;
};

// Copies of the keys that reach a widget, in order.
class KeyRecorder : public QObject
{
public:
    explicit KeyRecorder(QObject* watched) { watched->installEventFilter(this); }
    QList<std::shared_ptr<QKeyEvent>> takeKeys() { return std::exchange(m_keys, {}); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QList<std::shared_ptr<QKeyEvent>> m_keys;
};

// One document window, opened from a package holding a starting text, with a twin
// of that text; both are given the same keys. After every step the model's text and
// runs (as the window stored them) equal the twin's read back through the bridge,
// the canvas shows the model, and the caret and selection stand at the twin's
// content offsets.
//
// The twin takes the keys the canvas's view receives. Keys the application takes
// before the text sees them have a rule of their own in the twin:
// - Ctrl+V pastes the clipboard's plain text (the canvas never pastes formatting).
// - Return breaks the paragraph at the caret as in a paragraph with text (see
//   TextTwin::breakParagraph).
// - Ctrl+B, Ctrl+I and Ctrl+U switch their attribute over the twin's selection, and
//   the restyled text is shown anew (see TextTwin::toggle).
// - Ctrl+Z and Ctrl+Shift+Z act on the website's history, which groups typing in
//   its own way (a step of its own is seen by its history growing or its latest
//   step changing): an undo must give exactly the text the model held right before
//   the step it undoes, a redo the text that undo took away; with nothing to undo
//   or redo the text stays. A text other than the twin's is then filled into the
//   twin, its selection kept at its content offsets.
// - A switch to another device shows the twin's own text anew in the look the page
//   then has, the selection kept at its content offsets, and then lays it out at
//   the canvas's new width; like any Qt text given another width, the caret keeps
//   the column it moves up and down in.
// Cut and copy are Qt's own in both, and put the same text on the clipboard.
//
// The twin is filled and read back through the same bridge as the canvas, which
// would hide a fault of the bridge. The stored text is therefore also edited as a
// plain string: a typed character, Return (a "\n"), Shift+Return, Backspace,
// Delete, cut and paste act on it at the selection the canvas had before the key,
// each break being the characters it is stored as; keys that leave the text alone
// leave it alone. The model's text must be that string after each of them; after
// undo, redo and the word-deleting keys the string is the model's text again. A pause
// waits until the inspector's copy of the text has caught up; a save writes the
// package and reads it back, and it holds the model's text and runs.
class CanvasDifferential
{
public:
    // Packages are written into `folder`.
    CanvasDifferential(DocumentController& controller, const QString& folder);
    ~CanvasDifferential();
    CanvasDifferential(const CanvasDifferential&) = delete;
    CanvasDifferential& operator=(const CanvasDifferential&) = delete;

    // Opens the text's window, clicks into the text at `click` and compares.
    std::optional<Divergence> start(const StartingText& text, QPointF click);
    // Does step `index` of a script to the canvas and to the twin, then compares.
    std::optional<Divergence> play(const KeyStep& step, qsizetype index);
    // All of `steps`, then a save; stops at the first divergence.
    std::optional<Divergence> playAll(const KeyScript& steps);

    // The text component as the window's model holds it now.
    Component model() const;
    CanvasTextItem* item() const { return m_item; }
    CanvasView* canvas() const { return m_canvas; }
    DocumentWindow* window() const { return m_window; }
    const TextTwin& twin() const { return m_twin; }
    const QString& packagePath() const { return m_path; }
    // What the last cut or copy put on the clipboard from the canvas.
    const QString& copiedText() const { return m_copied; }

private:
    struct State
    {
        QString content;
        std::optional<TextRuns> runs;
        bool operator==(const State&) const = default;
    };
    static State stateOf(const Component& component) { return {component.content, component.textRuns}; }
    // A state the model held, and which of the history's steps made it (0: none).
    struct HeldState
    {
        State state;
        qsizetype historyStep = 0;
    };

    std::optional<Divergence> key(QKeyCombination key, qsizetype index);
    std::optional<Divergence> type(const QString& character, qsizetype index);
    // Checks what an undo or a redo gave, which was `possible` or not before it.
    std::optional<Divergence> followHistory(bool undo, bool possible, qsizetype index);
    std::optional<Divergence> pause(bool pastUndoGrouping, qsizetype index);
    std::optional<Divergence> switchDevice(EditorDevice device, qsizetype index);
    std::optional<Divergence> saveAndRead(qsizetype index);
    void replayKeys();
    std::optional<Divergence> compare(qsizetype index) const;
    // The caret of both and the runs of both after a step, on the standard error.
    void trace(const KeyStep& step, qsizetype index) const;
    // Notes the model's text as a state of the history, unless it is the current one
    // and the history took no step of its own.
    void recordState();
    // Whether the history took a step of its own since it was last looked at.
    bool historyStepped();
    // The stored text as `step` edits it as a plain string at `selection`, or none
    // when the step is not one edited so.
    std::optional<QString> editedAsPlainText(const KeyStep& step, const ContentSelection& selection) const;
    StyledTextLook look() const;

    DocumentController& m_controller;
    QString m_folder;
    QString m_path;
    QPointer<DocumentWindow> m_window;
    CanvasView* m_canvas = nullptr;
    CanvasTextItem* m_item = nullptr;
    QUuid m_componentID;
    std::unique_ptr<KeyRecorder> m_recorder;
    TextTwin m_twin;
    QString m_copied;
    // Every text the model held, in order, as far as undo can go back; the current
    // one and the undone ones the redo stack points at.
    QList<HeldState> m_states;
    qsizetype m_current = 0;
    QList<qsizetype> m_undone;
    // The history's steps seen so far, how many it can undo, and the text its latest
    // step would give back.
    qsizetype m_historySteps = 0;
    qsizetype m_undoDepth = 0;
    std::optional<State> m_undoTop;
    // The stored text edited as a plain string.
    QString m_plain;
};

// Opens a window for `testCase`, plays it and closes the window.
std::optional<Divergence> replay(DocumentController& controller, const QString& folder,
                                 const DifferentialCase& testCase);

} // namespace tovalen::test
