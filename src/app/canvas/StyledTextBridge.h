#pragma once

#include "canvas/StyledTextLook.h"
#include "model/Component.h"

#include <QByteArray>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextFormat>
#include <optional>

class QTextCursor;
class QTextDocument;

namespace tovalen {

// Moves a heading's or text's content and styled runs into a QTextDocument for
// in-place editing, and reads them back after the user changed it. The only style
// that travels back is the run's style JSON kept in each character format; fonts,
// colours and underline are for the eye.
//
// QTextDocument keeps paragraphs, not line-break characters, and turns "\r\n",
// "\r", "\n", U+2029, U+FDD0 and U+FDD1 into the same block break. Each block
// remembers the stored characters that opened it, so stored text reads back unit
// for unit; a block the user opens with Return reads back as "\n". A document that
// is edited must follow its edits (followEdits) for its breaks to stay right.
namespace StyledTextBridge {

// The character-format property that holds the run's style JSON.
constexpr int styleProperty = QTextFormat::UserProperty + 0x7456;

// Compact JSON with sorted keys, so equal styles give equal bytes; empty when the
// style cannot be written (a number that is not finite).
QByteArray styleBytes(const TextStyle& style);
// Absent for bytes that are not a style's JSON.
std::optional<TextStyle> styleFromBytes(const QByteArray& bytes);

QTextCharFormat charFormat(const Component& component, const TextStyle& style, const StyledTextLook& look);
QTextBlockFormat blockFormat(const Component& component, const StyledTextLook& look);

// Replaces the document's whole text by the component's, one character format per
// styled segment. An empty text leaves the unstyled format for the first typing.
void fill(QTextDocument& document, const Component& component, const StyledTextLook& look);

// Inserts plain `text` at `cursor` in the format typing there would take, replacing
// the selection, as one edit of the document. Each line break keeps its characters,
// so pasted or dropped text reads back as it came.
void insertPlainText(QTextCursor& cursor, const QString& text);

// Keeps every stored break where it stands through the document's later edits, as
// a plain string would: a removal that starts at a paragraph's start leaves the
// text after it the break in front of the removal (Qt gives it the removed range's
// last paragraph's instead). Call it before connecting anything that reads the
// document back on QTextDocument::contentsChange, which it mends on.
void followEdits(QTextDocument& document);

// The component with content and runs as the document holds them: runs in text
// order, never overlapping, neighbours with equal style bytes joined, unstyled
// stretches left out; no runs at all gives absent runs.
Component readBack(const QTextDocument& document, Component component);

// The runs the document shows for a component, in read-back form.
std::optional<TextRuns> canonicalRuns(const Component& component);

// Content offsets count stored UTF-16 units; document positions count a block
// break as one. An offset inside a two-unit break maps to the break's start.
qint64 contentOffset(const QTextDocument& document, int position);
int documentPosition(const QTextDocument& document, qint64 offset);

} // namespace StyledTextBridge

} // namespace tovalen
