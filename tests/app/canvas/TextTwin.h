#pragma once

#include "canvas/StyledTextLook.h"
#include "model/Component.h"

#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QTextCursor>

class QKeyEvent;

namespace tovalen::test {

// Where a selection stands, in content offsets (stored UTF-16 units).
struct ContentSelection
{
    qint64 anchor = 0;
    qint64 position = 0;

    bool operator==(const ContentSelection&) const = default;
};

// A plain Qt text item that edits what the canvas text edits: one block per
// paragraph, filled, read back and kept by the same bridge from the same model
// text, in the same fonts and width, with Qt's own text control and nothing of the
// application's. What it holds after the same keys is what the canvas must hold.
class TextTwin
{
public:
    TextTwin();

    // Shows `component` as the canvas shows it with `look`, `width` wide; the
    // selection is put at `selection`, or kept where it stood when none is given.
    void show(const Component& component, const StyledTextLook& look, double width,
              std::optional<ContentSelection> selection = std::nullopt);

    // Lays the text out at another width. Like any Qt text, the caret keeps the
    // column it moves up and down in.
    void setWidth(double width) { m_item->setTextWidth(width); }

    // The key as the canvas's view received it, to Qt's text control.
    void send(const QKeyEvent& event);
    // Plain text pasted where typing would go, replacing the selection: Qt's own text
    // insertion, with the format typing there takes.
    void pastePlainText(const QString& text);
    // Return as the canvas takes it: the selection replaced by a paragraph break in
    // the block's format and the format typing there takes, as Qt's control does in
    // a paragraph with text. (In an empty one Qt's control only resets the block's
    // and the typing's formats to Qt's defaults, the first time without a break.)
    void breakParagraph();
    // Switches `attribute` over the selection as the Format menu does: off when every
    // character selected has it, else on, stored as an explicit value. The text is
    // then shown anew from what it reads back as, the selection kept at its content
    // offsets: the caret forgets the column it was moving up and down in, and an
    // empty paragraph takes the format its text is filled with. Nothing without a
    // selection.
    void toggle(std::optional<bool> TextStyle::*attribute);

    // The component with the twin's text and runs, the rest from `stored`.
    Component readBack(const Component& stored) const;
    ContentSelection selection() const;
    void setSelection(const ContentSelection& selection);
    // Where a click at `point` of the item puts the caret, in content offsets.
    qint64 offsetAt(const QPointF& point) const;

    QTextDocument& document() const { return *m_item->document(); }
    const QGraphicsTextItem& item() const { return *m_item; }

private:
    QGraphicsScene m_scene;
    QGraphicsTextItem* m_item = nullptr;
    // What was last shown, for showing the text anew.
    Component m_shown{ComponentKind::Text};
    StyledTextLook m_look;
};

} // namespace tovalen::test
