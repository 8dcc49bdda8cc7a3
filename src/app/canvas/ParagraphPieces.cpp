#include "canvas/ParagraphPieces.h"

#include "canvas/StyledTextBridge.h"

#include <QAbstractTextDocumentLayout>
#include <QList>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>

namespace tovalen {

namespace {

void layOut(const QTextDocument& document, const QTextBlock& block)
{
    // Asking for a block's place lays it out when it is not yet.
    document.documentLayout()->blockBoundingRect(block);
}

int blockEnd(const QTextBlock& block)
{
    return block.position() + block.length() - 1;
}

QTextCharFormat charFormatAt(const QTextDocument& document, int position)
{
    const QTextBlock block = document.findBlock(position);
    for (auto piece = block.begin(); !piece.atEnd(); ++piece) {
        if (piece.fragment().contains(position))
            return piece.fragment().charFormat();
    }
    return block.charFormat();
}

// Opens a piece at `position`, which must lie inside a block.
void insertCut(QTextCursor& cursor, int position, const QTextBlockFormat& format)
{
    const QTextCharFormat characters = charFormatAt(*cursor.document(), position);
    cursor.setPosition(position);
    cursor.insertBlock(format, characters);
    StyledTextBridge::markContinuation(cursor.block());
}

// Appends the characters of `block` from `from` to `to`, in their formats.
void appendCharacters(QTextCursor& cursor, const QTextBlock& block, int from, int to)
{
    for (auto piece = block.begin(); !piece.atEnd(); ++piece) {
        const QTextFragment fragment = piece.fragment();
        const int start = std::max(from, fragment.position());
        const int end = std::min(to, fragment.position() + fragment.length());
        if (start < end)
            cursor.insertText(fragment.text().mid(start - fragment.position(), end - start), fragment.charFormat());
    }
}

// A piece this much shorter than a whole one joins the piece before it.
constexpr int smallestPiece = ParagraphPieces::pieceLength / 4;
// A block this long is cut again.
constexpr int largestPiece = 3 * ParagraphPieces::pieceLength;

} // namespace

void ParagraphPieces::cut(QTextDocument& document)
{
    join(document);
    if (document.textWidth() > 0)
        cutLongBlocks(document, 0, document.characterCount(), longParagraph);
}

int ParagraphPieces::cutLongBlocks(QTextDocument& document, int from, int to, int longerThan)
{
    QList<int> longBlocks;
    for (QTextBlock block = document.findBlock(from); block.isValid() && block.position() <= to;
         block = block.next()) {
        if (block.length() > longerThan)
            longBlocks.append(block.position());
    }
    // From the end, so that the positions of the blocks still to cut hold.
    const int blocks = document.blockCount();
    for (auto start = longBlocks.crbegin(); start != longBlocks.crend(); ++start)
        cutBlock(document, document.findBlock(*start));
    return document.blockCount() - blocks;
}

void ParagraphPieces::join(QTextDocument& document)
{
    QList<int> separators;
    for (QTextBlock block = document.begin().next(); block.isValid(); block = block.next()) {
        if (StyledTextBridge::continuesParagraph(block))
            separators.append(block.position() - 1);
    }
    if (separators.isEmpty())
        return;
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    for (auto separator = separators.crbegin(); separator != separators.crend(); ++separator) {
        cursor.setPosition(*separator);
        cursor.deleteChar();
    }
    cursor.endEditBlock();
}

void ParagraphPieces::cutBlock(QTextDocument& document, const QTextBlock& block)
{
    layOut(document, block);
    const QTextLayout* layout = block.layout();
    const int start = block.position();
    const int length = block.length() - 1;
    QList<int> cuts;
    int last = 0;
    for (int index = 1; index < layout->lineCount(); ++index) {
        const int lineStart = layout->lineAt(index).textStart();
        if (lineStart - last >= pieceLength && length - lineStart >= pieceLength / 2) {
            cuts.append(lineStart);
            last = lineStart;
        }
    }
    if (cuts.isEmpty())
        return;
    const QTextBlockFormat format = block.blockFormat();
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    for (auto cut = cuts.crbegin(); cut != cuts.crend(); ++cut)
        insertCut(cursor, start + *cut, format);
    cursor.endEditBlock();
}

std::optional<int> ParagraphPieces::mend(QTextDocument& document, int from, int to, int movesPastTheEdit)
{
    if (document.textWidth() <= 0)
        return std::nullopt;
    // Blocks the edit made long are cut first; their new cuts are where lines start.
    to += cutLongBlocks(document, from, to, largestPiece);
    // Then each cut from the edited block on, until one past the edit holds as it is.
    // A cut is looked at once: the walk only goes forward.
    for (int at = document.findBlock(from).position();;) {
        const QTextBlock piece = document.findBlock(at);
        if (!piece.isValid())
            return std::nullopt;
        std::optional<int> movedTo;
        if (at > 0 && StyledTextBridge::continuesParagraph(piece)) {
            const int target = piece.length() - 1 < smallestPiece ? blockEnd(piece) + 1
                                                                  : lineEndAcross(document, piece.previous(), piece);
            movedTo = moveCut(document, at, target);
        }
        if (!movedTo && at > to)
            return std::nullopt;
        const QTextBlock next = document.findBlock(movedTo.value_or(at)).next();
        if (!next.isValid())
            return std::nullopt;
        at = next.position();
        if (movedTo && at > to && --movesPastTheEdit <= 0)
            return at;
    }
}

int ParagraphPieces::lineEndAcross(const QTextDocument& document, const QTextBlock& before,
                                   const QTextBlock& piece)
{
    layOut(document, before);
    layOut(document, piece);
    const QTextLayout* beforeLayout = before.layout();
    const QTextLayout* pieceLayout = piece.layout();
    if (beforeLayout->lineCount() == 0 || pieceLayout->lineCount() == 0)
        return piece.position();
    const int lineStart = before.position() + beforeLayout->lineAt(beforeLayout->lineCount() - 1).textStart();
    const int separator = piece.position() - 1;
    // The joined line holds less of the piece than the piece's own first line does,
    // give or take a glyph's kerning: two of its lines are plenty.
    int end = blockEnd(piece);
    if (pieceLayout->lineCount() > 2) {
        const QTextLine second = pieceLayout->lineAt(1);
        end = piece.position() + second.textStart() + second.textLength();
    }

    m_scratch.clear();
    m_scratch.setDefaultFont(document.defaultFont());
    m_scratch.setDefaultTextOption(document.defaultTextOption());
    m_scratch.setDocumentMargin(document.documentMargin());
    m_scratch.setTextWidth(document.textWidth());
    // One edit: the scratch is laid out once, at its end.
    QTextCursor joined(&m_scratch);
    joined.beginEditBlock();
    joined.setBlockFormat(before.blockFormat());
    appendCharacters(joined, before, lineStart, separator);
    appendCharacters(joined, piece, piece.position(), end);
    joined.endEditBlock();

    const QTextBlock line = m_scratch.begin();
    layOut(m_scratch, line);
    const QTextLine first = line.layout()->lineAt(0);
    const int lineEnd = lineStart + first.textStart() + first.textLength();
    if (lineEnd == separator)
        return piece.position();
    return lineEnd < separator ? lineEnd : lineEnd + 1;
}

std::optional<int> ParagraphPieces::moveCut(QTextDocument& document, int cut, int to)
{
    const QTextBlock piece = document.findBlock(cut);
    const QTextBlockFormat format = piece.blockFormat();
    const int separator = cut - 1;
    if (to == cut || to <= document.findBlock(separator).position())
        return std::nullopt;
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    int pieceStart = separator;
    if (to < cut) {
        insertCut(cursor, to, format);
        pieceStart = to + 1;
        // The old separator is one further on now; removing it joins the old piece to the new.
        cursor.setPosition(separator + 1);
        cursor.deleteChar();
    } else {
        cursor.setPosition(separator);
        cursor.deleteChar();
        // At the end of the piece there is nothing left to cut off.
        if (to - 1 < blockEnd(document.findBlock(separator))) {
            insertCut(cursor, to - 1, format);
            pieceStart = to;
        }
    }
    cursor.endEditBlock();
    return pieceStart;
}

} // namespace tovalen
