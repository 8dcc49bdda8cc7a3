/*
 * Checks the style sheet text in two stages. HTMLRenderer::css() must equal a rule list kept here
 * as literals, and HTMLRenderer::stylesheet() must put one line of custom properties, taken from
 * the site, in front of the rules laid out over several lines. The part after that line is
 * compared between a changed site and a default one, so a site setting that leaks into the rules
 * is found. Whitespace counts in these comparisons.
 */
#include "render/HTMLRenderer.h"

#include "Golden.h"

#include <QStringList>
#include <gtest/gtest.h>

using namespace tovalen;

namespace {

// The 27 base rules in order; a space and a line feed follow the fifth, a space the 23rd.
QString expectedBase()
{
    // Literals without a comma between them are joined into one entry, as in the long rules. A
    // lost comma would join two rules and shift the indexes used in the loop below.
    const QStringList rules = {
        ".phone-navigation{display:none;color:var(--navigation-color,#243042);padding:20px 28px}",
        ".phone-navigation summary{cursor:pointer;}",
        ".phone-navigation nav{padding:20px 0 0}",
        ".phone-navigation summary:focus-visible,nav a:focus-visible{outline:2px solid "
        "currentColor;outline-offset:4px}",
        "@media(max-width:600px){.desktop-navigation{display:none}.phone-navigation{display:block}}",
        "*{box-sizing:border-box}",
        ".site-button{display:inline-block;padding:12px "
        "24px;border-radius:8px;background:#2563eb;text-decoration:none;max-width:100%;overflow-wrap:"
        "anywhere}",
        ".site-button[aria-disabled]{opacity:.6}",
        ".text-link:focus-visible{outline:2px solid currentColor;outline-offset:2px}",
        ".image-link:focus-visible{outline:3px solid currentColor;outline-offset:3px}",
        ".site-button:focus-visible{outline:3px solid #111;outline-offset:3px}",
        "body{margin:0;min-height:100vh;display:flex;flex-direction:column;background:var(--site-background,#"
        "FFFFFF);color:#243042;font-family:-apple-system,BlinkMacSystemFont,'Segoe "
        "UI',sans-serif;line-height:1.6}",
        "header{width:100%}",
        ".site-navigation{width:100%;background:var(--navigation-background,#FFFFFF)}",
        "nav{color:var(--navigation-color,#243042);justify-content:var(--navigation-alignment,flex-start);"
        "padding:20px "
        "28px;max-width:var(--site-width,1100px);margin:auto;display:flex;gap:24px;flex-wrap:wrap}",
        "nav a{color:inherit;text-decoration:none}",
        "nav a[aria-current]{font-weight:700;text-decoration:underline}",
        "main{width:100%;flex:1 0 auto;background:var(--site-background,#FFFFFF)}",
        "body>header,body>footer{flex-shrink:0}",
        "h1,h2,h3,h4,h5,h6,p{margin:0 0 20px;overflow-wrap:anywhere}",
        "img{max-width:100%;height:auto;display:block}",
        "section{overflow-wrap:anywhere}",
        ".section-content{width:100%;max-width:var(--site-width,1100px);margin-inline:auto}",
        ".section-grid{display:grid;align-items:var(--vertical-alignment,start);grid-template-columns:var(--"
        "column-tracks);column-gap:var(--column-gap,16px);row-gap:var(--row-gap,16px)}",
        ".section-custom-spacing>div>:last-child:not(hr){margin-bottom:0!important}",
        ".section-grid>div{min-width:0}",
        "@media(max-width:600px){.section-grid{grid-template-columns:1fr}section,.shared-site-text{padding:"
        "min(24px,var(--section-padding))!important}}",
    };
    QString text;
    // The index counts from zero, so 4 is the fifth rule and 22 the 23rd. Adding or removing a
    // rule before either one means moving these numbers as well.
    for (qsizetype index = 0; index < rules.size(); ++index) {
        text += rules[index];
        if (index == 4)
            text += QStringLiteral(" \n");
        else if (index == 22)
            text += u' ';
    }
    return text;
}

TEST(RenderStylesheet, BaseStylesheetIsTheRuleListExactly)
{
    const QString css = HTMLRenderer::css();
    // The size is counted in UTF-8 bytes and written independently of the list, so a change made
    // to both the renderer and expectedBase() still shows here if it alters the length.
    EXPECT_EQ(css.toUtf8().size(), 2152);
    EXPECT_EQ(css, expectedBase());
    EXPECT_FALSE(css.endsWith(u'\n'));
}

TEST(RenderStylesheet, DefaultSiteStylesheetMatchesGolden)
{
    // A default Website supplies the property values, so a changed default alters this output just
    // as a changed rule does.
    test::expectGolden(QStringLiteral("default-site-styles.css"), HTMLRenderer::stylesheet(Website()));
}

TEST(RenderStylesheet, ReformatsEveryRuleOneDeclarationALine)
{
    const QString sheet = HTMLRenderer::stylesheet(Website());
    // The leading line feed ties the match to a selector that starts its line, so a longer
    // selector that merely ends in "nav a" would not satisfy it.
    EXPECT_TRUE(sheet.contains(u"\nnav a {\n  color:inherit;\n  text-decoration:none\n}\n"));
    // A declaration list that ends with a semicolon leaves a line of two spaces.
    EXPECT_TRUE(sheet.contains(u".phone-navigation summary {\n  cursor:pointer;\n  \n}\n"));
    // Inner rules of a media block after the first start at the left margin.
    EXPECT_TRUE(sheet.contains(u"@media(max-width:600px) {\n  .desktop-navigation {\n  display:none\n}\n"
                               u".phone-navigation {\n  display:block\n}\n\n}\n \n*"));
    // The last base rule is a media block: the inner rule closes, an empty line follows, and then
    // the block itself closes.
    EXPECT_TRUE(sheet.endsWith(u"!important\n}\n\n}\n"));
}

// Without a line feed indexOf() gives -1, so mid(0) returns the text unchanged.
QString afterFirstLine(const QString& text)
{
    return text.mid(text.indexOf(u'\n') + 1);
}

TEST(RenderStylesheet, CustomPropertiesComeFromTheSite)
{
    // Besides plain values, the rows cover the fallbacks. A width of 500 is raised to 640, 1234.9
    // loses its fraction and becomes 1234, and not-a-number gives 1100. The name "red", the
    // six-character "#11223" and an empty string each become #FFFFFF, for the navigation text
    // colour as well, and the alignment "justify" gives flex-start just as "left" does.
    const struct
    {
        double contentWidth;
        const char* background;
        const char* navigationColor;
        const char* navigationBackground;
        const char* alignment;
        const char* expected;
    } cases[] = {
        {1100, "#FFFFFF", "#243042", "#FFFFFF", "left",
         ":root{--site-width:1100px;--site-background:#FFFFFF;--navigation-background:#FFFFFF;"
         "--navigation-color:#243042;--navigation-alignment:flex-start}\n"},
        {500, "#fafafa", "#112233", "#445566", "center",
         ":root{--site-width:640px;--site-background:#fafafa;--navigation-background:#445566;"
         "--navigation-color:#112233;--navigation-alignment:center}\n"},
        {1234.9, "red", "#11223", "", "right",
         ":root{--site-width:1234px;--site-background:#FFFFFF;--navigation-background:#FFFFFF;"
         "--navigation-color:#FFFFFF;--navigation-alignment:flex-end}\n"},
        {std::numeric_limits<double>::quiet_NaN(), "#000000", "#000000", "#000000", "justify",
         ":root{--site-width:1100px;--site-background:#000000;--navigation-background:#000000;"
         "--navigation-color:#000000;--navigation-alignment:flex-start}\n"},
    };
    for (const auto& c : cases) {
        Website site;
        site.contentWidth = c.contentWidth;
        SiteDesign design;
        design.setBackground(QString::fromLatin1(c.background));
        site.setStyles(design);
        // The shared content is edited as a local copy and reaches the site only through
        // setShared().
        SharedSiteContent shared = site.shared();
        SharedTextStyle navigation;
        navigation.color = QString::fromLatin1(c.navigationColor);
        navigation.background = QString::fromLatin1(c.navigationBackground);
        navigation.alignment = QString::fromLatin1(c.alignment);
        shared.setNavigationAppearance(navigation);
        site.setShared(shared);
        const QString sheet = HTMLRenderer::stylesheet(site);
        // Only the first 200 characters are printed on failure, enough to hold the property line.
        EXPECT_TRUE(sheet.startsWith(QString::fromLatin1(c.expected))) << sheet.left(200).toStdString();
        // Only the property line depends on the site.
        EXPECT_EQ(afterFirstLine(sheet), afterFirstLine(HTMLRenderer::stylesheet(Website())));
    }
}

} // namespace
