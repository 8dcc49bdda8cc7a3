/*
 * Checks the colouring of HTML and CSS source in two stages: sourceColouring() turns a text into
 * coloured ranges, and HighlightedSource draws them on the lines of a document. The helpers reduce
 * both to one colour per character, so that what is drawn can be compared with what the rules
 * asked for. The view is also tested for keeping its scroll position and selection when the text
 * changes, and for copying out exactly the text it was given.
 */
#include "preview/SourceColouring.h"
#include "preview/HighlightedSource.h"
#include "render/HTMLRenderer.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <gtest/gtest.h>

using namespace tovalen;

namespace {

// The colour that ends up on each character: later rules win.
QList<QColor> finalColours(const QString& source, SourceLanguage language)
{
    // The colours start out invalid, and a character that no range covers stays so; that is how
    // plain text is recognised.
    QList<QColor> colours(source.size());
    for (const ColouredRange& range : sourceColouring(source, language))
        for (qsizetype i = range.start; i < range.start + range.length; ++i)
            colours[i] = range.colour;
    return colours;
}

QColor colourOf(const QString& source, SourceLanguage language, const QString& part, qsizetype from = 0)
{
    const qsizetype at = source.indexOf(part, from);
    // Magenta marks a failed lookup, so a part that is missing from the source does not pass for
    // plain text.
    if (at < 0)
        return QColor(Qt::magenta);
    const QList<QColor> colours = finalColours(source, language);
    for (qsizetype i = at + 1; i < at + part.size(); ++i)
        if (colours[i] != colours[at])
            return QColor(Qt::magenta); // the part is not coloured as one
    return colours[at];
}

} // namespace

TEST(SourceColouring, RulesColourWhatTheyMatch)
{
    // The default-made colour at the end, none, is invalid and so matches characters without any
    // colouring.
    const QColor tag = sourceTagColour(), name = sourceNameColour(), value = sourceValueColour(), none;
    // The parts are chosen at the edges of the rules: a tag's colour includes the space after its
    // name, a quoted value may run over a line break, and the doctype is coloured in lower case
    // but not in capitals.
    const struct
    {
        const char* name;
        SourceLanguage language;
        QString source;
        QString part;
        QColor expected;
    } cases[] = {
        {"tag", SourceLanguage::HTML, "<p class=\"x\">Hi</p>", "<p ", tag},
        {"closing tag", SourceLanguage::HTML, "<p>Hi</p>", "</p>", tag},
        {"attribute name", SourceLanguage::HTML, "<a data-x=\"1\">", "data-x", name},
        {"quoted value", SourceLanguage::HTML, "<a href=\"a.html\">", "\"a.html\"", value},
        {"value across lines", SourceLanguage::HTML, "<a title=\"one\ntwo\">", "\"one\ntwo\"", value},
        {"text stays plain", SourceLanguage::HTML, "<p>Hello</p>", "Hello", none},
        {"lower-case doctype", SourceLanguage::HTML, "<!doctype html>", "<!doctype html>", tag},
        {"capital doctype", SourceLanguage::HTML, "<!DOCTYPE html>", "<!DOCTYPE html>", none},
        {"selector", SourceLanguage::CSS, "body .x{color:#2563eb}", "body .x", tag},
        {"property", SourceLanguage::CSS, "p{font-size:12px}", "font-size", name},
        {"hex colour", SourceLanguage::CSS, "p{color:#2563eb}", "#2563eb", value},
        {"number with unit", SourceLanguage::CSS, "p{margin:12px}", "12px", value},
        {"percentage", SourceLanguage::CSS, "p{width:50%}", "50%", value},
    };
    for (const auto& c : cases)
        EXPECT_EQ(colourOf(c.source, c.language, c.part), c.expected) << c.name;
}

TEST(HighlightedSource, KeepsScrollAndClampsSelectionWhenTheTextChanges)
{
    HighlightedSource view;
    // Small enough that 400 unwrapped lines leave plenty to scroll.
    view.resize(300, 200);
    view.show();
    QString longText;
    for (int line = 0; line < 400; ++line)
        longText +=
            QStringLiteral("<p class=\"line\">line %1 with some text that runs on and on</p>\n").arg(line);
    view.setSource(longText, SourceLanguage::HTML);
    EXPECT_EQ(view.lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_TRUE(view.isReadOnly());

    view.verticalScrollBar()->setValue(100);
    QTextCursor cursor = view.textCursor();
    cursor.setPosition(50);
    cursor.setPosition(60, QTextCursor::KeepAnchor);
    view.setTextCursor(cursor);
    // Set a second time because placing the cursor can scroll the view back to the selection near
    // the top.
    view.verticalScrollBar()->setValue(100);

    view.setSource(longText, SourceLanguage::HTML);
    EXPECT_EQ(view.verticalScrollBar()->value(), 100) << "identical text changes nothing";

    // The addition comes after everything selected, so positions 50 and 60 still mean the same
    // characters.
    view.setSource(longText + "<p>more</p>\n", SourceLanguage::HTML);
    EXPECT_EQ(view.verticalScrollBar()->value(), 100);
    EXPECT_EQ(view.textCursor().selectionStart(), 50);
    EXPECT_EQ(view.textCursor().selectionEnd(), 60);

    view.setSource("<p>a</p>", SourceLanguage::HTML);
    EXPECT_EQ(view.verticalScrollBar()->value(), 0);
    // The new text has 8 characters, so both ends of the selection, 50 and 60, are cut to 8 and
    // nothing stays selected.
    EXPECT_EQ(view.textCursor().selectionStart(), 8);
    EXPECT_EQ(view.textCursor().selectionEnd(), 8);
}

TEST(HighlightedSource, ColoursReachTheDocument)
{
    HighlightedSource view;
    view.setSource("<p>\nx\n</p>", SourceLanguage::HTML);
    const QTextBlock last = view.document()->lastBlock();
    ASSERT_EQ(last.text(), "</p>");
    const QList<QTextLayout::FormatRange> formats = last.layout()->formats();
    ASSERT_EQ(formats.size(), 1);
    // Ranges count from the start of their block: this tag begins at character 6 of the source but
    // at 0 in its own line.
    EXPECT_EQ(formats[0].start, 0);
    EXPECT_EQ(formats[0].length, 4);
    EXPECT_EQ(formats[0].format.foreground().color(), sourceTagColour());
}

namespace {

// The colour drawn on each character of a block, from the layout's format ranges.
QList<QColor> drawnColours(const QTextBlock& block)
{
    QList<QColor> colours(block.text().size());
    for (const QTextLayout::FormatRange& range : block.layout()->formats())
        for (int i = range.start; i < range.start + range.length; ++i)
            colours[i] = range.format.foreground().color();
    return colours;
}

} // namespace

// The document keeps "\r\n" and "\r" as one line break each; the source keeps both
// characters, so after each of them every colour would slip one character.
TEST(HighlightedSource, LineBreaksOfTwoCharactersKeepColoursAndCopiesExact)
{
    Website site;
    Section section;
    Component text(ComponentKind::Text);
    // Mixes all three kinds of line break and includes an empty line. It holds "\r\n" three times
    // and is used by two components, which gives the six counted below.
    text.content = QStringLiteral("First line\r\nsecond\r\n\r\nthird\rfourth\nfifth");
    section.components = {text, text};
    site.pages.first().sections = {section};
    const QString generated = HTMLRenderer::html(site, site.pages.first(), false);
    // Makes sure that the renderer passed the breaks through; otherwise the rest would not test
    // them.
    ASSERT_EQ(generated.count(u"\r\n"), 6);

    HighlightedSource view;
    view.setSource(generated, SourceLanguage::HTML);
    const QList<QColor> expected = finalColours(generated, SourceLanguage::HTML);
    // Where the current block begins in the source, which differs from its position in the
    // document once a two-character break has gone by.
    qsizetype lineStart = 0;
    int lines = 0;
    for (QTextBlock block = view.document()->begin(); block.isValid(); block = block.next(), ++lines) {
        SCOPED_TRACE(block.text().toStdString());
        // Has to hold before colours are compared, since a wrong offset would make each later
        // comparison meaningless.
        ASSERT_EQ(block.text(), generated.sliced(lineStart, block.text().size()));
        const QList<QColor> drawn = drawnColours(block);
        for (qsizetype i = 0; i < drawn.size(); ++i)
            ASSERT_EQ(drawn[i], expected[lineStart + i]) << "character " << i;
        lineStart += block.text().size();
        // Steps over the break, two characters for "\r\n" and one for "\r" or "\n". The last block
        // has no break but still adds 1, hence size + 1 at the end: for "a\r\nb", of size 4, the
        // offset goes 0, 3, 5.
        lineStart += generated.sliced(std::min(lineStart, generated.size())).startsWith(u"\r\n") ? 2 : 1;
    }
    EXPECT_EQ(lineStart, generated.size() + 1) << "every line of the source is shown";
    // Guards against a source so short that the loop would prove little.
    EXPECT_GT(lines, 20);

    // The shown text, taken whole or in part, is the generated text.
    view.selectAll();
    view.copy();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), generated);
    // The stretch from "second" to "fifth" crosses every kind of break in the text; the 5 added
    // below is the length of "fifth".
    const qsizetype from = generated.indexOf(u"second");
    const qsizetype to = generated.indexOf(u"fifth") + 5;
    QTextCursor cursor(view.document());
    // The document counts "\r\n" as one position, so the source offsets from and to cannot be used
    // for the cursor, and the same words are searched for again.
    cursor.setPosition(view.document()->find(QStringLiteral("second")).selectionStart());
    cursor.setPosition(view.document()->find(QStringLiteral("fifth")).selectionEnd(),
                       QTextCursor::KeepAnchor);
    view.setTextCursor(cursor);
    view.copy();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), generated.sliced(from, to - from));
}
