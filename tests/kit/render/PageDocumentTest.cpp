/*
 * Renders whole pages with HTMLRenderer::html and compares the text it returns, either in full
 * with a golden file or by exact fragments, line breaks and indentation included. The last
 * argument picks the form: false links to styles.css and true puts the icon into the page as a
 * data address. Each test builds its own Website, some from RenderFixture and some from defaults,
 * so they share no state and can run in any order.
 */
#include "render/HTMLRenderer.h"

#include "Golden.h"
#include "RenderFixture.h"

#include <QBuffer>
#include <QImage>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace tovalen;
using test::RenderFixture;

namespace {

TEST(PageDocument, FixtureHomePageLinkedMatchesGolden)
{
    const Website site = RenderFixture::site();
    test::expectGolden(QStringLiteral("home-linked.html"), HTMLRenderer::html(site, site.pages[0], false));
}

// Page 2 is not the first page, so this golden covers a document whose own address is not
// index.html.
TEST(PageDocument, FixtureContactPageLinkedMatchesGolden)
{
    const Website site = RenderFixture::site();
    test::expectGolden(QStringLiteral("contact-linked.html"), HTMLRenderer::html(site, site.pages[2], false));
}

TEST(PageDocument, FixtureHomePageEmbeddedMatchesGolden)
{
    // Without the icon: its PNG comes from the image encoder, whose bytes are not ours to pin.
    Website site = RenderFixture::site();
    site.faviconAssetID.reset();
    test::expectGolden(QStringLiteral("home-embedded.html"), HTMLRenderer::html(site, site.pages[0], true));
}

TEST(PageDocument, EmbeddedIconIsA64PixelPng)
{
    const Website site = RenderFixture::site();
    const QString html = HTMLRenderer::html(site, site.pages[1], true);
    // The pattern starts and ends with the neighbouring lines, so it also fixes the place of the
    // icon link directly before the title. Its one group captures the base64 text that is decoded
    // below.
    static const QRegularExpression link(
        QStringLiteral("\n  <link rel=\"icon\" type=\"image/png\" sizes=\"64x64\" "
                       "href=\"data:image/png;base64,([A-Za-z0-9+/=]+)\">\n"
                       "  <title>"));
    const QRegularExpressionMatch match = link.match(html);
    // Stops here without a match, since captured(1) would then be empty. The message shows the
    // first 600 characters because the embedded image data makes the page long.
    ASSERT_TRUE(match.hasMatch()) << html.left(600).toStdString();
    const QImage icon = QImage::fromData(QByteArray::fromBase64(match.captured(1).toLatin1()), "PNG");
    EXPECT_EQ(icon.size(), QSize(64, 64));
    // A 6 × 3 image fills the width and leaves transparent bands above and below.
    EXPECT_EQ(qAlpha(icon.pixel(32, 2)), 0);
    // Scaled to 64 wide, the 6 × 3 image is 32 high and leaves 32 rows for the two bands, 16 each
    // when centred. Row 2 lies in the upper band, row 32 in the picture.
    EXPECT_EQ(icon.pixelColor(32, 32), QColor(37, 99, 235));
}

TEST(PageDocument, IconLinksNeedTheIconAsset)
{
    Website site = RenderFixture::site();
    // The id is set but has no asset behind it, which must give the same page as no icon at all.
    site.faviconAssetID = QStringLiteral("missing-png");
    for (const bool embedded : {false, true}) {
        const QString html = HTMLRenderer::html(site, site.pages[1], embedded);
        EXPECT_FALSE(html.contains(u"rel=\"icon\"")) << embedded;
        // A left-out icon or description keeps its line, with just the two spaces of indentation.
        // The fragment ends at the next "<" so that it fits both the linked and the embedded form.
        EXPECT_TRUE(
            html.contains(u"<meta name=\"viewport\" content=\"width=device-width,initial-scale=1\">\n  \n"
                          u"  <title>About us — Harbour Bakery</title>\n  \n  <"))
            << embedded;
    }
}

TEST(PageDocument, TitleAndDescription)
{
    // Unset and blank values are separate cases with one result: the title becomes page title,
    // dash, site title, and the description is dropped. Blankness is judged on trimmed text, but a
    // value that counts is written untrimmed, so " Shop " keeps its spaces.
    const struct
    {
        std::optional<const char*> browserTitle;
        std::optional<const char*> description;
        const char* expected;
    } cases[] = {
        {std::nullopt, std::nullopt, "<title>Menu — Café</title>\n  \n"},
        {"   \n", "\t", "<title>Menu — Café</title>\n  \n"},
        {" Shop ", " Our menu ",
         "<title> Shop </title>\n  <meta name=\"description\" content=\" Our menu \">\n"},
        {"&<>\"'", "a \"b\"",
         "<title>&amp;&lt;&gt;&quot;&#39;</title>\n  <meta name=\"description\" content=\"a "
         "&quot;b&quot;\">\n"},
    };
    for (const auto& c : cases) {
        Website site;
        site.title = QString::fromUtf8("Café");
        Page page(QStringLiteral("Menu"));
        if (c.browserTitle)
            page.browserTitle = QString::fromUtf8(*c.browserTitle);
        if (c.description)
            page.pageDescription = QString::fromUtf8(*c.description);
        site.pages = {page};
        const QString html = HTMLRenderer::html(site, page, false);
        // Adding the stylesheet link to the expected text proves that nothing else comes between
        // the description and that link.
        EXPECT_TRUE(html.contains(QString::fromUtf8(c.expected) +
                                  u"  <link rel=\"stylesheet\" href=\"styles.css\">\n"))
            << html.toStdString();
    }
}

TEST(PageDocument, NavigationVariants)
{
    Website site;
    site.pages = {Page(QStringLiteral("Home")), Page(QStringLiteral("Menu & Prices"))};
    SharedSiteContent shared;
    shared.headerEnabled = true; // with empty text: no header block
    site.setShared(shared);
    const QString plain = HTMLRenderer::html(site, site.pages[1], false);
    // The empty line after <header> is where the header text would stand. The ampersand is escaped
    // in the link text but becomes part of a hyphen in the file name menu-prices.html.
    EXPECT_TRUE(plain.contains(u"  <header>\n\n    <div class=\"site-navigation\">\n<nav aria-label=\"Main "
                               u"navigation\"><a href=\"index.html\">Home</a>\n<a href=\"menu-prices.html\" "
                               u"aria-current=\"page\">Menu &amp; Prices</a></nav>\n    </div>\n  </header>"))
        << plain.toStdString();

    // With every page hidden the nav element is still written, just without links.
    site.pages[0].showInNavigation = false;
    site.pages[1].showInNavigation = false;
    EXPECT_TRUE(HTMLRenderer::html(site, site.pages[1], false)
                    .contains(u"\n<nav aria-label=\"Main navigation\"></nav>\n"));

    site.pages[0].showInNavigation = true;
    shared.collapsiblePhoneMenu = true;
    SharedTextStyle navigation;
    navigation.alignment = QStringLiteral("Center"); // letter case matters: not valid
    shared.setNavigationAppearance(navigation);
    site.setShared(shared);
    const QString hidden = HTMLRenderer::html(site, site.pages[1], false);
    // The collapsible menu writes the links twice, once for desktop and once inside details. The
    // invalid "Center" falls back to left.
    EXPECT_TRUE(hidden.contains(
        u"\n<nav class=\"desktop-navigation\" aria-label=\"Main navigation\"><a "
        u"href=\"index.html\">Home</a></nav>\n"
        u"<details class=\"phone-navigation\" style=\"text-align:left\"><summary>Menu</summary><nav "
        u"aria-label=\"Phone navigation\"><a href=\"index.html\">Home</a></nav></details>\n"))
        << hidden.toStdString();
    // The page being rendered is itself hidden from the navigation, so there is no link to mark as
    // current.
    EXPECT_FALSE(hidden.contains(u"aria-current"));
}

TEST(PageDocument, SectionSpacingClassesAndWrapping)
{
    Website site;
    Section single;
    single.id = RenderFixture::id(1);
    Component spacer(ComponentKind::Spacer);
    Component empty(ComponentKind::Image);
    single.components = {spacer, empty};
    Section custom = single;
    // The gap equals the 16px that the first section gets anyway, so both have the same style
    // attribute. Setting it still matters: it adds the grid and custom spacing classes and wraps
    // each component in a div.
    custom.rowGap = 16;
    Section emptySection;
    emptySection.components.clear();
    emptySection.usesSitePadding = false;
    // Counts because usesSitePadding is off, and a negative value comes out as 0px.
    emptySection.padding = -3;
    emptySection.background = QStringLiteral("white");
    // A new Website already has one page, so pages[0] exists without adding any.
    site.pages[0].sections = {single, custom, emptySection};

    const QString spacerMarkup = QStringLiteral("<div aria-hidden=\"true\" style=\"height:24px\"></div>");
    const QString sectionStart =
        QStringLiteral("<section style=\"--section-padding:40px;padding:40px;background:#FFFFFF\">\n");
    const QString oneColumn = QStringLiteral(
        "\" style=\"--columns:1;--column-tracks:repeat(1,minmax(0,1fr));--vertical-alignment:start;"
        "--column-gap:16px;--row-gap:16px\">\n");
    // The image component has no asset and renders as empty text. It therefore leaves an empty
    // line in the first section and an empty <div></div> in the second, where components are
    // wrapped. The section without components keeps its content div around an empty line.
    const QString expectedMain =
        u"  <main>\n" + sectionStart + u"<div class=\"section-content" + oneColumn + spacerMarkup +
        u"\n\n</div>\n</section>\n" + sectionStart +
        u"<div class=\"section-content section-grid section-custom-spacing" + oneColumn + u"<div>" +
        spacerMarkup + u"</div>\n<div></div>\n</div>\n</section>\n" +
        u"<section style=\"--section-padding:0px;padding:0px;background:#FFFFFF\">\n<div "
        u"class=\"section-content" +
        oneColumn + u"\n</div>\n</section>\n  </main>\n";
    const QString html = HTMLRenderer::html(site, site.pages[0], false);
    EXPECT_TRUE(html.contains(expectedMain)) << html.toStdString();
}

TEST(PageDocument, PageWithoutSectionsAndSharedBlocks)
{
    Website site;
    site.title = QStringLiteral("Site");
    SharedSiteContent shared;
    // Two spaces are enough for a header block, and they are kept in the output; an empty text
    // gives no block.
    shared.headerText = QStringLiteral("  ");
    shared.footerText = QStringLiteral("Bye <now>");
    shared.footerEnabled = true;
    SharedTextStyle footer;
    footer.color = QStringLiteral("#000000");
    // Not an accepted alignment, so the footer is expected with text-align:left.
    footer.alignment = QStringLiteral("justify");
    shared.setFooterAppearance(footer);
    site.setShared(shared);
    SiteDesign design;
    // Above the upper limit: the shared blocks are expected with 96px.
    design.bodySize = 200;
    design.sectionPadding = 12.5;
    design.fontFamily = QStringLiteral("monospace");
    site.setStyles(design);

    const QString html = HTMLRenderer::html(site, site.pages[0], false);
    const QString header = QStringLiteral(
        "<div class=\"shared-site-text\" style=\"font-family:Menlo,monospace;font-size:96px;"
        "white-space:pre-wrap;overflow-wrap:anywhere;--section-padding:12.5px;padding:var(--section-"
        "padding);color:#243042;background:#FFFFFF;text-align:left\"><div style=\"max-width:var(--site-"
        "width,1100px);margin:auto\">  </div></div>");
    const QString footerBlock = QStringLiteral(
        "<footer class=\"shared-site-text\" style=\"font-family:Menlo,monospace;font-size:96px;"
        "white-space:pre-wrap;overflow-wrap:anywhere;--section-padding:12.5px;padding:var(--section-"
        "padding);color:#000000;background:#FFFFFF;text-align:left\"><div style=\"max-width:var(--site-"
        "width,1100px);margin:auto\">Bye &lt;now&gt;</div></footer>");
    // The second argument chooses the block: false for the header, true for the footer. Only the
    // footer has its own colour here, so the header shows the default #243042.
    EXPECT_EQ(HTMLRenderer::sharedText(site, false), header);
    EXPECT_EQ(HTMLRenderer::sharedText(site, true), footerBlock);
    EXPECT_TRUE(html.contains(u"  <header>\n" + header + u"\n    <div class=\"site-navigation\">\n"));
    // Comparing the end of the document shows that the footer follows main and that no line break
    // comes after </html>.
    EXPECT_TRUE(html.endsWith(u"  <main>\n\n  </main>\n" + footerBlock + u"\n</body>\n</html>"));

    // The footer text stays set, so this shows that the switch alone removes the block. Its place
    // in the page remains as an empty line.
    shared.footerEnabled = false;
    site.setShared(shared);
    EXPECT_EQ(HTMLRenderer::sharedText(site, true), "");
    EXPECT_TRUE(HTMLRenderer::html(site, site.pages[0], false).endsWith(u"  </main>\n\n</body>\n</html>"));
}

TEST(PageDocument, OnlyTheFirstImageOfThePageLoadsEagerly)
{
    const Website site = RenderFixture::site();
    const QString html = HTMLRenderer::html(site, site.pages[0], false);
    EXPECT_EQ(html.count(u"loading=\"eager\""), 1);
    EXPECT_EQ(html.count(u"loading=\"lazy\""), 1);
    // Depends on the two counts above: a missing eager image would give index -1 and pass this
    // comparison.
    EXPECT_LT(html.indexOf(u"loading=\"eager\""), html.indexOf(u"loading=\"lazy\""));
}

} // namespace
