/*
 * Checks that a typed draft becomes "#" plus six upper-case hex digits or no value at all, and
 * that the colour choices list valid saved colours before the palette without repeats.
 */
#include "inspector/ColorChoices.h"

#include <gtest/gtest.h>

namespace tovalen::test {
namespace {

struct DraftCase
{
    const char* draft;
    std::optional<QString> color;
};

class ColorDraft : public testing::TestWithParam<DraftCase>
{};

TEST_P(ColorDraft, IsAcceptedOnlyAsSixHexDigits)
{
    EXPECT_EQ(ColorChoices::validatedColor(QString::fromUtf8(GetParam().draft)), GetParam().color);
}

// Spaces and a line break around a draft are dropped, but a space between the digits rejects it.
INSTANTIATE_TEST_SUITE_P(Drafts, ColorDraft,
                         testing::Values(DraftCase{"2563eb", "#2563EB"}, DraftCase{"#2563EB", "#2563EB"},
                                         DraftCase{"  #2563eb \n", "#2563EB"},
                                         DraftCase{"#FFF", std::nullopt}, DraftCase{"#12345G", std::nullopt},
                                         DraftCase{"##2563EB", std::nullopt},
                                         DraftCase{"#2563EB0", std::nullopt}, DraftCase{"", std::nullopt},
                                         DraftCase{"#25 63EB", std::nullopt}));

TEST(AvailableColors, SavedFirstInUpperCaseThenThePaletteEachOnceAndOnlyValidOnes)
{
    // "#abcdef" and "#ABCDEF" become one entry, "blue" and "#12345" drop out, and the saved
    // "#2563eb" keeps its saved place, so #2563EB comes before the palette's white.
    const QStringList saved = {"#abcdef", "#ABCDEF", "blue", "#2563eb", "#12345"};
    const QStringList palette = {"#FFFFFF", "#2563EB", "#000000"};
    EXPECT_EQ(ColorChoices::availableColors(saved, palette),
              QStringList({"#ABCDEF", "#2563EB", "#FFFFFF", "#000000"}));
}

TEST(AvailableColors, TheBuiltInPaletteHasTwelveDistinctColours)
{
    EXPECT_EQ(ColorChoices::availableColors({}, ColorChoices::builtInPalette()).size(), 12);
}

} // namespace
} // namespace tovalen::test
