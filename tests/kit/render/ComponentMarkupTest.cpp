/*
 * Compares the HTML that the renderer writes for single page components with expected text,
 * attribute by attribute. Each test sets up a component, often with values that are out of range
 * or malformed, and renders it against a small two-page site, either with links to asset files or
 * with the image bytes embedded. The expected strings therefore record the limits and fallbacks as
 * well as the markup. The last test takes its expected cell texts from the component's own cell
 * views instead of from literals.
 */
#include "render/HTMLRenderer.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace tovalen;

namespace {

const QString systemStack = QStringLiteral("-apple-system,BlinkMacSystemFont,sans-serif");
// A fixed id keeps the expected image addresses constant, because the file name under assets/
// comes from the component's id and not from the asset's.
const QUuid imageID(QStringLiteral("{0A1B2C3D-0000-4000-8000-00000000000A}"));

// The shared text declarations of a component in the default design.
QString declarations(const char* size, const char* color, const char* alignment)
{
    // Ends without a semicolon, so callers begin whatever they append with one.
    return u"font-size:" + QString::fromLatin1(size) + u";color:" + QString::fromLatin1(color) +
           u";text-align:" + QString::fromLatin1(alignment) + u";font-family:" + systemStack;
}

// The site and the file names derived from it, kept together because both are passed to each
// rendering call. The added page is pages[1], the target of the internal links, and is expected as
// about-us.html.
struct Markup
{
    Website site;
    PageFileNames names{site};

    Markup()
    {
        site.pages.append(Page(QStringLiteral("About us")));
        // The member initializer ran before the page was appended, so the names are built again to
        // include it.
        names = PageFileNames(site);
    }

    // Renders with addresses of asset files. When first equals an image's id, that image is
    // expected to load eagerly instead of lazily.
    QString linked(const Component& component, std::optional<QUuid> first = std::nullopt) const
    {
        return HTMLRenderer::componentMarkup(component, site, false, first, names);
    }
    // Renders with image bytes written into the page as data addresses, so no asset file is needed
    // beside it.
    QString embedded(const Component& component) const
    {
        return HTMLRenderer::componentMarkup(component, site, true, std::nullopt, names);
    }
};

TEST(ComponentMarkup, TextKinds)
{
    const Markup markup;
    Component deepHeading(ComponentKind::Heading);
    deepHeading.headingLevel = 9;
    Component zeroHeading(ComponentKind::Heading);
    zeroHeading.headingLevel = 0;
    zeroHeading.content = QStringLiteral("Fish & Chips");
    Component serifText(ComponentKind::Text);
    serifText.content = QString();
    serifText.fontFamily = QStringLiteral("serif");
    serifText.alignment = QStringLiteral("justify");
    // The line feed at the end makes this colour invalid, and white is expected in its place. A
    // pattern that ends in $ can match just before a final line feed, so this case would reveal
    // too loose a check.
    serifText.color = QStringLiteral("#abcdef\n");
    Component ownSize(ComponentKind::Text);
    // Without this switch the text takes the site's size, 18px in the other paragraph.
    ownSize.usesSiteFontSize = false;
    ownSize.fontSize = 21.5;
    ownSize.alignment = QStringLiteral("right");
    ownSize.content = QStringLiteral("Line one\nLine two");

    const struct
    {
        const char* label;
        const Component& component;
        // Heading levels are limited to 1 to 6, so 9 gives h6 and 0 gives h1, each with the size
        // of the level it ends up at. The unknown alignment justify falls back to left. Line feeds
        // stay as they are, because pre-wrap shows them as line breaks.
        QString expected;
    } cases[] = {
        {"level 9 is h6 at the sixth heading size", deepHeading,
         u"<h6 style=\"" + declarations("18px", "#243042", "left") +
             u";white-space:pre-wrap\">Your heading</h6>"},
        {"level 0 is h1", zeroHeading,
         u"<h1 style=\"" + declarations("40px", "#243042", "left") +
             u";white-space:pre-wrap\">Fish &amp; Chips</h1>"},
        {"empty text keeps its style", serifText,
         QStringLiteral("<p style=\"font-size:18px;color:#FFFFFF;text-align:left;font-family:Georgia,serif;"
                        "white-space:pre-wrap\"></p>")},
        {"own size and alignment", ownSize,
         u"<p style=\"" + declarations("21.5px", "#243042", "right") +
             u";white-space:pre-wrap\">Line one\nLine two</p>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(markup.linked(c.component), c.expected) << c.label;
}

TEST(ComponentMarkup, LayoutKinds)
{
    const Markup markup;
    Component spacer(ComponentKind::Spacer);
    Component tallSpacer(ComponentKind::Spacer);
    tallSpacer.spacingHeight = 500;
    Component divider(ComponentKind::Divider);
    divider.lineThickness = 2.25;
    divider.color = QStringLiteral("#112233");
    Component invalidDivider(ComponentKind::Divider);
    // NaN fails every comparison, so std::clamp would hand it back unchanged. The expected
    // thickness is 1px, so it has to be caught separately.
    invalidDivider.lineThickness = std::numeric_limits<double>::quiet_NaN();
    invalidDivider.spacingHeight = -4;
    invalidDivider.color = QStringLiteral("navy");

    EXPECT_EQ(markup.linked(spacer), "<div aria-hidden=\"true\" style=\"height:24px\"></div>");
    // The height is limited at the top: 500 is written as 240px.
    EXPECT_EQ(markup.linked(tallSpacer), "<div aria-hidden=\"true\" style=\"height:240px\"></div>");
    EXPECT_EQ(markup.linked(divider),
              "<hr style=\"border:0;border-top:2.25px solid #112233;margin:24px 0;width:100%\">");
    // Each bad value is replaced on its own: the thickness by 1px, the negative spacing by 0px and
    // the colour name, which is not in hex form, by white.
    EXPECT_EQ(markup.linked(invalidDivider),
              "<hr style=\"border:0;border-top:1px solid #FFFFFF;margin:0px 0;width:100%\">");
}

TEST(ComponentMarkup, Buttons)
{
    const Markup markup;
    Component outside(ComponentKind::Button);
    outside.content = QStringLiteral("Book & eat");
    outside.link = QStringLiteral("https://example.com/book?a=1&b=2");
    outside.opensInNewTab = true;
    outside.alignment = QStringLiteral("center");
    Component toPage(ComponentKind::Button);
    toPage.targetPageID = markup.site.pages[1].id;
    // Set on purpose: the expected link to a page of the same site has neither target nor rel, so
    // the setting counts for outside addresses only.
    toPage.opensInNewTab = true;
    ButtonAppearance appearance;
    appearance.background = QStringLiteral("#0f0f0f");
    // Above the limit, so 60px is expected. The horizontal 7.5 is within range and keeps its
    // fraction, and the radius of -1 below becomes 0px.
    appearance.verticalPadding = 100;
    appearance.horizontalPadding = 7.5;
    appearance.cornerRadius = -1;
    toPage.setButtonAppearance(appearance);
    Component otherScheme(ComponentKind::Button);
    otherScheme.link = QStringLiteral("ftp://example.com");

    const QString buttonStyle = declarations("18px", "#FFFFFF", "center");
    // The ampersand is escaped in the address as well as in the label, and the new tab brings the
    // rel value along with the target.
    EXPECT_EQ(markup.linked(outside),
              u"<div style=\"text-align:center;margin-bottom:20px\"><a class=\"site-button\" "
              u"href=\"https://example.com/book?a=1&amp;b=2\" target=\"_blank\" rel=\"noopener noreferrer\" "
              u"style=\"" +
                  buttonStyle +
                  u";background:#2563EB;padding:12px 24px;border-radius:8px\">Book &amp; eat</a></div>");
    EXPECT_EQ(
        markup.linked(toPage),
        u"<div style=\"text-align:left;margin-bottom:20px\"><a class=\"site-button\" href=\"about-us.html\" "
        u"style=\"" +
            declarations("18px", "#FFFFFF", "left") +
            u";background:#0f0f0f;padding:60px 7.5px;border-radius:0px\">Learn more</a></div>");
    // An ftp address is not accepted as a link. The button keeps its look but becomes a span
    // marked as disabled, so there is nothing to follow.
    EXPECT_EQ(markup.linked(otherScheme),
              u"<div style=\"text-align:left;margin-bottom:20px\"><span class=\"site-button\" "
              u"aria-disabled=\"true\" "
              u"style=\"" +
                  declarations("18px", "#FFFFFF", "left") +
                  u";background:#2563EB;padding:12px 24px;border-radius:8px\">Learn more</span></div>");
}

// An image component whose asset is registered in the site. The two must agree on the asset's id,
// since the image refers to its bytes only through that id.
struct ImageFixture
{
    Markup markup;
    Component image{ComponentKind::Image};

    explicit ImageFixture(const QString& extension = QStringLiteral("png"))
    {
        const MediaAsset asset(QByteArrayLiteral("image bytes"), extension);
        markup.site.assets.insert(asset.id(), asset);
        image.id = imageID;
        image.assetID = asset.id();
    }
    // Requires assetID to be set, because it is dereferenced without a check. An id that the site
    // doesn't know gives an asset with empty data.
    MediaAsset asset() const { return markup.site.assets.value(*image.assetID, MediaAsset({}, {})); }
};

TEST(ComponentMarkup, PlainImages)
{
    ImageFixture plain;
    EXPECT_EQ(plain.markup.linked(plain.image),
              "<img src=\"assets/0A1B2C3D-0000-4000-8000-00000000000A.png\" alt=\"Describe your image\" "
              "loading=\"lazy\" style=\"width:100%;margin-left:0;margin-right:auto;\">");
    // Same image, but named as the first one, so only the loading attribute changes.
    EXPECT_EQ(plain.markup.linked(plain.image, imageID),
              "<img src=\"assets/0A1B2C3D-0000-4000-8000-00000000000A.png\" alt=\"Describe your image\" "
              "loading=\"eager\" style=\"width:100%;margin-left:0;margin-right:auto;\">");

    ImageFixture framed(QStringLiteral("jpg"));
    framed.image.decorativeImage = true;
    framed.image.alignment = QStringLiteral("right");
    framed.image.imageWidthPercent = 62.5;
    framed.image.imageFrame = QStringLiteral("portrait");
    // A caption of nothing but spaces counts as none, so no figure is expected around the image.
    framed.image.caption = QStringLiteral("   ");
    // A decorative image keeps its alt attribute but leaves it empty, which tells screen readers
    // to skip it. Right alignment is done with margins: the left one is auto and the right one 0.
    EXPECT_EQ(
        framed.markup.linked(framed.image),
        "<img src=\"assets/0A1B2C3D-0000-4000-8000-00000000000A.jpg\" alt=\"\" loading=\"lazy\" "
        "style=\"width:62.5%;margin-left:auto;margin-right:0;aspect-ratio:3 / 4;height:auto;object-fit:cover;"
        "object-position:50.00% 50.00%;\">");
}

TEST(ComponentMarkup, LinkedAndCaptionedImages)
{
    ImageFixture linked;
    linked.image.decorativeImage = true; // a linked image is never decorative
    linked.image.link = QStringLiteral("https://example.com");
    linked.image.opensInNewTab = true;
    // Below the minimum, so 10% is expected. The width and margins move to the link, and the image
    // fills it with 100%; keeping the share on both would shrink the image twice.
    linked.image.imageWidthPercent = 5;
    EXPECT_EQ(
        linked.markup.linked(linked.image),
        "<a class=\"image-link\" href=\"https://example.com\" target=\"_blank\" rel=\"noopener noreferrer\" "
        "style=\"display:block;width:10%;margin-left:0;margin-right:auto\"><img "
        "src=\"assets/0A1B2C3D-0000-4000-8000-00000000000A.png\" alt=\"Describe your image\" "
        "loading=\"lazy\" "
        "style=\"width:100%;\"></a>");

    ImageFixture captioned;
    captioned.image.content = QStringLiteral("A \"cake\"");
    captioned.image.caption = QStringLiteral(" Fresh & warm ");
    captioned.image.captionSize = 100;
    captioned.image.alignment = QStringLiteral("center");
    captioned.image.imageFrame = QStringLiteral("square");
    captioned.image.targetPageID = captioned.markup.site.pages[1].id;
    // With a caption, the figure carries width and margins, and the link inside only needs
    // display:block. The caption keeps its outer spaces, since trimming only decides whether there
    // is one, and its size of 100 is limited to 48px.
    EXPECT_EQ(
        captioned.markup.linked(captioned.image),
        "<figure style=\"width:100%;margin:0;margin-left:auto;margin-right:auto\"><a class=\"image-link\" "
        "href=\"about-us.html\" style=\"display:block\"><img "
        "src=\"assets/0A1B2C3D-0000-4000-8000-00000000000A.png\" "
        "alt=\"A &quot;cake&quot;\" loading=\"lazy\" style=\"width:100%;aspect-ratio:1 / 1;height:auto;"
        "object-fit:cover;object-position:50.00% 50.00%;\"></a><figcaption style=\"padding-top:8px;"
        "font-size:48px;color:#243042;text-align:center;white-space:pre-wrap;overflow-wrap:anywhere\"> Fresh "
        "&amp; warm </figcaption></figure>");

    // Without a target the image sits directly in the figure, with no link element between them.
    captioned.image.targetPageID.reset();
    EXPECT_TRUE(
        captioned.markup.linked(captioned.image)
            .startsWith("<figure style=\"width:100%;margin:0;margin-left:auto;margin-right:auto\"><img "));
}

TEST(ComponentMarkup, ImageBytesAndFallbacks)
{
    ImageFixture withAsset;
    EXPECT_EQ(
        withAsset.markup.embedded(withAsset.image),
        "<img src=\"data:image/png;base64,aW1hZ2UgYnl0ZXM=\" alt=\"Describe your image\" loading=\"lazy\" "
        "style=\"width:100%;margin-left:0;margin-right:auto;\">");

    // An unreadable asset file falls back to the legacy bytes, else to no bytes at all.
    ImageFixture lostFile(QStringLiteral("jpg"));
    // Must succeed, or the asset's own bytes would still be found and the fallback below would not
    // be tested.
    ASSERT_TRUE(QFile::remove(lostFile.asset().filePath()));
    EXPECT_TRUE(
        lostFile.markup.embedded(lostFile.image).startsWith("<img src=\"data:image/jpeg;base64,\" alt="));
    // With the file gone, the component's own bytes are used. The media type is image/jpeg both
    // before and after.
    lostFile.image.imageData = QByteArrayLiteral("old");
    EXPECT_TRUE(
        lostFile.markup.embedded(lostFile.image).startsWith("<img src=\"data:image/jpeg;base64,b2xk\" alt="));

    const Markup markup;
    Component legacy(ComponentKind::Image);
    legacy.id = imageID;
    legacy.imageData = QByteArrayLiteral("old");
    legacy.imageExtension = QStringLiteral("jpg");
    EXPECT_TRUE(markup.embedded(legacy).startsWith("<img src=\"data:image/jpeg;base64,b2xk\" alt="));
    EXPECT_TRUE(
        markup.linked(legacy).startsWith("<img src=\"assets/0A1B2C3D-0000-4000-8000-00000000000A.jpg\""));
    // The extension is compared with regard to case: JPG is not recognised as jpg and gets the
    // type image/png.
    legacy.imageExtension = QStringLiteral("JPG");
    EXPECT_TRUE(markup.embedded(legacy).startsWith("<img src=\"data:image/png;base64,b2xk\" alt="));

    Component empty(ComponentKind::Image);
    // Neither a known asset nor bytes of its own, so nothing is written at all. That differs from
    // the lost file above, whose asset is still registered and which gives an image with empty
    // data.
    empty.assetID = QStringLiteral("missing-png");
    EXPECT_EQ(markup.linked(empty), "");
    EXPECT_EQ(markup.embedded(empty), "");
}

// One cell as the table template writes it.
QString cell(const char* name, const char* attributes, const char* border, const char* background,
             const char* alignment, const char* height, const char* text)
{
    // The text goes in unescaped, so callers pass finished HTML. It is decoded as UTF-8 because
    // one test has a dash outside Latin-1, while the other parts are plain ASCII.
    return u'<' + QString::fromLatin1(name) + QString::fromLatin1(attributes) +
           u" style=\"padding:12px;border:" + QString::fromLatin1(border) + u";background:" +
           QString::fromLatin1(background) + u";text-align:" + QString::fromLatin1(alignment) + u";height:" +
           QString::fromLatin1(height) +
           u";white-space:pre-wrap;overflow-wrap:anywhere;vertical-align:top\">" + QString::fromUtf8(text) +
           u"</" + QString::fromLatin1(name) + u'>';
}

TEST(ComponentMarkup, TableWithHeaderRowMergeAndWidths)
{
    const Markup markup;
    Component component(ComponentKind::Table);
    SiteTable table;
    table.cells = {{"A", "B", "C"}, {"d", "e", "f"}, {"g", "h", "i"}};
    table.caption = QStringLiteral(" Prices & times ");
    // Joins rows 1 to 2 and columns 0 to 1 into the cell at 1:0. Only d remains of the four texts,
    // with rowspan and colspan 2, so e, g and h are missing from the expected markup.
    ASSERT_TRUE(table.merge(1, 0, 2, 1));
    // The shares of 25%, 25% and 50% fit two untouched columns of 140 beside this one: 140 / 560
    // and 280 / 560. At the expected minimum width of 240px, a 25% column is 60px wide.
    table.setColumnWidth(2, 280);
    // Sets the height of row 1 and of the cells that start in it. Rows without a height are
    // written with 0px, which lets the content decide.
    table.setRowHeight(1, 30);
    table.changeCellStyle(1, 2, [](TableCellStyle& style) {
        // A colour name is not accepted, so this cell's border turns white, while its valid
        // background and alignment are kept.
        style.borderColor = QStringLiteral("blue");
        style.background = QStringLiteral("#fefefe");
        style.alignment = QStringLiteral("center");
    });
    TextStyle bold;
    bold.bold = true;
    // Runs are keyed by row and column, here the cell with i. The run starts at 0 with length 1
    // and so covers the whole text, which appears in a bold span.
    table.cellTextRuns = QMap<QString, TextRuns>{{QStringLiteral("2:2"), TextRuns{TextRun{0, 1, bold}}}};
    component.setTable(table);

    const char* line = "1px solid #9CA3AF";
    const QString expected =
        u"<div role=\"region\" aria-label=\"Scrollable table\" tabindex=\"0\" "
        u"style=\"overflow-x:auto\"><table style=\"" +
        declarations("18px", "#243042", "left") +
        u";border-collapse:separate;border-spacing:0;table-layout:fixed;width:100%;min-width:240px;border:"
        u"0px solid "
        u"#9CA3AF\"><caption "
        u"style=\"caption-side:top;text-align:left;padding-bottom:8px;white-space:pre-wrap\">"
        u"Prices &amp; times</caption><colgroup><col style=\"width:25%\"><col style=\"width:25%\"><col "
        u"style=\"width:50%\"></colgroup><thead><tr style=\"height:0px\">" +
        cell("th", " scope=\"col\"", line, "#E5E7EB", "left", "0px", "A") +
        cell("th", " scope=\"col\"", line, "#E5E7EB", "left", "0px", "B") +
        cell("th", " scope=\"col\"", line, "#E5E7EB", "left", "0px", "C") +
        u"</tr></thead><tbody><tr style=\"height:30px\">" +
        cell("td", " rowspan=\"2\" colspan=\"2\"", line, "#FFFFFF", "left", "30px", "d") +
        cell("td", "", "1px solid #FFFFFF", "#fefefe", "center", "30px", "f") +
        u"</tr><tr style=\"height:0px\">" +
        cell("td", "", line, "#FFFFFF", "left", "0px", "<span style=\"font-weight:700\">i</span>") +
        u"</tr></tbody></table></div>";
    // Unlike an image caption, the table caption is written without its outer spaces.
    EXPECT_EQ(markup.linked(component), expected);
}

TEST(ComponentMarkup, TableWithRowHeadersOnly)
{
    const Markup markup;
    Component component(ComponentKind::Table);
    component.alignment = QStringLiteral("right");
    SiteTable table;
    // The second row is one cell short and is expected to be filled up with an empty cell, so both
    // rows have two columns.
    table.cells = {{"Mon", "9–5"}, {"Tue"}};
    // Without a header row there is no thead, and all rows go into the body.
    table.headerRow = false;
    table.rowHeaders = true;
    table.caption = QStringLiteral("  ");
    // Counts towards the minimum width: 120px gives each 50% column 60px, and 2px of border on
    // both sides makes 124px.
    table.outsideBorderWidth = 2;
    table.outsideBorderColor = QStringLiteral("#000000");
    // Hidden cell borders are written with a width of 0px but keep their colour.
    table.showCellBorders = false;
    component.setTable(table);

    const QString expected =
        u"<div role=\"region\" aria-label=\"Scrollable table\" tabindex=\"0\" "
        u"style=\"overflow-x:auto\"><table style=\"" +
        declarations("18px", "#243042", "right") +
        u";border-collapse:separate;border-spacing:0;table-layout:fixed;width:100%;min-width:124px;border:"
        u"2px solid "
        u"#000000\"><colgroup><col style=\"width:50%\"><col style=\"width:50%\"></colgroup><tbody><tr "
        u"style=\"height:0px\">" +
        cell("th", " scope=\"row\"", "0px solid #9CA3AF", "#E5E7EB", "right", "0px", "Mon") +
        cell("td", "", "0px solid #9CA3AF", "#FFFFFF", "right", "0px", "9–5") +
        u"</tr><tr style=\"height:0px\">" +
        cell("th", " scope=\"row\"", "0px solid #9CA3AF", "#E5E7EB", "right", "0px", "Tue") +
        cell("td", "", "0px solid #9CA3AF", "#FFFFFF", "right", "0px", "") + u"</tr></tbody></table></div>";
    EXPECT_EQ(markup.linked(component), expected);
}

} // namespace

namespace {

// The table markup refills one cell view per cell instead of asking the component
// for each; the texts must stay those of Component::tableCell.
TEST(ComponentMarkup, TableCellsReadTheSameAsTheComponentsCellViews)
{
    const Markup markup;
    Component component(ComponentKind::Table);
    component.alignment = QStringLiteral("center");
    SiteTable table;
    // Rows of unequal length, so that the filled-up cells are compared as well.
    table.cells = {{"H1", "H2", "H3", "H4"}, {"a&b", "c", "d"}, {"e", "f", "g", "h", "i"}, {"j"}};
    table.rowHeaders = true;
    ASSERT_TRUE(table.merge(1, 1, 2, 2));
    TextStyle bold;
    bold.bold = true;
    TextStyle link;
    link.targetPageID = markup.site.pages[1].id;
    // Mixes keys that name a cell with keys that should have no effect. If keys were parsed as
    // numbers, 01:0 would style cell 1:0, and the table would then differ from the cell's own
    // view.
    table.cellTextRuns = QMap<QString, TextRuns>{
        {QStringLiteral("0:1"), TextRuns{TextRun{0, 1, bold}}},
        {QStringLiteral("2:4"), TextRuns{TextRun{0, 1, link}}},
        {QStringLiteral("01:0"), TextRuns{TextRun{0, 1, bold}}}, // not a key that cellKey writes
        {QStringLiteral("9:9"), TextRuns{TextRun{0, 1, bold}}},  // outside the table
        {QStringLiteral("3:0"), TextRuns{}},
    };
    // Differs from the component's centre alignment, so the last check can tell a cell's own style
    // from the inherited one.
    table.changeCellStyle(3, 0, [](TableCellStyle& style) { style.alignment = QStringLiteral("right"); });
    component.setTable(table);

    const QString html = markup.linked(component);
    // Each search starts where the last match ended. This enforces the order of the cells and
    // keeps equal texts, such as those of empty cells, from matching the same place twice.
    qsizetype position = 0;
    for (const TableMerge& cell : component.table().visibleCells()) {
        const Component view = component.tableCell(cell.row, cell.column);
        const QString name =
            view.kind == ComponentKind::Heading ? QStringLiteral("th") : QStringLiteral("td");
        // Runs from the end of the opening tag to the closing tag, so the text has to match as a
        // whole and not just in part.
        const QString expected =
            u"vertical-align:top\">" + HTMLRenderer::styledText(view, markup.site) + u"</" + name + u'>';
        const qsizetype found = html.indexOf(expected, position);
        // Stops at the first missing cell, since the position after it would have no meaning.
        ASSERT_GE(found, 0) << "cell " << cell.row << ":" << cell.column << " " << expected.toStdString();
        position = found + expected.size();
    }
    // The loop would skip over surplus cells between two matches, and the count rules those out.
    EXPECT_EQ(html.count(u"vertical-align:top\">"), component.table().visibleCells().size());
    EXPECT_TRUE(
        html.contains(u"<th scope=\"row\" style=\"padding:12px;border:1px solid #9CA3AF;background:#E5E7EB;"
                      u"text-align:right;height:0px;"));
}

} // namespace
