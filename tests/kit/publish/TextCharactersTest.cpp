/*
 * Pins down which characters the text helpers count as control characters, as white space or as
 * neither, and what trimming takes off the ends of a text. Each sample goes through both
 * predicates, and one marked as control is expected in the wider class as well.
 */
#include "common/TextCharacters.h"

#include <gtest/gtest.h>

using namespace tovalen;

TEST(TextCharacters, ControlAndWhiteSpaceClasses)
{
    struct Case
    {
        QString text;
        bool control;
        bool whiteSpaceOrControl;
    };
    // The samples differ mainly in the character between the letters. U+00A0 and U+2028 are white
    // space only, while the invisible U+00AD and U+200B count as control characters.
    const std::vector<Case> cases = {
        {QStringLiteral("plain-text_1.html"), false, false},
        {QStringLiteral("a b"), false, true},
        {QStringLiteral("a\u00A0b"), false, true},
        {QStringLiteral("a\u2028b"), false, true},
        {QStringLiteral("a\u2029b"), false, true},
        {QStringLiteral("a\u3000b"), false, true},
        {QStringLiteral("a\tb"), true, true},
        {QStringLiteral("a\nb"), true, true},
        {QStringLiteral("a\rb"), true, true},
        {QStringLiteral("a\u0085b"), true, true},
        {QStringLiteral("a\u007Fb"), true, true},
        {QStringLiteral("a\u00ADb"), true, true},
        {QStringLiteral("a\u200Bb"), true, true},
        {QStringLiteral("a\u200Fb"), true, true},
        {QStringLiteral("a\uFEFFb"), true, true},
        {QString::fromUcs4(U"a\U000E0001b"), true, true},
        {QString::fromUcs4(U"\U0001F600"), false, false},
        {QStringLiteral("\u00FC\u4E2D"), false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(hasControlCharacter(c.text), c.control) << c.text.toStdString();
        EXPECT_EQ(hasWhiteSpaceOrControlCharacter(c.text), c.whiteSpaceOrControl) << c.text.toStdString();
    }
}

TEST(TextCharacters, TrimmingRemovesWhiteSpaceAndLineBreaksOnly)
{
    EXPECT_EQ(trimmedWhiteSpace(QStringLiteral(" \t\n\u00A0\u2028https://x/ \r\u0085\u3000")), "https://x/");
    // Trimming does not follow the control class: U+200B stays at both ends here, while U+0085 is
    // removed above.
    EXPECT_EQ(trimmedWhiteSpace(QStringLiteral("\u200Bx\u200B")), QStringLiteral("\u200Bx\u200B"));
    EXPECT_EQ(trimmedWhiteSpace(QStringLiteral("  ")), "");
    EXPECT_EQ(trimmedWhiteSpace(QStringLiteral("a b")), "a b");
}
