/*
 * Checks that a long paragraph held as several text blocks shows the same lines, and reads back as
 * the same content, as it would in one block. PiecedText fills a document, sets its width, cuts
 * it, and from then on notes the span that edits touch. A test edits through it, calls mend(), and
 * only then compares the lines with those of the same text laid out as whole paragraphs. The edits
 * are placed relative to the cuts, where a line can most easily move from one piece to the next.
 */
#include "canvas/ParagraphPieces.h"
#include "canvas/StyledTextBridge.h"
#include "ShownLines.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <functional>
#include <gtest/gtest.h>

namespace tovalen {
namespace {

using namespace StyledTextBridge;

// Used for filling, for bold text and for the whole-paragraph layout alike; a different look in
// one of them would move the line breaks.
const StyledTextLook piecesLook{20, 1100, 1100, QStringLiteral("system")};
constexpr double piecesWidth = 420;

// Words of many lengths, so that lines end short of the width by different amounts.
QString piecesWords(int length, unsigned seed = 7)
{
    // A small generator with unsigned wrap-around, so a seed gives the same text on every run.
    // Words have 1 to 11 letters, since the remainder is 0 to 10, and a space follows each; the
    // final truncation may end the text inside a word.
    static const QString letters = QStringLiteral("etaoinshrdlucmfwypvbgkqjxz");
    QString text;
    text.reserve(length);
    while (text.size() < length) {
        seed = seed * 1103515245u + 12345u;
        const int wordLength = 1 + int((seed >> 16) % 11);
        for (int index = 0; index < wordLength; ++index)
            text += letters.at(int((seed >> (index + 3)) % letters.size()));
        text += u' ';
    }
    text.truncate(length);
    return text;
}

Component piecesComponent(const QString& content)
{
    Component component(ComponentKind::Text);
    component.content = content;
    return component;
}

void setUpPieces(QTextDocument& document, const Component& component)
{
    document.setUndoRedoEnabled(false);
    // With the margin gone, the whole text width is there for the lines.
    document.setDocumentMargin(0);
    fill(document, component, piecesLook);
    document.setTextWidth(piecesWidth);
}

// Lists where pieces begin, leaving out real paragraph breaks. The offsets count characters of the
// content, in which a cut takes no place, so they can index the content string; cuts[0] is the
// start of the second piece.
QList<qint64> cutOffsetsOf(const QTextDocument& document)
{
    QList<qint64> cuts;
    for (QTextBlock block = document.begin().next(); block.isValid(); block = block.next()) {
        if (continuesParagraph(block))
            cuts.append(contentOffset(document, block.position()));
    }
    return cuts;
}

// A long text held in pieces, edited the way the text item edits it: every change
// noted, the pieces mended after it.
struct PiecedText
{
    QTextDocument document;
    ParagraphPieces pieces;
    // The span touched since the last mend(), in document positions; -1 means nothing noted.
    int editedFrom = -1;
    int editedTo = -1;

    explicit PiecedText(const QString& content)
    {
        setUpPieces(document, piecesComponent(content));
        pieces.cut(document);
        // Connected after the cutting, so that filling and cutting are not noted as edits. Several
        // changes widen one span: 6 characters added at 500 and then a deletion at 300 give 300 to
        // 506.
        QObject::connect(&document, &QTextDocument::contentsChange, [this](int position, int, int added) {
            editedFrom = editedFrom < 0 ? position : std::min(editedFrom, position);
            editedTo = std::max(editedTo, position + added);
        });
    }

    QString content() const { return readBack(document, piecesComponent(QString())).content; }

    void replace(qint64 offset, qint64 length, const QString& text)
    {
        // Offsets are turned into document positions because each block boundary takes up a
        // position. A length of 0 inserts, and an empty text deletes.
        QTextCursor cursor(&document);
        cursor.setPosition(documentPosition(document, offset));
        cursor.setPosition(documentPosition(document, offset + length), QTextCursor::KeepAnchor);
        insertPlainText(cursor, text);
    }

    void embolden(qint64 offset, qint64 length)
    {
        QTextCursor cursor(&document);
        cursor.setPosition(documentPosition(document, offset));
        cursor.setPosition(documentPosition(document, offset + length), QTextCursor::KeepAnchor);
        TextStyle bold;
        bold.bold = true;
        // The document reports a change of format as a change of contents too, so mend() learns of
        // this span although no character changes.
        cursor.mergeCharFormat(charFormat(piecesComponent(QString()), bold, piecesLook));
    }

    void mend()
    {
        pieces.mend(document, editedFrom, editedTo);
        // Cleared after mending, since changes made by the mending itself reach the same handler.
        editedFrom = editedTo = -1;
    }

    // The same characters and formats held as whole paragraphs, laid out alike.
    QList<qint64> linesAsOneParagraph() const
    {
        // Laid out from what the document reads back, not from the text first given, so lost
        // characters would not show here; the tests compare the content separately.
        return test::wholeParagraphLineStarts(document, readBack(document, piecesComponent(QString())), piecesLook);
    }
};

TEST(ParagraphPieces, ALongParagraphIsCutWhereItsLinesStartAndReadsBackWhole)
{
    const QString content = piecesWords(40000);
    PiecedText text(content);
    const QList<qint64> cuts = cutOffsetsOf(text.document);
    ASSERT_GE(cuts.size(), 5);
    EXPECT_EQ(text.content(), content);
    EXPECT_EQ(test::shownLineStarts(text.document), text.linesAsOneParagraph());
    for (QTextBlock block = text.document.begin(); block.isValid(); block = block.next())
        EXPECT_LE(block.length(), 2 * ParagraphPieces::pieceLength);

    // A short paragraph, and the same text once the width is gone, stay whole.
    PiecedText shortText(piecesWords(ParagraphPieces::longParagraph - 100));
    // Just under the length at which a paragraph counts as long.
    EXPECT_TRUE(cutOffsetsOf(shortText.document).isEmpty());
    ParagraphPieces::join(text.document);
    EXPECT_TRUE(cutOffsetsOf(text.document).isEmpty());
    EXPECT_EQ(text.content(), content);
}

struct PieceEdit
{
    const char* name;
    // Edits `text`, whose cuts are at `cuts`; returns the content expected after it.
    std::function<QString(PiecedText& text, const QList<qint64>& cuts, QString content)> apply;
};

class ParagraphPiecesAfterAnEdit : public ::testing::TestWithParam<PieceEdit>
{
};

// The cuts are taken before the edit, so each case can aim at them; the edits use up to cuts[3].
TEST_P(ParagraphPiecesAfterAnEdit, ShowTheLinesOfTheWholeParagraph)
{
    const QString content = piecesWords(40000, 11);
    PiecedText text(content);
    const QList<qint64> cuts = cutOffsetsOf(text.document);
    ASSERT_GE(cuts.size(), 5);

    const QString expected = GetParam().apply(text, cuts, content);
    text.mend();

    EXPECT_EQ(text.content(), expected);
    EXPECT_EQ(test::shownLineStarts(text.document), text.linesAsOneParagraph());
    // Even the largest deletion leaves a long paragraph, so it must still be in pieces.
    EXPECT_FALSE(cutOffsetsOf(text.document).isEmpty());
    for (QTextBlock block = text.document.begin(); block.isValid(); block = block.next())
        EXPECT_LE(block.length(), 3 * ParagraphPieces::pieceLength + 1) << block.position();
}

// Makes the same replacement in the document and in a plain string, which becomes the expected
// content.
QString replacedInPieces(PiecedText& text, QString content, qint64 offset, qint64 length, const QString& by)
{
    text.replace(offset, length, by);
    return content.replace(offset, length, by);
}

INSTANTIATE_TEST_SUITE_P(
    Edits, ParagraphPiecesAfterAnEdit,
    ::testing::Values(
        PieceEdit{"AWordTypedAtACut",
                  [](PiecedText& text, const QList<qint64>& cuts, QString content) {
                      return replacedInPieces(text, content, cuts[1], 0, QStringLiteral("wordy "));
                  }},
        PieceEdit{"TheSpaceBeforeACutTakenAway",
                  [](PiecedText& text, const QList<qint64>& cuts, QString content) {
                      // The space ending the line before the cut goes, so the words on either side
                      // become one, which must not stay split between two pieces.
                      return replacedInPieces(text, content, cuts[1] - 1, 1, QString());
                  }},
        PieceEdit{"TheFirstWordAfterACutShortened",
                  [](PiecedText& text, const QList<qint64>& cuts, QString content) {
                      // Leaves the last letter of the word, which may now fit on the line before
                      // the cut. For a five-letter word at 1000 the space is at 1005, so 4 letters
                      // go; a one-letter word loses none.
                      const qint64 wordEnd = content.indexOf(u' ', cuts[1]);
                      return replacedInPieces(text, content, cuts[1], std::max<qint64>(0, wordEnd - cuts[1] - 1), QString());
                  }},
        PieceEdit{"TheLastWordBeforeACutShortened",
                  [](PiecedText& text, const QList<qint64>& cuts, QString content) {
                      // Steps over the space just before the cut. With the cut at 1000 and a
                      // five-letter word at 994 to 998, the search starts at 998, finds the space
                      // at 993 and gives 994.
                      const qint64 wordStart = content.lastIndexOf(u' ', cuts[2] - 2) + 1;
                      return replacedInPieces(text, content, wordStart, 1, QString());
                  }},
        PieceEdit{"AWordLongerThanALineTypedBeforeACut",
                  [](PiecedText& text, const QList<qint64>& cuts, QString content) {
                      // Goes in before the space, so it lengthens the last word of the piece, with
                      // no space to break at.
                      return replacedInPieces(text, content, cuts[1] - 1, 0, QString(80, u'w'));
                  }},
        PieceEdit{"ASelectionOverTwoCutsDeleted",
                  [](PiecedText& text, const QList<qint64>& cuts, QString content) {
                      // With cuts at 1000 and 2000 this removes 1020 characters from 990, ending
                      // 10 past the second cut.
                      return replacedInPieces(text, content, cuts[1] - 10, cuts[2] - cuts[1] + 20, QString());
                  }},
        PieceEdit{"MostOfAPieceDeleted",
                  [](PiecedText& text, const QList<qint64>& cuts, QString content) {
                      // Leaves 60 characters of the piece: one at its start and 59 at its end.
                      return replacedInPieces(text, content, cuts[1] + 1, cuts[2] - cuts[1] - 60, QString());
                  }},
        PieceEdit{"ThirtyThousandCharactersPasted",
                  [](PiecedText& text, const QList<qint64>& cuts, QString content) {
                      // Lands inside one piece, which would break the length limit unless mending
                      // cuts it again.
                      return replacedInPieces(text, content, cuts[2] + 5, 0, piecesWords(30000, 3));
                  }},
        PieceEdit{"AParagraphBreakTypedAtACut",
                  [](PiecedText& text, const QList<qint64>& cuts, QString content) {
                      return replacedInPieces(text, content, cuts[3], 0, QStringLiteral("\n"));
                  }},
        PieceEdit{"WordsAcrossACutMadeBold",
                  [](PiecedText& text, const QList<qint64>& cuts, QString content) {
                      // Covers 200 characters on each side of the cut. The content stays the same,
                      // but wider letters can move the line starts.
                      text.embolden(cuts[1] - 200, 400);
                      return content;
                  }}),
    [](const ::testing::TestParamInfo<PieceEdit>& info) { return std::string(info.param.name); });

} // namespace
} // namespace tovalen
