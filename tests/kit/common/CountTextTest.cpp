/*
 * Checks that countText writes the number before the noun and picks the singular for 1 alone among
 * the counts tried.
 */
#include "common/CountText.h"

#include <gtest/gtest.h>

namespace tovalen {
namespace {

TEST(CountText, OneIsSingularEveryOtherCountPlural)
{
    const QString image = QStringLiteral("image");
    const QString images = QStringLiteral("images");
    EXPECT_EQ(countText(0, image, images), "0 images");
    EXPECT_EQ(countText(1, image, images), "1 image");
    EXPECT_EQ(countText(2, image, images), "2 images");
    // Ends in the digit 1 and still takes the plural.
    EXPECT_EQ(countText(11, image, images), "11 images");
    EXPECT_EQ(countText(1000000, image, images), "1000000 images") << "no digit grouping";
    // The sign matters: a magnitude of one is not enough for the singular.
    EXPECT_EQ(countText(-1, image, images), "-1 images");
}

} // namespace
} // namespace tovalen
