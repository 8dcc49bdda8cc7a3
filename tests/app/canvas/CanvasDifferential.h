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
// - Ctrl+B, Ctrl+I and Ctrl+U switch their attribute over the twin's selection, and
//   the restyled text is shown anew (see TextTwin::toggle).
// - Ctrl+Z and Ctrl+Shift+Z act on the website's history, which groups typing in
//   its own way: an undo must give exactly a text the model held after an earlier
//   step (the latest such one before the current), a redo the text the last undo
//   left; with nothing to undo or redo the text stays. A text other than the twin's
//   is then filled into the twin, its selection kept at its content offsets.
// - A switch to another device shows the twin's own text anew in the look the page
//   then has, the selection kept at its content offsets, and then lays it out at
//   the canvas's new width; like any Qt text given another width, the caret keeps
//   the column it moves up and down in.
// Cut and copy are Qt's own in both, and put the same text on the clipboard. A pause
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
    // Notes the model's text as a state of the history, unless it is the current one.
    void recordState();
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
    QList<State> m_states;
    qsizetype m_current = 0;
    QList<qsizetype> m_undone;
};

// Opens a window for `testCase`, plays it and closes the window.
std::optional<Divergence> replay(DocumentController& controller, const QString& folder,
                                 const DifferentialCase& testCase);

} // namespace tovalen::test
