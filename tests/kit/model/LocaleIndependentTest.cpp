// This suite also runs with LC_ALL=de_DE.UTF-8 (see tests/CMakeLists.txt): the
// application object adopts the process locale, and text the model writes for
// browsers must keep a dot as its decimal separator regardless.
#include "model/Component.h"

#include <QLocale>
#include <gtest/gtest.h>

#include <clocale>

using namespace tovalen;

TEST(LocaleIndependent, ImageFrameCSSUsesADecimalDot)
{
    Component image(ComponentKind::Image);
    image.imageFrame = "landscape";
    image.cropX = 0.125;
    image.cropY = 0.3333;
    EXPECT_EQ(image.imageFrameCSS(),
              "aspect-ratio:4 / 3;height:auto;object-fit:cover;object-position:12.50% 33.33%;");
}

TEST(LocaleIndependent, CommaLocaleIsReallyActiveWhenRequested)
{
    // Guards the test above against a missing locale, which would make it pass trivially.
    const QByteArray requested = qgetenv("LC_ALL");
    if (!requested.startsWith("de_DE"))
        GTEST_SKIP() << "runs only under LC_ALL=de_DE.UTF-8";
    EXPECT_EQ(QLocale::system().decimalPoint(), ",");
    const std::lconv* conventions = std::localeconv();
    ASSERT_NE(conventions, nullptr);
    EXPECT_STREQ(conventions->decimal_point, ",");
}
