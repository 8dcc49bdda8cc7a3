// This suite also runs with LC_ALL=de_DE.UTF-8 (see tests/CMakeLists.txt): numbers
// written into pages and stylesheets keep a decimal point whatever the locale.
#include "render/HTMLRenderer.h"

#include <QLocale>
#include <gtest/gtest.h>

#include <clocale>

using namespace tovalen;

TEST(LocaleIndependentRender, NumbersKeepADecimalPoint)
{
    EXPECT_EQ(HTMLRenderer::number(33.333, 0, 100), "33.33");
    EXPECT_EQ(HTMLRenderer::number(12.5, 0, 100), "12.5");
    EXPECT_EQ(HTMLRenderer::number(-0.0, -1, 1), "0");
    EXPECT_EQ(HTMLRenderer::number(123456.5, 0, 1e6), "123456.5");
    Component heading(ComponentKind::Heading);
    heading.responsiveText = true;
    EXPECT_EQ(HTMLRenderer::textSizeCSS(40, heading, Website()), "clamp(16px,3.39vw,40px)");
}

TEST(LocaleIndependentRender, SectionTracksKeepADecimalPoint)
{
    Section section;
    section.columns = 2;
    section.firstColumnPercent = 33.333;
    Page page(QStringLiteral("Home"));
    page.sections = {section};
    Website site;
    site.pages = {page};
    const QString html = HTMLRenderer::html(site, page, false);
    EXPECT_TRUE(html.contains(u"--column-tracks:minmax(0,33.33fr) minmax(0,66.67fr);")) << html.toStdString();
}

TEST(LocaleIndependentRender, CommaLocaleIsReallyActiveWhenRequested)
{
    // Guards the tests above against a missing locale, which would make them pass trivially.
    if (!qgetenv("LC_ALL").startsWith("de_DE"))
        GTEST_SKIP() << "runs only under LC_ALL=de_DE.UTF-8";
    EXPECT_EQ(QLocale::system().decimalPoint(), ",");
    const std::lconv* conventions = std::localeconv();
    ASSERT_NE(conventions, nullptr);
    EXPECT_STREQ(conventions->decimal_point, ",");
}
