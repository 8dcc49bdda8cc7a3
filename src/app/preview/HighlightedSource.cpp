/*
 * Shows source text in a plain text view while keeping track of where each line starts in the
 * original string. setSource() stores the string, fills the document, records the line starts and
 * then has the highlighter colour it, in that order, because each step reads what the one before
 * left behind. Colouring and copying both go through those line starts, since document positions
 * fall behind source positions after each "\r\n".
 */
#include "preview/HighlightedSource.h"

#include <QFontDatabase>
#include <QMimeData>
#include <QScrollBar>
#include <QSyntaxHighlighter>
#include <QTextBlock>

#include <algorithm>

namespace tovalen {

namespace {

// Where a line's text starts in the source. The document stores "\r\n" and "\r"
// as one line break like "\n", so after the first of them document positions and
// source positions part.
class SourceLineData : public QTextBlockUserData
{
public:
    explicit SourceLineData(qsizetype sourceStart) : sourceStart(sourceStart) {}
    const qsizetype sourceStart;
};

// The cast relies on SourceLineData being the only user data put on this document's blocks. A
// block without any, as in text not yet recorded, falls back to its document position.
qsizetype sourceStartOf(const QTextBlock& block)
{
    const auto* data = static_cast<const SourceLineData*>(block.userData());
    return data ? data->sourceStart : block.position();
}

} // namespace

// Colours the whole text once per change and hands each line its share, since a
// quoted value may run across lines.
class SourceHighlighter : public QSyntaxHighlighter
{
public:
    using QSyntaxHighlighter::QSyntaxHighlighter;

    void setColouring(const QString& source, SourceLanguage language)
    {
        // One entry per source character, invalid where no rule matches. Ranges are written in
        // list order, so a later one overwrites an earlier one.
        m_colours = QList<QColor>(source.size());
        for (const ColouredRange& range : sourceColouring(source, language))
            std::fill_n(m_colours.begin() + range.start, range.length, range.colour);
        rehighlight();
    }

protected:
    void highlightBlock(const QString& text) override
    {
        const qsizetype blockStart = sourceStartOf(currentBlock());
        qsizetype runStart = 0;
        // Joins neighbouring characters of equal colour into one setFormat() call. The loop runs
        // one past the last character to close the final run: colours A A B give a run at 0 of
        // length 2 when i is 2, and one at 2 of length 1 when i is 3. An empty line does nothing.
        for (qsizetype i = 1; i <= text.size(); ++i) {
            if (i < text.size() && colourAt(blockStart + i) == colourAt(blockStart + runStart))
                continue;
            const QColor colour = colourAt(blockStart + runStart);
            if (colour.isValid())
                setFormat(int(runStart), int(i - runStart), colour);
            runStart = i;
        }
    }

private:
    QColor colourAt(qsizetype position) const
    {
        // The bound matters while setPlainText() runs: the highlighter can then be called for new
        // text with the table of the old one.
        return position < m_colours.size() ? m_colours[position] : QColor();
    }

    QList<QColor> m_colours;
};

HighlightedSource::HighlightedSource(QWidget* parent) : QPlainTextEdit(parent)
{
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setUndoRedoEnabled(false);
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSize(12);
    setFont(font);
    setViewportMargins(0, 0, 0, 0);
    document()->setDocumentMargin(10);
    m_highlighter = new SourceHighlighter(document());
}

void HighlightedSource::setSource(const QString& source, SourceLanguage language)
{
    // An empty source is not skipped, because it equals the initial m_source before any line start
    // has been recorded.
    if (source == m_source && language == m_language && !source.isEmpty())
        return;
    const QTextCursor before = textCursor();
    const qsizetype selectionStart = before.selectionStart();
    const qsizetype selectionLength = before.selectionEnd() - before.selectionStart();
    const int horizontal = horizontalScrollBar()->value();
    const int vertical = verticalScrollBar()->value();

    m_source = source;
    m_language = language;
    setPlainText(source);
    recordSourceStarts();
    m_highlighter->setColouring(source, language);

    // The scroll bars clamp to their new ranges by themselves.
    horizontalScrollBar()->setValue(horizontal);
    verticalScrollBar()->setValue(vertical);

    // characterCount() includes the final paragraph separator, which is not a place to select.
    // With a length of 95, an old selection from 90 to 100 becomes 90 to 95.
    const qsizetype length = document()->characterCount() - 1;
    const qsizetype start = std::min(selectionStart, length);
    QTextCursor cursor(document());
    cursor.setPosition(int(start));
    cursor.setPosition(int(start + std::min(selectionLength, length - start)), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
    // setTextCursor() may scroll to make the cursor visible, so the reader's position is put back
    // once more.
    horizontalScrollBar()->setValue(horizontal);
    verticalScrollBar()->setValue(vertical);
}

void HighlightedSource::recordSourceStarts()
{
    qsizetype start = 0;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        block.setUserData(new SourceLineData(start));
        start += block.text().size();
        // The line break counts 2 for "\r\n" and 1 otherwise. For "a\r\nb" the lines start at 0
        // and 3, while the document has them at 0 and 2. std::min keeps sliced() in range at the
        // end of the text.
        start += QStringView(m_source).sliced(std::min(start, m_source.size())).startsWith(u"\r\n") ? 2 : 1;
    }
}

qsizetype HighlightedSource::sourcePosition(qsizetype documentPosition) const
{
    const QTextBlock block = document()->findBlock(int(documentPosition));
    if (!block.isValid())
        return m_source.size();
    return std::min(sourceStartOf(block) + (documentPosition - block.position()), m_source.size());
}

// Cuts the selection out of m_source, so copied text keeps its original line breaks. In "a\r\nb",
// document positions 0 to 2 map to 0 to 3 and yield "a\r\n".
QMimeData* HighlightedSource::createMimeDataFromSelection() const
{
    const QTextCursor cursor = textCursor();
    const qsizetype start = sourcePosition(cursor.selectionStart());
    auto* data = new QMimeData;
    data->setText(m_source.sliced(start, sourcePosition(cursor.selectionEnd()) - start));
    return data;
}

} // namespace tovalen
