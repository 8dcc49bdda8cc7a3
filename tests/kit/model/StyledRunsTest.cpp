/*
 * Checks how a component turns its stored text runs into styled segments and how range edits
 * rewrite those runs. Reading through styledRuns splits the whole text at the run boundaries
 * without touching the stored list. In contrast, formatText and toggleTextStyle replace that list
 * with sorted, non-overlapping runs, or leave it as it was when the range is unusable. Tables of
 * named cases pin down the edges, and seeded random lists are compared unit by unit with
 * styleOfUnit, a slow but simple model of the same rule. Positions and lengths count UTF-16 units,
 * so an emoji takes two.
 */
#include "ModelPrinting.h"
#include "model/Component.h"

#include <QSet>
#include <gtest/gtest.h>

#include <limits>
#include <random>

namespace tovalen {
namespace {

// Passing false stores an explicit false, which is not the same as leaving bold unset: on a
// heading, unset bold counts as on and false as off.
TextStyle boldStyle(bool on = true)
{
    TextStyle style;
    style.bold = on;
    return style;
}

TextStyle italicStyle(bool on = true)
{
    TextStyle style;
    style.italic = on;
    return style;
}

TextStyle linkStyle(const QString& link)
{
    TextStyle style;
    style.link = link;
    return style;
}

// Leaving out the runs gives a component with no stored list at all. The tests keep that apart
// from a list that is present but empty, because the two compare as different.
Component textWith(const QString& content, std::optional<TextRuns> runs = std::nullopt,
                   ComponentKind kind = ComponentKind::Text)
{
    Component component(kind);
    component.content = content;
    component.textRuns = std::move(runs);
    return component;
}

// "a", an emoji outside the Basic Multilingual Plane (two units), "b".
const QString letterEmojiLetter = QStringLiteral("a\U0001F600b");

// A plain reference: the style of one unit is that of the last valid stored
// run that covers it. Used to check the partition and the edits unit by unit.
TextStyle styleOfUnit(const TextRuns& stored, qint64 length, qint64 unit)
{
    // Walking backwards makes the first match the last stored run, so the function can return at
    // once.
    for (qsizetype i = stored.size() - 1; i >= 0; --i) {
        const TextRun& run = stored[i];
        // The length is compared with the space left, because adding it to the location could
        // overflow. With location 2, the largest qint64 as length and a text of 5, the space left
        // is 3 and the run is invalid. The earlier tests have already confined the location to 0
        // to length, so the subtraction cannot overflow either.
        const bool valid = run.location >= 0 && run.length > 0 && run.location <= length &&
                           length - run.location >= run.length;
        // The end is exclusive, and the sum is evaluated only for a valid run, where it is at most
        // the text length.
        if (valid && run.location <= unit && unit < run.location + run.length)
            return run.style;
    }
    // A unit that no valid run covers shows the empty style. Emoji are not widened here, so this
    // model is used only on texts of single-unit characters.
    return TextStyle();
}

// Requires the segments to cover the content from its first unit to its last without gap or
// overlap. An empty content passes only with an empty list or one that fails the length check.
void expectPartitionOf(const Component& component, const TextRuns& runs)
{
    qint64 next = 0;
    for (const TextRun& run : runs) {
        EXPECT_EQ(run.location, next);
        EXPECT_GE(run.length, 1);
        next = run.location + run.length;
    }
    // Without this check a list that stops before the end of the text would pass.
    EXPECT_EQ(next, component.content.size());
}

// Checks the form that an edit leaves behind. Unlike a partition it may have gaps, since unstyled
// stretches are not stored, and neighbours with equal styles may stand side by side.
void expectCanonical(const TextRuns& stored, qint64 length)
{
    qint64 previousEnd = 0;
    for (const TextRun& run : stored) {
        EXPECT_GE(run.location, previousEnd) << "sorted and non-overlapping";
        EXPECT_GE(run.length, 1);
        EXPECT_LE(run.location + run.length, length);
        EXPECT_FALSE(run.style.isEmpty());
        previousEnd = run.location + run.length;
    }
}

// One text with its stored runs and the segments that reading must give. The stored list is
// optional so that a component without one can be told from one with an empty list.
struct PartitionCase
{
    const char* name;
    QString content;
    std::optional<TextRuns> stored;
    TextRuns expected;
};

// Each edge of a valid run cuts the text, even where a later run hides it. In the case of eight
// letters, bold 0 to 4 and italic 2 to 6 cut at 2, 4 and 6, so the italic part comes out as two
// segments. In the emoji cases the pair fills units 1 and 2, and an edge at 2 moves forward to 3,
// whether it is a start or an end.
TEST(StyledRunsTest, PartitionsTheWholeText)
{
    const QString eight = QStringLiteral("abcdefgh");
    const std::vector<PartitionCase> cases = {
        {"empty text", QString(), TextRuns{{0, 3, boldStyle()}}, {}},
        {"no runs", QStringLiteral("Hello"), std::nullopt, {{0, 5, TextStyle()}}},
        {"later run wins, equal styles stay apart",
         eight,
         TextRuns{{0, 4, boldStyle()}, {2, 4, italicStyle()}},
         {{0, 2, boldStyle()}, {2, 2, italicStyle()}, {4, 2, italicStyle()}, {6, 2, TextStyle()}}},
        {"unordered runs, the earlier shows around the later",
         QStringLiteral("Hello"),
         TextRuns{{1, 2, italicStyle()}, {0, 5, boldStyle()}},
         {{0, 1, boldStyle()}, {1, 2, boldStyle()}, {3, 2, boldStyle()}}},
        {"invalid runs are ignored",
         QStringLiteral("Hello"),
         TextRuns{{-1, 2, boldStyle()}, {0, 0, boldStyle()}, {3, 5, boldStyle()}, {6, 1, boldStyle()}},
         {{0, 5, TextStyle()}}},
        {"numbers at the limits are invalid, not overflowing",
         QStringLiteral("Hello"),
         TextRuns{{2, std::numeric_limits<qint64>::max(), boldStyle()},
                  {std::numeric_limits<qint64>::min(), 3, boldStyle()}},
         {{0, 5, TextStyle()}}},
        {"a run ending inside an emoji extends over it",
         letterEmojiLetter,
         TextRuns{{0, 2, boldStyle()}},
         {{0, 3, boldStyle()}, {3, 1, TextStyle()}}},
        {"a run starting inside an emoji starts after it",
         letterEmojiLetter,
         TextRuns{{2, 2, italicStyle()}},
         {{0, 3, TextStyle()}, {3, 1, italicStyle()}}},
        {"the emoji as a whole",
         letterEmojiLetter,
         TextRuns{{1, 2, boldStyle()}},
         {{0, 1, TextStyle()}, {1, 2, boldStyle()}, {3, 1, TextStyle()}}},
    };
    for (const PartitionCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Component component = textWith(c.content, c.stored);
        EXPECT_EQ(component.styledRuns(), c.expected);
        EXPECT_EQ(component.textRuns, c.stored) << "reading changes nothing";
    }
}

// Tries each of the 45 non-empty ranges of a nine-unit text. The two neighbouring emoji fill units
// 4 to 7, so a cut at 6 is fine while cuts at 5 and 7 would leave half a surrogate pair, which
// isValidUtf16 rejects.
TEST(StyledRunsTest, NoSegmentHoldsHalfACharacter)
{
    const QString text = QStringLiteral("a\U0001F600b\U0001F680\U0001F680c");
    for (qint64 location = 0; location < text.size(); ++location) {
        for (qint64 length = 1; location + length <= text.size(); ++length) {
            const Component component = textWith(text, TextRuns{{location, length, boldStyle()}});
            const TextRuns runs = component.styledRuns();
            expectPartitionOf(component, runs);
            for (const TextRun& run : runs)
                EXPECT_TRUE(text.mid(run.location, run.length).isValidUtf16())
                    << "stored run " << location << "+" << length << ", segment at " << run.location;
        }
    }
}

// Many overlapping stored runs, compared unit by unit with the plain rule that the
// last covering run wins; also checks that every stored boundary stays a boundary.
TEST(StyledRunsTest, AgreesWithTheLastCoveringRunOnRandomLists)
{
    // The fixed seed gives the same lists on each run, so a round number from a failure message
    // can be reproduced.
    std::mt19937 random(7);
    const QString text(40, u'x');
    // An explicit false is among the styles because it must win over an earlier true like any
    // other value.
    const std::vector<TextStyle> styles = {boldStyle(), italicStyle(), boldStyle(false), linkStyle("a")};
    for (int round = 0; round < 200; ++round) {
        TextRuns stored;
        const int count = int(random() % 8);
        // Locations run from -3 to 42 and lengths from -2 to 17 over 40 units, so invalid runs are
        // mixed with valid ones. The braces evaluate the draws from left to right, which keeps the
        // sequence fixed.
        for (int i = 0; i < count; ++i)
            stored.append(
                {qint64(random() % 46) - 3, qint64(random() % 20) - 2, styles[random() % styles.size()]});
        const Component component = textWith(text, stored);
        const TextRuns runs = component.styledRuns();
        expectPartitionOf(component, runs);
        QSet<qint64> starts;
        for (const TextRun& run : runs) {
            starts.insert(run.location);
            for (qint64 unit = run.location; unit < run.location + run.length; ++unit)
                ASSERT_EQ(run.style, styleOfUnit(stored, text.size(), unit))
                    << "round " << round << " unit " << unit;
        }
        // The end of a valid run must begin a segment even when later runs cover it. A run ending
        // exactly at 40 is left out, since no segment starts at the end of the text.
        for (const TextRun& run : stored) {
            if (run.location >= 0 && run.length > 0 && run.location + run.length < text.size()) {
                EXPECT_TRUE(starts.contains(run.location + run.length)) << "round " << round;
            }
        }
    }
}

// An expected value of nullopt means that still no list is stored, which an empty list would not
// satisfy.
struct FormatCase
{
    const char* name;
    QString content;
    std::optional<TextRuns> stored;
    TextRange range;
    std::optional<TextRuns> expected;
};

// In the overlap case the stored edges 0, 2, 4 and 6 meet the range edges 1 and 3, which gives
// five stored runs, while the unstyled units 6 and 7 are not stored. An edge inside an emoji
// widens the range to the whole of it, so {2, 1} becomes {1, 2}, where reading would move that
// start forward instead.
TEST(StyledRunsTest, FormatTextStoresCanonicalRuns)
{
    const auto setBold = [](TextStyle& style) { style.bold = true; };
    const QString six = QStringLiteral("abcdef");
    // Deliberately out of order: a refused edit must hand back this very list, not a sorted
    // version of it.
    const TextRuns someRuns = {{4, 2, italicStyle()}, {0, 1, boldStyle()}};
    const std::vector<FormatCase> cases = {
        {"first range", QStringLiteral("Hello"), std::nullopt, {0, 2}, TextRuns{{0, 2, boldStyle()}}},
        {"second half stays a separate run",
         QStringLiteral("Hello"),
         TextRuns{{0, 2, boldStyle()}},
         {2, 2},
         TextRuns{{0, 2, boldStyle()}, {2, 2, boldStyle()}}},
        {"overlapping stored runs are cut apart",
         QStringLiteral("abcdefgh"),
         TextRuns{{0, 4, italicStyle()}, {2, 4, italicStyle()}},
         {1, 2},
         TextRuns{{0, 1, italicStyle()},
                  {1, 1,
                   [] {
                       TextStyle s = italicStyle();
                       s.bold = true;
                       return s;
                   }()},
                  {2, 1,
                   [] {
                       TextStyle s = italicStyle();
                       s.bold = true;
                       return s;
                   }()},
                  {3, 1, italicStyle()},
                  {4, 2, italicStyle()}}},
        {"invalid stored runs go",
         QStringLiteral("Hello"),
         TextRuns{{-1, 2, italicStyle()}, {0, 0, italicStyle()}, {3, 5, italicStyle()}},
         {4, 1},
         TextRuns{{4, 1, boldStyle()}}},
        {"the emoji as a whole", letterEmojiLetter, std::nullopt, {1, 2}, TextRuns{{1, 2, boldStyle()}}},
        {"an edge inside the emoji widens to it",
         letterEmojiLetter,
         std::nullopt,
         {2, 1},
         TextRuns{{1, 2, boldStyle()}}},
        {"reaching past the end", six, std::nullopt, {3, 5}, std::nullopt},
        {"reaching past the end keeps runs", six, someRuns, {3, 5}, someRuns},
        {"empty range", six, someRuns, {2, 0}, someRuns},
        {"negative location", six, std::nullopt, {-1, 2}, std::nullopt},
        {"starting at the end", six, std::nullopt, {6, 1}, std::nullopt},
        {"sum beyond the integers", six, std::nullopt, {2, std::numeric_limits<qint64>::max()}, std::nullopt},
        {"empty text", QString(), std::nullopt, {0, 1}, std::nullopt},
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.name);
        Component component = textWith(c.content, c.stored);
        component.formatText(c.range, setBold);
        EXPECT_EQ(component.textRuns, c.expected);
    }
}

// The cleared run loses its last attribute and is dropped, and the run at 9 goes because it lies
// outside the five units. What remains is a present, empty list, not nullopt.
TEST(StyledRunsTest, FormatTextClearingEveryStyleStoresAnEmptyList)
{
    Component component =
        textWith(QStringLiteral("Hello"), TextRuns{{0, 5, boldStyle()}, {9, 1, boldStyle()}});
    component.formatText({0, 5}, [](TextStyle& style) { style.bold.reset(); });
    EXPECT_EQ(component.textRuns, TextRuns());
}

// Random stored lists and ranges: the stored list ends canonical, every unit inside
// the range shows the changed style and every unit outside it shows what it did.
TEST(StyledRunsTest, FormatTextChangesOnlyTheRangeOnRandomLists)
{
    std::mt19937 random(11);
    const QString text(30, u'y');
    // The empty style can hide an earlier run, yet expectCanonical demands that it is not stored
    // after an edit.
    const std::vector<TextStyle> styles = {boldStyle(), italicStyle(), linkStyle("x"), TextStyle()};
    // The change depends on the present value, so applying it twice to a segment, or to a segment
    // joined from different styles, would show up. Switching off leaves an explicit false.
    const auto underline = [](TextStyle& style) { style.underline = !style.underline.value_or(false); };
    for (int round = 0; round < 200; ++round) {
        TextRuns stored;
        for (int i = int(random() % 6); i > 0; --i)
            stored.append(
                {qint64(random() % 34) - 2, qint64(random() % 14) - 1, styles[random() % styles.size()]});
        const TextRange range{qint64(random() % 30), qint64(random() % 10) + 1};
        Component component = textWith(text, stored);
        component.formatText(range, underline);
        // Ranges start within the text but can reach past it, for example 25 plus 10 against 30
        // units. Such an edit is refused as a whole, not shortened, and even invalid stored runs
        // stay.
        if (range.location + range.length > text.size()) {
            EXPECT_EQ(component.textRuns, stored);
            continue;
        }
        ASSERT_TRUE(component.textRuns.has_value());
        expectCanonical(*component.textRuns, text.size());
        for (qint64 unit = 0; unit < text.size(); ++unit) {
            // The expected look comes from the list before the edit, and the same model then reads
            // the list after it, so only the look is compared and not the way it is cut into runs.
            TextStyle expected = styleOfUnit(stored, text.size(), unit);
            if (unit >= range.location && unit < range.location + range.length)
                underline(expected);
            ASSERT_EQ(styleOfUnit(*component.textRuns, text.size(), unit), expected)
                << "round " << round << " unit " << unit;
        }
    }
}

// The attribute is a pointer to a member, so one table can switch bold, italic and underline.
struct ToggleCase
{
    const char* name;
    ComponentKind kind;
    std::optional<TextRuns> stored;
    std::optional<bool> TextStyle::*attribute;
    TextRange range;
    std::optional<TextRuns> expected;
};

// The attribute is switched off only if each segment within the range shows it, otherwise it is
// switched on throughout. What shows includes defaults: unset bold is on for a heading, and unset
// underline is on for a link. On a heading with an explicit false at 0 to 2, the range {0, 4} is
// mixed, so both parts become true. Switching off writes false, since merely clearing the value
// would bring the default back.
TEST(StyledRunsTest, ToggleTextStyleSwitchesByWhatTheRunsShow)
{
    const auto heading = ComponentKind::Heading;
    const auto text = ComponentKind::Text;
    TextStyle pageLink;
    pageLink.targetPageID = QUuid::createUuid();
    // Takes the style by value, so the caller's style stays unchanged and only the returned copy
    // carries the new attribute.
    const auto with = [](TextStyle style, std::optional<bool> TextStyle::*attribute, bool value) {
        style.*attribute = value;
        return style;
    };
    const TextRuns halfItalic = {{0, 2, italicStyle()}};
    const std::vector<ToggleCase> cases = {
        {"heading bold counts as on",
         heading,
         std::nullopt,
         &TextStyle::bold,
         {1, 3},
         TextRuns{{1, 3, boldStyle(false)}}},
        {"text bold counts as off",
         text,
         std::nullopt,
         &TextStyle::bold,
         {1, 3},
         TextRuns{{1, 3, boldStyle()}}},
        {"explicit false is off on a heading",
         heading,
         TextRuns{{0, 2, boldStyle(false)}},
         &TextStyle::bold,
         {0, 4},
         TextRuns{{0, 2, boldStyle()}, {2, 2, boldStyle()}}},
        {"a link counts as underlined",
         text,
         TextRuns{{0, 5, linkStyle("https://a.example")}},
         &TextStyle::underline,
         {0, 5},
         TextRuns{{0, 5, with(linkStyle("https://a.example"), &TextStyle::underline, false)}}},
        {"an empty link does not",
         text,
         TextRuns{{0, 5, linkStyle(QString())}},
         &TextStyle::underline,
         {0, 5},
         TextRuns{{0, 5, with(linkStyle(QString()), &TextStyle::underline, true)}}},
        {"a page link counts as underlined",
         text,
         TextRuns{{0, 5, pageLink}},
         &TextStyle::underline,
         {0, 5},
         TextRuns{{0, 5, with(pageLink, &TextStyle::underline, false)}}},
        {"a link does not count for bold",
         text,
         TextRuns{{0, 5, linkStyle("x")}},
         &TextStyle::bold,
         {0, 5},
         TextRuns{{0, 5, with(linkStyle("x"), &TextStyle::bold, true)}}},
        {"partly italic becomes italic",
         text,
         halfItalic,
         &TextStyle::italic,
         {0, 4},
         TextRuns{{0, 2, italicStyle()}, {2, 2, italicStyle()}}},
        {"all italic becomes plain",
         text,
         TextRuns{{0, 2, italicStyle()}, {2, 2, italicStyle()}},
         &TextStyle::italic,
         {0, 4},
         TextRuns{{0, 2, italicStyle(false)}, {2, 2, italicStyle(false)}}},
        {"a run only touching the edge does not count",
         text,
         TextRuns{{0, 2, italicStyle()}, {2, 3, italicStyle(false)}},
         &TextStyle::italic,
         {0, 2},
         TextRuns{{0, 2, italicStyle(false)}, {2, 3, italicStyle(false)}}},
        {"empty range", text, std::nullopt, &TextStyle::bold, {5, 0}, std::nullopt},
        {"starting at the end", text, halfItalic, &TextStyle::italic, {5, 3}, halfItalic},
        {"reaching past the end", heading, std::nullopt, &TextStyle::bold, {3, 5}, std::nullopt},
        {"far beyond the integers",
         text,
         std::nullopt,
         &TextStyle::bold,
         {std::numeric_limits<qint64>::max() - 1, std::numeric_limits<qint64>::max()},
         std::nullopt},
        {"far before the text",
         text,
         std::nullopt,
         &TextStyle::bold,
         {std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max()},
         std::nullopt},
    };
    for (const ToggleCase& c : cases) {
        SCOPED_TRACE(c.name);
        Component component = textWith(QStringLiteral("Hello"), c.stored, c.kind);
        component.toggleTextStyle(c.attribute, c.range);
        EXPECT_EQ(component.textRuns, c.expected);
    }
}

// The first call finds the heading's default bold and stores false, the second finds that false
// and stores true. The look is as before, but an explicit run now stands where nothing was stored.
TEST(StyledRunsTest, ToggleTwiceRestoresTheLook)
{
    Component component = textWith(QStringLiteral("Hello world"), std::nullopt, ComponentKind::Heading);
    component.toggleTextStyle(&TextStyle::bold, {0, 5});
    component.toggleTextStyle(&TextStyle::bold, {0, 5});
    EXPECT_EQ(component.textRuns, (TextRuns{{0, 5, boldStyle()}}));
}

// The stored run lies outside the empty text and would be dropped by an accepted edit, so its
// survival shows that both edits left early.
TEST(StyledRunsTest, EmptyTextIgnoresEveryEdit)
{
    Component component = textWith(QString(), TextRuns{{0, 2, boldStyle()}});
    component.formatText({0, 0}, [](TextStyle& style) { style.bold = true; });
    component.toggleTextStyle(&TextStyle::italic, {0, 1});
    EXPECT_TRUE(component.styledRuns().isEmpty());
    EXPECT_EQ(component.textRuns, (TextRuns{{0, 2, boldStyle()}}));
}

} // namespace
} // namespace tovalen
