/*
 * Checks that a text component put into a QTextDocument comes back with the same content and runs,
 * and that edits made through a cursor change only what they touch. Most tests build a component,
 * fill a document from it, look at its formats or edit it, and compare what is read back. Two ways
 * of counting meet here: document positions count a paragraph break as one, while content offsets
 * count stored units, where CR LF is two. The removal tests also have the bridge follow the edits,
 * and take a plain string as the measure.
 */
#include "canvas/StyledTextBridge.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <gtest/gtest.h>
#include <limits>

namespace tovalen {
namespace {

using namespace StyledTextBridge;

// The expected values below depend on the first number: text of 20 pixels shows as 15 points, with
// a minimum line height of 32.
const StyledTextLook bridgeLook{20, 1100, 1100, QStringLiteral("system")};

TextStyle boldStyle()
{
    TextStyle style;
    style.bold = true;
    return style;
}

TextStyle italicStyle()
{
    TextStyle style;
    style.italic = true;
    return style;
}

// Leaving out `runs` stores no list at all, which is also what the tests expect to read back from
// unstyled text.
Component textComponent(const QString& content, std::optional<TextRuns> runs = std::nullopt,
                        ComponentKind kind = ComponentKind::Text)
{
    Component component(kind);
    component.content = content;
    component.textRuns = std::move(runs);
    return component;
}

// The document a text item edits, as the canvas sets it up.
struct BridgedDocument
{
    QTextDocument document;

    explicit BridgedDocument(const Component& component)
    {
        // Set before filling, so that the fill doesn't go on an undo stack.
        document.setUndoRedoEnabled(false);
        fill(document, component, bridgeLook);
    }

    Component read(const Component& component) const { return readBack(document, component); }

    // The format of the character at `position`. A cursor reports the format of the character
    // before it, so the selection steps over that character first. The const_cast is there because
    // QTextCursor takes only a mutable document; nothing is changed through it.
    QTextCharFormat formatAfter(int position) const
    {
        QTextCursor cursor(const_cast<QTextDocument*>(&document));
        cursor.setPosition(position);
        cursor.setPosition(position + 1, QTextCursor::KeepAnchor);
        return cursor.charFormat();
    }
};

TEST(StyledTextBridge, StoredTextAndRunsReadBackUnitForUnit)
{
    struct Case
    {
        const char* name;
        QString content;
        std::optional<TextRuns> runs;
    };
    // One code point but two UTF-16 units, so the run {1, 2} in the surrogate pair case covers
    // exactly this character.
    const QString smile = QString::fromUtf8("\xF0\x9F\x98\x80");
    // Runs are given in stored units. In "a CR LF bold" the run {3, 4} starts behind both units of
    // the break; in "ab CR LF cd" the run {1, 4} covers b, the whole break and c. The runs are
    // already in canonical form, so the same list serves as input and as expected result.
    const QList<Case> cases = {
        {"empty", QString(), std::nullopt},
        {"CR LF", u"a\r\nbold"_qs, TextRuns{{3, 4, boldStyle()}}},
        {"CR LF inside a run", u"ab\r\ncd"_qs, TextRuns{{1, 4, boldStyle()}}},
        {"CR", u"a\rb\r"_qs, TextRuns{{0, 2, italicStyle()}}},
        {"LF", u"a\nb\n\n"_qs, TextRuns{{2, 2, boldStyle()}}},
        {"paragraph separator", QStringLiteral(u"a\u2029b"), TextRuns{{1, 2, boldStyle()}}},
        {"line separator", QStringLiteral(u"a\u2028b"), TextRuns{{0, 3, boldStyle()}}},
        {"no-break space", QStringLiteral(u"a\u00A0b"), TextRuns{{1, 1, italicStyle()}}},
        {"tab", u"a\tb"_qs, TextRuns{{0, 2, boldStyle()}}},
        {"surrogate pair", u"a"_qs + smile + u"b"_qs, TextRuns{{1, 2, boldStyle()}}},
        {"frame characters", QStringLiteral(u"a\uFDD0b\uFDD1c"), TextRuns{{2, 3, boldStyle()}}},
        {"every break at once", QStringLiteral(u"\r\n\r\u2029\n\uFDD0x\r\n"), TextRuns{{4, 3, boldStyle()}}},
        {"breaks only", u"\r\n\r\n"_qs, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Component stored = textComponent(c.content, c.runs);
        const BridgedDocument bridged(stored);
        const Component back = bridged.read(stored);
        EXPECT_EQ(back.content, stored.content);
        EXPECT_EQ(back.textRuns, stored.textRuns);
        // canonicalRuns works from the component alone and has to agree with the way through the
        // document.
        EXPECT_EQ(back.textRuns, canonicalRuns(stored));
        // A second round leaves everything as it was.
        EXPECT_EQ(BridgedDocument(back).read(back), back);
    }
}

TEST(StyledTextBridge, EveryStyleFieldTravelsThroughTheDocument)
{
    TextStyle everything;
    everything.opensInNewTab = true;
    // The quotes have to be escaped in the style's JSON bytes and come back unchanged.
    everything.link = u"https://example.com/a?b=\"c\""_qs;
    everything.targetPageID = QUuid::createUuid();
    everything.bold = false;
    everything.italic = true;
    everything.underline = false;
    everything.fontSize = 23.75;
    everything.color = u"#12AB34"_qs;
    QList<TextStyle> styles = {everything};
    // Both values are tried because false is not the same as unset: an underline set to false, for
    // example, turns off the one a link would bring.
    for (auto field :
         {&TextStyle::opensInNewTab, &TextStyle::bold, &TextStyle::italic, &TextStyle::underline}) {
        TextStyle one;
        one.*field = false;
        styles.append(one);
        one.*field = true;
        styles.append(one);
    }
    TextStyle linkOnly, pageOnly, sizeOnly, colourOnly;
    linkOnly.link = u"mailto:a@b.c"_qs;
    pageOnly.targetPageID = QUuid::createUuid();
    sizeOnly.fontSize = 12;
    // Not a full six-digit colour, yet the string has to come back as it was stored.
    colourOnly.color = u"#1"_qs;
    styles << linkOnly << pageOnly << sizeOnly << colourOnly;
    for (const TextStyle& style : styles) {
        const QByteArray bytes = styleBytes(style);
        // Prints the style's bytes with a failure, which tells the unnamed styles of this loop
        // apart.
        SCOPED_TRACE(bytes.toStdString());
        const Component stored = textComponent(u"one two"_qs, TextRuns{{4, 3, style}});
        EXPECT_EQ(BridgedDocument(stored).read(stored).textRuns, stored.textRuns);
        EXPECT_EQ(styleFromBytes(bytes), style);
    }
}

TEST(StyledTextBridge, StyleBytesAreCompactSortedAndEqualForEqualStyles)
{
    TextStyle style;
    // Set in another order than the keys come out, which shows that the order of the bytes doesn't
    // depend on the order of the assignments.
    style.italic = true;
    style.color = u"#FF0000"_qs;
    style.bold = true;
    EXPECT_EQ(styleBytes(style), QByteArray(R"({"bold":true,"color":"#FF0000","italic":true})"));
    EXPECT_EQ(styleBytes(TextStyle()), QByteArray("{}"));
    TextStyle notFinite;
    // JSON has no way to write NaN. The result is then no bytes at all, which stays distinct from
    // the "{}" of an empty style.
    notFinite.fontSize = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(styleBytes(notFinite).isEmpty());
    // No bytes, an array, a number where a bool belongs, an object cut short, and null: each has
    // to give no style rather than an empty one.
    for (const char* unreadable : {"", "[]", "{\"bold\":1}", "{\"bold\":true", "null"})
        EXPECT_FALSE(styleFromBytes(QByteArray(unreadable)).has_value()) << unreadable;
}

TEST(StyledTextBridge, ReadBackJoinsAndLayersRuns)
{
    TextStyle empty;
    TextStyle notFinite;
    notFinite.fontSize = std::numeric_limits<double>::infinity();
    struct Case
    {
        const char* name;
        Component stored;
        std::optional<TextRuns> expected;
    };
    // Where runs overlap, the later style replaces the earlier one and doesn't mix with it: italic
    // over 0 to 4 with bold over 2 to 4 gives bold alone on the last two characters. Runs join
    // only when they touch and their styles are equal.
    const QList<Case> cases = {
        {"equal neighbours join", textComponent(u"ab"_qs, TextRuns{{0, 1, boldStyle()}, {1, 1, boldStyle()}}),
         TextRuns{{0, 2, boldStyle()}}},
        {"the later run wins",
         textComponent(u"abcd"_qs, TextRuns{{0, 4, italicStyle()}, {2, 2, boldStyle()}}),
         TextRuns{{0, 2, italicStyle()}, {2, 2, boldStyle()}}},
        {"an empty style gives no run", textComponent(u"abcd"_qs, TextRuns{{1, 2, empty}}), std::nullopt},
        {"an unwritable style gives no run", textComponent(u"abcd"_qs, TextRuns{{1, 2, notFinite}}),
         std::nullopt},
        {"an unstyled gap keeps runs apart",
         textComponent(u"abc"_qs, TextRuns{{0, 1, boldStyle()}, {2, 1, boldStyle()}}),
         TextRuns{{0, 1, boldStyle()}, {2, 1, boldStyle()}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BridgedDocument(c.stored).read(c.stored).textRuns, c.expected);
        EXPECT_EQ(canonicalRuns(c.stored), c.expected);
    }
    // Picks cases by index: 2 is the empty style and 3 the unwritable one, so a new case belongs
    // after them. Both read back as no run, but the formats differ: the empty style is recorded as
    // "{}", the unwritable one leaves no property.
    const BridgedDocument emptyStyled(cases[2].stored);
    EXPECT_EQ(emptyStyled.formatAfter(1).property(styleProperty).toByteArray(), QByteArray("{}"));
    EXPECT_FALSE(BridgedDocument(cases[3].stored).formatAfter(1).hasProperty(styleProperty));
}

TEST(StyledTextBridge, FormatsShowTheRunsStyles)
{
    TextStyle linked;
    linked.link = u"https://example.com"_qs;
    TextStyle linkedNotUnderlined = linked;
    linkedNotUnderlined.underline = false;
    TextStyle darkBlue;
    darkBlue.color = u"#12"_qs;
    TextStyle unreadableColour;
    unreadableColour.color = u"#GG0000"_qs;
    TextStyle large;
    large.fontSize = 40;
    struct Case
    {
        const char* name;
        TextStyle style;
        ComponentKind kind;
        bool bold;
        bool underline;
        QRgb colour;
        double pixels;
    };
    // A run's own setting wins over what its component or link brings: bold set to false undoes
    // the heading's bold, and underline set to false undoes the link's underline. A colour with
    // too few digits counts as a small number, so "#12" becomes 0x000012.
    const QList<Case> cases = {
        {"plain text", TextStyle(), ComponentKind::Text, false, false, 0x243042, 20},
        {"a heading is bold", TextStyle(), ComponentKind::Heading, true, false, 0x243042, 20},
        {"a heading run set not bold",
         [] {
             TextStyle s;
             s.bold = false;
             return s;
         }(),
         ComponentKind::Heading, false, false, 0x243042, 20},
        {"a link is underlined", linked, ComponentKind::Text, false, true, 0x243042, 20},
        {"underline off wins over the link", linkedNotUnderlined, ComponentKind::Text, false, false, 0x243042,
         20},
        {"short colour", darkBlue, ComponentKind::Text, false, false, 0x000012, 20},
        {"unreadable colour is white", unreadableColour, ComponentKind::Text, false, false, 0xFFFFFF, 20},
        {"run size", large, ComponentKind::Text, false, false, 0x243042, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The run covers only the middle character, the one formatAfter(1) looks at.
        const Component stored = textComponent(u"abc"_qs, TextRuns{{1, 1, c.style}}, c.kind);
        const QTextCharFormat format = BridgedDocument(stored).formatAfter(1);
        EXPECT_EQ(format.font().bold(), c.bold);
        EXPECT_EQ(format.font().underline(), c.underline);
        // The mask drops the alpha byte, which rgb() sets to 0xFF and the expected colours leave
        // out.
        EXPECT_EQ(format.foreground().color().rgb() & 0xFFFFFF, c.colour);
        // Sizes are stored in pixels and set in points, at 0.75 points to a pixel: 40 pixels
        // become 30 points.
        EXPECT_DOUBLE_EQ(format.font().pointSizeF(), c.pixels * 0.75);
    }
}

TEST(StyledTextBridge, BlocksTakeAlignmentAndTheBaseLineHeight)
{
    // "justify" stands for a value without an alignment of its own here; it has to fall back to
    // left.
    for (const auto& [alignment, expected] :
         QList<std::pair<QString, Qt::Alignment>>{{u"left"_qs, Qt::AlignLeft},
                                                  {u"center"_qs, Qt::AlignHCenter},
                                                  {u"right"_qs, Qt::AlignRight},
                                                  {u"justify"_qs, Qt::AlignLeft}}) {
        SCOPED_TRACE(alignment.toStdString());
        // The run makes the second paragraph's only character 40 pixels high. The minimum line
        // height still has to be 32 in both blocks, as it comes from the component's size and not
        // from the run's.
        Component stored = textComponent(u"a\r\nb"_qs, TextRuns{{3, 1, [] {
                                                                     TextStyle s;
                                                                     s.fontSize = 40;
                                                                     return s;
                                                                 }()}});
        stored.alignment = alignment;
        const BridgedDocument bridged(stored);
        for (QTextBlock block = bridged.document.begin(); block.isValid(); block = block.next()) {
            EXPECT_EQ(block.blockFormat().alignment(), expected);
            EXPECT_EQ(block.blockFormat().lineHeightType(), QTextBlockFormat::MinimumHeight);
            EXPECT_DOUBLE_EQ(block.blockFormat().lineHeight(), 32.0);
        }
    }
}

TEST(StyledTextBridge, StoredBreaksShowTheirRunsAndSelectionsMapToContent)
{
    const Component stored = textComponent(u"a\r\nbold"_qs, TextRuns{{3, 4, boldStyle()}});
    const BridgedDocument bridged(stored);
    ASSERT_EQ(bridged.document.toRawText(), QStringLiteral(u"a\u2029bold"));
    EXPECT_FALSE(bridged.formatAfter(0).font().bold());
    // In the document "bold" stands at positions 2 to 5, one less than in the content, because the
    // CR LF before it takes a single position.
    for (int position = 2; position < 6; ++position)
        EXPECT_TRUE(bridged.formatAfter(position).font().bold()) << position;
    // Selecting "bold" in the document reports the stored range.
    EXPECT_EQ(contentOffset(bridged.document, 2), 3);
    // The end maps to offset 7 and the start to 3, so the selection is 4 units long.
    EXPECT_EQ(contentOffset(bridged.document, 6) - contentOffset(bridged.document, 2), 4);
}

TEST(StyledTextBridge, PositionsAndOffsetsMapBothWays)
{
    // Stored: a CR LF b CR c U+2029 d CR LF (10 units); the document: 8 and its end.
    const Component stored = textComponent(QStringLiteral(u"a\r\nb\rc\u2029d\r\n"));
    const BridgedDocument bridged(stored);
    // The one added is the closing paragraph separator that Qt counts even in an empty document.
    ASSERT_EQ(bridged.document.characterCount(), 8 + 1);
    struct Case
    {
        int position;
        qint64 offset;
    };
    // Each CR LF passed puts the offset one further ahead of the position: position 2 is offset 3
    // after the first, and position 8 is offset 10 after the second. The single-unit breaks leave
    // the distance as it is.
    for (const Case& c : {Case{0, 0}, Case{1, 1}, Case{2, 3}, Case{3, 4}, Case{4, 5}, Case{5, 6}, Case{6, 7},
                          Case{7, 8}, Case{8, 10}}) {
        EXPECT_EQ(contentOffset(bridged.document, c.position), c.offset) << c.position;
        EXPECT_EQ(documentPosition(bridged.document, c.offset), c.position) << c.offset;
    }
    // Between CR and LF lies no document position: the break's start stands for it.
    EXPECT_EQ(documentPosition(bridged.document, 2), 1);
    // Offset 9 lies inside the last CR LF, which starts at offset 8, position 7. The two checks
    // after it show that offsets past either end are held to the document's bounds.
    EXPECT_EQ(documentPosition(bridged.document, 9), 7);
    EXPECT_EQ(documentPosition(bridged.document, 99), 8);
    EXPECT_EQ(documentPosition(bridged.document, -3), 0);
}

TEST(StyledTextBridge, EditsKeepStoredBreaksAndRuns)
{
    struct Case
    {
        const char* name;
        Component stored;
        std::function<void(QTextCursor&)> edit;
        QString content;
        std::optional<TextRuns> runs;
    };
    // These edits run without followEdits. A break typed with Return is stored as a line feed and
    // takes the style around it: "abcd" in bold, split after b with x typed, reads back as one run
    // of 6 units. Breaks that the edit leaves in place keep their stored form, so a CR further on
    // stays a CR.
    const QList<Case> cases = {
        {"Return inside a run, then typing, keeps the run",
         textComponent(u"abcd"_qs, TextRuns{{0, 4, boldStyle()}}),
         [](QTextCursor& cursor) {
             cursor.setPosition(2);
             cursor.insertBlock();
             cursor.insertText(u"x"_qs);
         },
         u"ab\nxcd"_qs, TextRuns{{0, 6, boldStyle()}}},
        {"Return after a stored CR LF leaves it in front of its text",
         textComponent(u"a\r\nbcde"_qs, TextRuns{{3, 4, boldStyle()}}),
         [](QTextCursor& cursor) {
             cursor.setPosition(4);
             cursor.insertBlock();
         },
         u"a\r\nbc\nde"_qs, TextRuns{{3, 5, boldStyle()}}},
        {"joining drops the break's record", textComponent(u"a\r\nb\rc"_qs),
         [](QTextCursor& cursor) {
             cursor.setPosition(2);
             cursor.deletePreviousChar();
         },
         u"ab\rc"_qs, std::nullopt},
        {"typing after a stored U+FDD0 changes only what was typed",
         textComponent(QStringLiteral(u"a\uFDD0bc"), TextRuns{{2, 2, italicStyle()}}),
         [](QTextCursor& cursor) {
             cursor.setPosition(3);
             cursor.insertText(u"X"_qs);
         },
         QStringLiteral(u"a\uFDD0bXc"), TextRuns{{2, 3, italicStyle()}}},
        {"typing at the start takes the first character's style",
         textComponent(u"ab"_qs, TextRuns{{0, 1, boldStyle()}}),
         [](QTextCursor& cursor) {
             cursor.setPosition(0);
             cursor.insertText(u"X"_qs);
         },
         u"Xab"_qs, TextRuns{{0, 2, boldStyle()}}},
        {"a piece that differs only in its look stays in its run",
         textComponent(u"ab\ncd"_qs, TextRuns{{0, 5, boldStyle()}}),
         [](QTextCursor& cursor) {
             cursor.setPosition(1);
             cursor.setPosition(4, QTextCursor::KeepAnchor);
             // Overline belongs to the look and not to a stored style. It splits the text into
             // pieces with different formats, which still have to be read as one run because their
             // style property is the same.
             QTextCharFormat overlined;
             overlined.setFontOverline(true);
             cursor.mergeCharFormat(overlined);
         },
         u"ab\ncd"_qs, TextRuns{{0, 5, boldStyle()}}},
        {"a piece without a style splits the run, and the same style after it starts another",
         textComponent(u"ab\ncd"_qs, TextRuns{{0, 5, boldStyle()}}),
         [](QTextCursor& cursor) {
             cursor.setPosition(1);
             cursor.setPosition(4, QTextCursor::KeepAnchor);
             // The property is cleared on a copy and set with setCharFormat, because merging a
             // format can add or change properties but not take one away. Positions 1 to 4 hold b,
             // the break and c, so only a and d stay bold.
             QTextCharFormat unstyled = cursor.charFormat();
             unstyled.clearProperty(styleProperty);
             cursor.setCharFormat(unstyled);
         },
         u"ab\ncd"_qs, TextRuns{{0, 1, boldStyle()}, {4, 1, boldStyle()}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BridgedDocument bridged(c.stored);
        QTextCursor cursor(&bridged.document);
        c.edit(cursor);
        const Component back = bridged.read(c.stored);
        EXPECT_EQ(back.content, c.content);
        EXPECT_EQ(back.textRuns, c.runs);
    }
}

// A document as the canvas edits it: following its edits.
struct FollowedDocument : BridgedDocument
{
    // The base constructor has filled the document by the time following starts, so the fill
    // itself isn't followed as an edit.
    explicit FollowedDocument(const Component& component) : BridgedDocument(component)
    {
        followEdits(document);
    }
};

// The stored text with the document positions `from` to `to` taken out, on the
// plain string: each break is as many units as it was stored with.
QString removedOnPlainText(const QString& stored, const QTextDocument& document, int from, int to)
{
    const qint64 start = contentOffset(document, from);
    return QString(stored).remove(start, contentOffset(document, to) - start);
}

TEST(StyledTextBridge, RemovalsKeepTheBreaksOutsideThemAsAPlainStringDoes)
{
    struct Case
    {
        const char* name;
        QString stored;
        std::function<void(QTextCursor&)> edit;
        QString content;
    };
    // `from` may be greater than `to`; the selection then runs backwards, and the result has to be
    // the same.
    const auto select = [](QTextCursor& cursor, int from, int to) {
        cursor.setPosition(from);
        cursor.setPosition(to, QTextCursor::KeepAnchor);
    };
    // In the first case positions 6 to 13 hold "Beta", its line feed and "Ga". The CR LF in front
    // of the selection isn't part of it, so it has to stay a CR LF although the paragraph behind
    // it is now joined with the next one.
    const QList<Case> cases = {
        {"a selection from a paragraph's start into the next, deleted", u"Alpha\r\nBeta\nGamma"_qs,
         [&](QTextCursor& cursor) {
             select(cursor, 6, 13);
             cursor.removeSelectedText();
         },
         u"Alpha\r\nmma"_qs},
        {"the same after a line feed, before a CR LF", u"Alpha\nBeta\r\nGamma"_qs,
         [&](QTextCursor& cursor) {
             select(cursor, 6, 13);
             cursor.removeSelectedText();
         },
         u"Alpha\nmma"_qs},
        {"the same after a paragraph separator", QStringLiteral(u"Alpha\u2029Beta\nGamma"),
         [&](QTextCursor& cursor) {
             select(cursor, 13, 6);
             cursor.removeSelectedText();
         },
         QStringLiteral(u"Alpha\u2029mma")},
        {"whole paragraphs up to the next one's start", QStringLiteral(u"A\rB\r\nC\u2029D"),
         [&](QTextCursor& cursor) {
             select(cursor, 2, 6);
             cursor.removeSelectedText();
         },
         u"A\rD"_qs},
        {"Backspace after an empty paragraph", u"A\r\n\nB"_qs,
         [](QTextCursor& cursor) {
             cursor.setPosition(3);
             cursor.deletePreviousChar();
         },
         u"A\r\nB"_qs},
        {"Delete in an empty paragraph", u"A\r\n\nB"_qs,
         [](QTextCursor& cursor) {
             cursor.setPosition(2);
             cursor.deleteChar();
         },
         u"A\r\nB"_qs},
        {"typing over a selection from a paragraph's start", u"A\r\nB\nC"_qs,
         [&](QTextCursor& cursor) {
             select(cursor, 2, 4);
             cursor.insertText(u"x"_qs);
         },
         u"A\r\nxC"_qs},
        {"Return over a selection from a paragraph's start", u"A\r\nB\u2029C"_qs,
         [&](QTextCursor& cursor) {
             select(cursor, 2, 4);
             cursor.insertBlock();
         },
         u"A\r\n\nC"_qs},
        {"pasting breaks over a selection from a paragraph's start", u"A\r\nB\nC"_qs,
         [&](QTextCursor& cursor) {
             select(cursor, 2, 4);
             // The bridge's own function, not the cursor's: pasted breaks keep their kind, so the
             // CR and the CR LF are both expected in the content.
             insertPlainText(cursor, u"x\ry\r\n"_qs);
         },
         u"A\r\nx\ry\r\nC"_qs},
        {"the first paragraph removed, then Return at the start", u"Alpha\r\nBeta\nGamma"_qs,
         [&](QTextCursor& cursor) {
             // Takes "Alpha" together with its CR LF. The Return after it has to give a new line
             // feed and not bring the removed break back.
             select(cursor, 0, 6);
             cursor.removeSelectedText();
             cursor.insertBlock();
         },
         u"\nBeta\nGamma"_qs},
        {"edits one after another, each from a paragraph's start", QStringLiteral(u"A\r\nB\u2029C\rD\nE"),
         [&](QTextCursor& cursor) {
             // "B" goes, then its empty paragraph's break after it, then "C" and its break.
             select(cursor, 2, 3);
             cursor.removeSelectedText();
             cursor.deleteChar();
             // Left is A CR LF C CR D LF E, so this takes C and the CR.
             select(cursor, 2, 4);
             cursor.removeSelectedText();
             // Left is A CR LF D LF E; typing over A and its break gives "xyD" as the first
             // paragraph.
             select(cursor, 0, 2);
             cursor.insertText(u"xy"_qs);
             cursor.insertBlock();
             // Left is xy LF D LF E. The first deletion takes E, the second the line feed before
             // it.
             cursor.movePosition(QTextCursor::End);
             cursor.deletePreviousChar();
             cursor.deletePreviousChar();
         },
         QStringLiteral(u"xy\nD")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FollowedDocument followed(textComponent(c.stored));
        QTextCursor cursor(&followed.document);
        c.edit(cursor);
        // The component passed in still holds the text from before the edit, so the expected
        // content can only come from the document.
        EXPECT_EQ(followed.read(textComponent(c.stored)).content, c.content);
    }
}

// Every range of a text with every kind of break taken out, then every range of
// what is left: the text is the plain string's after each. The lone CR comes last,
// where no removal can put a line feed after it (the two would read as one break).
TEST(StyledTextBridge, EveryTwoRemovalsInARowActAsOnThePlainString)
{
    const QString stored = QStringLiteral(u"a\r\nb\u2029\nc\uFDD0\r\nd\r");
    FollowedDocument followed(textComponent(stored));
    QTextDocument& document = followed.document;
    // The 12 stored units take 10 positions, as each CR LF is one, which makes 55 ranges for the
    // first removal.
    const int length = document.characterCount() - 1;
    const auto remove = [&](int from, int to) {
        QTextCursor cursor(&document);
        cursor.setPosition(from);
        cursor.setPosition(to, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    };
    for (int from = 0; from < length; ++from) {
        for (int to = from + 1; to <= length; ++to) {
            // The one followed document is filled anew for each range, so this also checks that
            // following goes on correctly after a refill.
            fill(document, textComponent(stored), bridgeLook);
            const QString once = removedOnPlainText(stored, document, from, to);
            remove(from, to);
            ASSERT_EQ(followed.read(textComponent(stored)).content, once) << from << " to " << to;
            // Counted again after the removal. When the first range took the whole text this is 0,
            // and the inner loops don't run.
            const int left = document.characterCount() - 1;
            for (int second = 0; second < left; ++second) {
                for (int secondEnd = second + 1; secondEnd <= left; ++secondEnd) {
                    // Filled with `once` only to work out the expected string, since the offsets
                    // need a document that holds that text. The next fill goes back to `stored`
                    // and repeats the first removal, so that the second one meets a document left
                    // by an edit and not a freshly filled one.
                    fill(document, textComponent(once), bridgeLook);
                    const QString twice = removedOnPlainText(once, document, second, secondEnd);
                    fill(document, textComponent(stored), bridgeLook);
                    remove(from, to);
                    remove(second, secondEnd);
                    ASSERT_EQ(followed.read(textComponent(stored)).content, twice)
                        << from << " to " << to << ", then " << second << " to " << secondEnd;
                }
            }
        }
    }
}

TEST(StyledTextBridge, AnEmptyTextTypesUnstyledInTheComponentsLook)
{
    // The italic run is there to be left behind: after the refill with empty content, nothing of
    // it may reach the text typed next.
    Component heading = textComponent(u"old"_qs, TextRuns{{0, 3, italicStyle()}}, ComponentKind::Heading);
    BridgedDocument bridged(heading);
    heading.content.clear();
    heading.textRuns.reset();
    fill(bridged.document, heading, bridgeLook);
    EXPECT_TRUE(bridged.document.isEmpty());
    // No record of the old paragraph may stay on the first block.
    EXPECT_EQ(bridged.document.begin().userData(), nullptr);
    QTextCursor cursor(&bridged.document);
    cursor.insertText(u"New"_qs);
    // Bold comes from the heading itself, not from a run, which is why the typed text is expected
    // to read back without runs further down.
    EXPECT_TRUE(bridged.formatAfter(0).font().bold());
    EXPECT_FALSE(bridged.formatAfter(0).font().italic());
    EXPECT_EQ(bridged.formatAfter(0).foreground().color().rgb() & 0xFFFFFF, 0x243042u);
    const Component back = bridged.read(heading);
    EXPECT_EQ(back.content, u"New"_qs);
    EXPECT_EQ(back.textRuns, std::nullopt);
}

} // namespace
} // namespace tovalen
