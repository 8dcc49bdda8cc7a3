/*
 * Drives a QGraphicsTextItem in a scene of its own, with no view, as a reference for text editing.
 * Component text enters the document through StyledTextBridge::fill in show() and leaves through
 * readBack(), while keys go to the scene, which hands them to the focused item. Selections cross
 * this boundary as content offsets and are converted to document positions against whatever text
 * the document holds at that moment. toggle() goes the whole way round: it restyles the document,
 * reads it back and shows the result again.
 */
#include "TextTwin.h"

#include "canvas/StyledTextBridge.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QFont>
#include <QKeyEvent>
#include <QTextBlock>
#include <QTextDocument>

namespace tovalen::test {

namespace {

TextStyle styleOf(const QTextCharFormat& format)
{
    // The model's style travels as bytes in a property of the character format; a missing or
    // unreadable value counts as a style with nothing set.
    const QByteArray bytes = format.property(StyledTextBridge::styleProperty).toByteArray();
    return bytes.isEmpty() ? TextStyle() : StyledTextBridge::styleFromBytes(bytes).value_or(TextStyle());
}

// What the text shows for a style that leaves `attribute` open.
bool countsAsOn(const TextStyle& style, std::optional<bool> TextStyle::*attribute, ComponentKind kind)
{
    // An explicit value wins, even false: a heading with bold set to false is not bold, while one
    // that leaves bold open is.
    if (const std::optional<bool>& value = style.*attribute)
        return *value;
    if (attribute == &TextStyle::bold)
        return kind == ComponentKind::Heading;
    if (attribute == &TextStyle::underline)
        return style.targetPageID.has_value() || !style.link.value_or(QString()).isEmpty();
    return false;
}

// Calls `visit` with each stretch of one format between `start` and `end`. A
// paragraph break is a character of its own, whose format the next paragraph's
// block format holds.
template <typename Visit>
void forEachFormatted(const QTextDocument& document, int start, int end, Visit&& visit)
{
    for (QTextBlock block = document.findBlock(start); block.isValid() && block.position() < end;
         block = block.next()) {
        for (auto piece = block.begin(); !piece.atEnd(); ++piece) {
            const QTextFragment fragment = piece.fragment();
            // Clips the fragment to the range: one covering 4 to 10 in a range of 6 to 20 is
            // visited as 6 to 10.
            const int from = std::max(start, fragment.position());
            const int to = std::min(end, fragment.position() + fragment.length());
            if (from < to)
                visit(from, to, fragment.charFormat());
        }
        // A block's length counts its separator, so "abc" at position 0 has length 4 and its break
        // at 3. The last block is left out below, as no paragraph follows it.
        const int separator = block.position() + block.length() - 1;
        if (block.next().isValid() && separator >= start && separator < end)
            visit(separator, separator + 1, block.next().charFormat());
    }
}

} // namespace

TextTwin::TextTwin()
{
    m_item = new QGraphicsTextItem;
    m_item->setTextInteractionFlags(Qt::TextEditorInteraction);
    m_item->document()->setUndoRedoEnabled(false);
    // Qt's default margin would narrow the lines within the text width and shift the points that
    // offsetAt() takes.
    m_item->document()->setDocumentMargin(0);
    StyledTextBridge::followEdits(*m_item->document());
    // The scene owns the item from here on and deletes it; m_item only points to it.
    m_scene.addItem(m_item);
    // A scene without a shown view is not active and gives no item the keys: it is
    // told that its window came up, as a view's window would tell it.
    QEvent activation(QEvent::WindowActivate);
    QCoreApplication::sendEvent(&m_scene, &activation);
    m_item->setFocus(Qt::OtherFocusReason);
}

void TextTwin::show(const Component& component, const StyledTextLook& look, double width,
                    std::optional<ContentSelection> selection)
{
    // Read before fill(), because the offsets are computed from the text still in the document;
    // setSelection() must come after it for the same reason.
    const ContentSelection kept = selection.value_or(this->selection());
    m_shown = component;
    m_look = look;
    m_item->setTextWidth(width);
    StyledTextBridge::fill(document(), component, look);
    setSelection(kept);
}

void TextTwin::send(const QKeyEvent& event)
{
    // sendEvent() needs an event it can change, as handlers mark it accepted or ignored, so the
    // caller's constant event is rebuilt field by field.
    QKeyEvent copy(event.type(), event.key(), event.modifiers(), event.nativeScanCode(),
                   event.nativeVirtualKey(), event.nativeModifiers(), event.text(), event.isAutoRepeat(),
                   event.count());
    QCoreApplication::sendEvent(&m_scene, &copy);
}

void TextTwin::pastePlainText(const QString& text)
{
    // textCursor() returns a copy: the edit reaches the document through it, but the item's caret
    // is placed only by setTextCursor().
    QTextCursor cursor = m_item->textCursor();
    cursor.insertText(text);
    m_item->setTextCursor(cursor);
}

void TextTwin::breakParagraph()
{
    QTextCursor cursor = m_item->textCursor();
    QTextCharFormat format = cursor.charFormat();
    // Otherwise a break made next to an embedded object would pass the object's type on to the
    // text typed after it.
    format.clearProperty(QTextFormat::ObjectType);
    const QTextBlockFormat blockFormat = cursor.blockFormat();
    cursor.insertBlock(blockFormat, format);
    m_item->setTextCursor(cursor);
}

void TextTwin::toggle(std::optional<bool> TextStyle::*attribute)
{
    const QTextCursor cursor = m_item->textCursor();
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    if (start == end)
        return;
    // A mixed selection turns on first: with "ab" bold and "cd" not, the first toggle makes all
    // four bold and the next turns all four off.
    bool allOn = true;
    forEachFormatted(document(), start, end, [&](int, int, const QTextCharFormat& format) {
        allOn = allOn && countsAsOn(styleOf(format), attribute, m_shown.kind);
    });
    const bool value = !allOn;
    // Each stretch keeps its own style and takes the attribute; the font shows it.
    QList<std::tuple<int, int, QTextCharFormat>> changes;
    forEachFormatted(document(), start, end, [&](int from, int to, const QTextCharFormat& format) {
        TextStyle style = styleOf(format);
        style.*attribute = value;
        // Starts empty so that the merge touches only what is set here and leaves the font's
        // family and size as they are.
        QTextCharFormat change;
        change.setProperty(StyledTextBridge::styleProperty, StyledTextBridge::styleBytes(style));
        if (attribute == &TextStyle::bold)
            change.setFontWeight(value ? QFont::Bold : QFont::Normal);
        else if (attribute == &TextStyle::italic)
            change.setFontItalic(value);
        else if (attribute == &TextStyle::underline)
            change.setFontUnderline(value);
        // Only collected for now, since merging a format can split or join the fragments being
        // iterated. The positions stay valid later because formatting moves no text.
        changes.append({from, to, change});
    });
    QTextCursor stretch(&document());
    for (const auto& [from, to, change] : changes) {
        stretch.setPosition(from);
        stretch.setPosition(to, QTextCursor::KeepAnchor);
        stretch.mergeCharFormat(change);
    }
    // The restyled text is shown anew, as the model then holds it.
    show(readBack(m_shown), m_look, m_item->textWidth());
}

Component TextTwin::readBack(const Component& stored) const
{
    return StyledTextBridge::readBack(document(), stored);
}

ContentSelection TextTwin::selection() const
{
    const QTextCursor cursor = m_item->textCursor();
    return {StyledTextBridge::contentOffset(document(), cursor.anchor()),
            StyledTextBridge::contentOffset(document(), cursor.position())};
}

void TextTwin::setSelection(const ContentSelection& selection)
{
    QTextCursor cursor(&document());
    // The first call moves both ends of the cursor and the second only the position, so a
    // selection made backwards stays backwards.
    cursor.setPosition(StyledTextBridge::documentPosition(document(), selection.anchor));
    cursor.setPosition(StyledTextBridge::documentPosition(document(), selection.position),
                       QTextCursor::KeepAnchor);
    m_item->setTextCursor(cursor);
}

qint64 TextTwin::offsetAt(const QPointF& point) const
{
    const int position = document().documentLayout()->hitTest(point, Qt::FuzzyHit);
    // hitTest() can return -1 when nothing is hit; that is taken as the start of the document.
    return StyledTextBridge::contentOffset(document(), std::max(position, 0));
}

} // namespace tovalen::test
