/*
 * Checks the small functions that turn stored values into text for HTML and CSS: numbers, escaped
 * text, colours, font stacks and text sizes. Most tests walk a table of inputs and expected
 * results. Unusable input, such as not-a-number, a malformed colour or an unknown font family, is
 * expected to give a fixed fallback instead of an error.
 */
#include "render/HTMLRenderer.h"

#include "TestNumbers.h"

#include <gtest/gtest.h>

using namespace tovalen;
using test::infinity;
using test::notANumber;

namespace {

struct NumberCase
{
    double value;
    double min;
    double max;
    const char* expected;
};

TEST(RenderNumber, ClampsFormatsAndCutsTrailingZeros)
{
    // Input that is not finite gives the minimum, even positive infinity, while a finite value is
    // held between the bounds. At most two decimals are kept, so 33.333 gives 33.33 and 0.004
    // gives 0. Zeros are cut only after the decimal point: 12.50 becomes 12.5, but 100 stays. A
    // result of zero has no minus sign, as for -0.001.
    const NumberCase cases[] = {
        {-5, 0, 120, "0"},         {notANumber, 12, 96, "12"}, {infinity, 12, 96, "12"},
        {-infinity, 12, 96, "12"}, {1e9, 0, 600, "600"},       {33.333, 0, 100, "33.33"},
        {66.667, 0, 100, "66.67"}, {12.5, 0, 100, "12.5"},     {40, 0, 100, "40"},
        {10, 0, 100, "10"},        {100, 0, 120, "100"},       {0.01, 0, 1, "0.01"},
        {0.1, 0, 1, "0.1"},        {0.004, 0, 1, "0"},         {-0.0, -10, 10, "0"},
        {-0.001, -10, 10, "0"},    {-2.5, -10, 10, "-2.5"},
    };
    for (const NumberCase& c : cases) {
        EXPECT_EQ(HTMLRenderer::number(c.value, c.min, c.max), QString::fromLatin1(c.expected))
            << c.value << " in " << c.min << "..." << c.max;
    }
}

TEST(RenderNumber, WritesHugeValuesInFull)
{
    // No exponent notation: CSS needs plain digits even for a value this large.
    const QString written = HTMLRenderer::number(1e20, 0, 1e21);
    EXPECT_EQ(written, "100000000000000000000");
}

TEST(RenderEscape, ReplacesTheFiveCharactersInOrder)
{
    // The ampersand has to be replaced first, or the ampersands of the other replacements would be
    // escaped again. Text that already looks escaped gets no special treatment, as the second row
    // shows.
    const struct
    {
        const char* text;
        const char* expected;
    } cases[] = {
        {"&<>\"'", "&amp;&lt;&gt;&quot;&#39;"},
        {"&amp;", "&amp;amp;"},
        {"Fish & Chips", "Fish &amp; Chips"},
        {"line\nbreak\tand é", "line\nbreak\tand é"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HTMLRenderer::escape(QString::fromUtf8(c.text)), QString::fromUtf8(c.expected)) << c.text;
}

TEST(RenderEscape, LeavesOutWhatAnHTMLDocumentMayNotHold)
{
    const struct
    {
        const char* name;
        // A QString stores its length, so it can hold a NUL, where a const char* would end.
        // Characters above U+FFFF take two units in it, so U+1FFFE must go as a pair while its
        // neighbour U+1FFFD stays.
        QString text;
        QString expected;
    } cases[] = {
        {"NUL and BEL", QStringLiteral("a\u0000b\u0007c"), "abc"},
        {"every other C0 control", QStringLiteral("\u0001\u0008\u000B\u000C\u000E\u001B\u001Fx"), "x"},
        {"tab, line feed and carriage return stay", "a\tb\nc\r\nd", "a\tb\nc\r\nd"},
        {"DEL and C1 controls", QStringLiteral("a\u007Fb\u0080c\u0085d\u009F"), "abcd"},
        {"noncharacters", QStringLiteral("a\uFDD0b\uFDEFc\uFFFEd\uFFFF"), "abcd"},
        {"noncharacters above U+FFFF", QStringLiteral("a\U0001FFFEb\U0010FFFF"), "ab"},
        {"their neighbours stay", QStringLiteral("\uFDCF\uFDF0\uFFFD\U0001FFFD\U00020000"),
         QStringLiteral("\uFDCF\uFDF0\uFFFD\U0001FFFD\U00020000")},
        {"with escaping", QStringLiteral("<\u0000&\u0007>"), "&lt;&amp;&gt;"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HTMLRenderer::escape(c.text), c.expected) << c.name;
}

TEST(RenderColor, KeepsSevenCharacterHexColoursOnly)
{
    // Length alone is not enough: "AABBCCD" has seven characters but no hash, and "#AABBC " ends
    // in a space. The rows with a line feed require the whole text to match, since a pattern
    // ending in $ may accept a final line feed. Letter case is kept.
    const struct
    {
        const char* text;
        const char* expected;
    } cases[] = {
        {"#abcdef", "#abcdef"}, {"#A1B2C3", "#A1B2C3"}, {"#AABBCC\n", "#FFFFFF"}, {"\n#AABBCC", "#FFFFFF"},
        {"#abc", "#FFFFFF"},    {"blue", "#FFFFFF"},    {"", "#FFFFFF"},          {"#GGGGGG", "#FFFFFF"},
        {"AABBCCD", "#FFFFFF"}, {"#AABBC ", "#FFFFFF"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HTMLRenderer::color(QString::fromUtf8(c.text)), QString::fromUtf8(c.expected)) << c.text;
}

TEST(RenderFontStack, MapsFamiliesToStacks)
{
    EXPECT_EQ(HTMLRenderer::fontStack("serif"), "Georgia,serif");
    EXPECT_EQ(HTMLRenderer::fontStack("monospace"), "Menlo,monospace");
    EXPECT_EQ(HTMLRenderer::fontStack("system"), "-apple-system,BlinkMacSystemFont,sans-serif");
    EXPECT_EQ(HTMLRenderer::fontStack("Comic"), "-apple-system,BlinkMacSystemFont,sans-serif");
}

TEST(RenderTextSize, PixelsOrResponsiveClamp)
{
    const Website site;
    Component plain(ComponentKind::Text);
    Component responsive(ComponentKind::Heading);
    responsive.responsiveText = true;
    Component responsiveButton(ComponentKind::Button);
    responsiveButton.responsiveText = true;
    Component largeMinimum(ComponentKind::Text);
    largeMinimum.responsiveText = true;
    largeMinimum.minimumTextSize = 90;

    // Sizes are held between 12 and 96, and not-a-number gives 18. The middle value of a clamp is
    // the size as a share of a viewport width: 40 × 100 ÷ 1180 gives 3.39. A button keeps plain
    // pixels even with responsiveText set, and a minimum of 90 is lowered to the size, 40, so that
    // the lower bound does not exceed the upper one.
    const struct
    {
        // The rows refer to the components above, which therefore have to outlive the table.
        const Component& component;
        double size;
        const char* expected;
    } cases[] = {
        {plain, 200, "96px"},
        {plain, notANumber, "18px"},
        {plain, 5, "12px"},
        {plain, 17.25, "17.25px"},
        {responsive, 40, "clamp(16px,3.39vw,40px)"},
        {responsive, notANumber, "clamp(16px,1.53vw,18px)"},
        {responsiveButton, 40, "40px"},
        {largeMinimum, 40, "clamp(40px,3.39vw,40px)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HTMLRenderer::textSizeCSS(c.size, c.component, site), QString::fromLatin1(c.expected))
            << c.size;
}

TEST(RenderTextSize, ViewportShareFollowsAWideContentWidth)
{
    Website site;
    site.contentWidth = 1920; // 40 × 100 ÷ 2000
    Component heading(ComponentKind::Heading);
    heading.responsiveText = true;
    EXPECT_EQ(HTMLRenderer::textSizeCSS(40, heading, site), "clamp(16px,2vw,40px)");
}

} // namespace
