#pragma once

#include <QTextDocument>

#include <limits>
#include <optional>

class QTextBlock;

namespace tovalen {

// Holds a long paragraph of an edited document as several blocks, each cut where the
// paragraph's lines break. Qt lays out a whole block again for every keystroke in
// it, which in a paragraph of a megabyte takes longer than typing allows; cut into
// pieces of a few thousand characters, a keystroke lays out one piece. A cut sits
// where a line of the whole paragraph starts, so the pieces show the paragraph's
// own lines, and it stores no characters (see StyledTextBridge::continuesParagraph).
//
// Every function that changes the document does so as one edit, keeping the
// characters and their content offsets; cursors stay with the characters they were
// beside.
class ParagraphPieces
{
public:
    ParagraphPieces() { m_scratch.setUndoRedoEnabled(false); }

    // Paragraphs longer than this are cut; a piece is at least `pieceLength` long,
    // save the last of its paragraph.
    static constexpr int longParagraph = 8192;
    static constexpr int pieceLength = 2048;

    // Cuts the document's long paragraphs afresh for its text width, joining what
    // was cut before. Nothing happens without a text width.
    void cut(QTextDocument& document);
    // Joins every paragraph's pieces into one block again.
    static void join(QTextDocument& document);
    // After an edit of the document positions from `from` to `to`: moves the cuts
    // near it back to where lines break, joins pieces grown small and cuts pieces
    // grown large. A change can move the line breaks of the whole paragraph after it;
    // after `movesPastTheEdit` cuts past the edit have moved, the rest is left and the
    // position of the next cut to look at returned, to mend from there later.
    std::optional<int> mend(QTextDocument& document, int from, int to,
                            int movesPastTheEdit = std::numeric_limits<int>::max());

private:
    // Where the line that begins the last line of `before` would end if `piece`,
    // the block after it, were joined to it: a document position, or the piece's
    // start when the cut is where it belongs.
    int lineEndAcross(const QTextDocument& document, const QTextBlock& before, const QTextBlock& piece);
    // Moves the cut in front of the piece starting at `cut` to `to`, or joins the
    // piece to the block before when `to` is past its end. Returns where the piece
    // starts now (a place inside the joined block), nothing when the cut stays.
    static std::optional<int> moveCut(QTextDocument& document, int cut, int to);
    // Cuts the blocks from position `from` to `to` that are longer than `longerThan`;
    // returns how many blocks that added.
    static int cutLongBlocks(QTextDocument& document, int from, int to, int longerThan);
    // Cuts `block` where its lines start, a piece at least every `pieceLength`.
    static void cutBlock(QTextDocument& document, const QTextBlock& block);

    // Lays out the text around a cut as one paragraph; kept between calls.
    QTextDocument m_scratch;
};

} // namespace tovalen
