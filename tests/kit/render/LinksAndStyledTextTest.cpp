/*
 * Checks how links and styled text become HTML. A component's link or target page is resolved
 * against the site to an address or to nothing, and that result also decides whether new-tab
 * attributes are written. Text runs pass through the same rules: a run with a usable destination
 * becomes an anchor, other styling becomes a span, and the text itself is escaped. Expected markup
 * is compared as a whole string, so the order of attributes and declarations matters.
 */
#include "render/HTMLRenderer.h"

#include <gtest/gtest.h>

using namespace tovalen;

namespace {

// A new Website already has its first page, which is published as index.html; the page added here
// is pages[1] and becomes about-us.html.
Website twoPageSite()
{
    Website site;
    site.pages.append(Page(QStringLiteral("About us")));
    return site;
}

Component linkedButton(const QString& link)
{
    Component button(ComponentKind::Button);
    button.link = link;
    return button;
}

TEST(LinkDestination, AcceptsWebAndMailAddressesOnly)
{
    const Website site = twoPageSite();
    const struct
    {
        const char* link;
        std::optional<const char*> expected;
    } cases[] = {
        {"https://example.com/menu", "https://example.com/menu"},
        {"  https://example.com  ", "https://example.com"},
        {"\n\thttp://example.com/a?b=c#d\n", "http://example.com/a?b=c#d"},
        {"HTTPS://example.com/", "https://example.com/"},
        {"mailto:hello@example.com", "mailto:hello@example.com"},
        {"MAILTO:hello@example.com", "mailto:hello@example.com"},
        {"https://example.com/a b", "https://example.com/a%20b"},
        {"https://example.com\\@evil.invalid/", "https://example.com/@evil.invalid/"},
        {"HTTP:\\\\example.com\\a?b=\\#\\", "http://example.com/a?b=%5C#%5C"},
        {"mailto:hello\\@example.com", "mailto:hello%5C@example.com"},
        {"https://exa\tmple.com", std::nullopt},
        {"https://example.com/\u200D", std::nullopt},
        {"https://example.com/\u00AD", std::nullopt},
        {"https://example.com/\x7F", std::nullopt},
        {"ftp://example.com/file", std::nullopt},
        {"javascript:alert(1)", std::nullopt},
        {"example.com", std::nullopt},
        {"/about.html", std::nullopt},
        {"http://", std::nullopt},
        {"https:///path", std::nullopt},
        {"mailto:", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
    };
    for (const auto& c : cases) {
        const std::optional<QString> expected =
            c.expected ? std::optional<QString>(QString::fromUtf8(*c.expected)) : std::nullopt;
        EXPECT_EQ(HTMLRenderer::destination(linkedButton(QString::fromUtf8(c.link)), site), expected)
            << c.link;
    }
    Component unset(ComponentKind::Button);
    EXPECT_EQ(HTMLRenderer::destination(unset, site), std::nullopt);
}

TEST(LinkDestination, TargetPageWinsOverTheLinkText)
{
    const Website site = twoPageSite();
    Component button = linkedButton(QStringLiteral("https://example.com"));
    button.targetPageID = site.pages[1].id;
    EXPECT_EQ(HTMLRenderer::destination(button, site), QStringLiteral("about-us.html"));
    button.targetPageID = site.pages[0].id;
    EXPECT_EQ(HTMLRenderer::destination(button, site), QStringLiteral("index.html"));
    // An id that matches no page gives no destination at all; the button does not fall back to its
    // link text.
    button.targetPageID = QUuid::createUuid(); // a deleted page
    EXPECT_EQ(HTMLRenderer::destination(button, site), std::nullopt);
}

TEST(LinkDestination, NewTabOnlyForOutsideWebLinks)
{
    const Website site = twoPageSite();
    const QString newTab = QStringLiteral(" target=\"_blank\" rel=\"noopener noreferrer\"");
    // New-tab attributes need three things together: the setting is true, the link is a web
    // address, and no target page is set. An unset choice counts as false. The expected string
    // starts with a space because it is written directly after another attribute.
    const struct
    {
        const char* link;
        std::optional<bool> opensInNewTab;
        bool toPage;
        bool expectNewTab;
    } cases[] = {
        {"https://example.com", true, false, true},       {"HTTP://example.com", true, false, true},
        {"https://example.com", false, false, false},     {"https://example.com", std::nullopt, false, false},
        {"mailto:hello@example.com", true, false, false}, {"https://example.com", true, true, false},
        {"ftp://example.com", true, false, false},
    };
    for (const auto& c : cases) {
        Component button = linkedButton(QString::fromLatin1(c.link));
        button.opensInNewTab = c.opensInNewTab;
        if (c.toPage)
            button.targetPageID = site.pages[1].id;
        EXPECT_EQ(HTMLRenderer::newTabAttributes(button, site), c.expectNewTab ? newTab : QString())
            << c.link;
    }
}

TextRun run(qint64 location, qint64 length, const TextStyle& style)
{
    TextRun result;
    result.location = location;
    result.length = length;
    result.style = style;
    return result;
}

TEST(StyledText, WritesSpansAndLinksPerRun)
{
    const Website site = twoPageSite();
    // Each style member has three states: unset writes nothing, while false writes an explicit
    // declaration such as font-weight:400 that overrides what the text inherits.
    TextStyle offStyle;
    offStyle.bold = false;
    offStyle.underline = false;
    TextStyle allStyle;
    allStyle.bold = true;
    allStyle.italic = true;
    allStyle.underline = true;
    allStyle.fontSize = 24;
    allStyle.color = QStringLiteral("#ff0000");
    TextStyle italicOff;
    italicOff.italic = false;
    italicOff.color = QStringLiteral("red");
    TextStyle pageLink;
    pageLink.targetPageID = site.pages[1].id;
    TextStyle outsideLink;
    outsideLink.link = QStringLiteral("https://example.com/?a=1&b=2");
    outsideLink.opensInNewTab = true;
    outsideLink.underline = false;
    outsideLink.bold = true;
    TextStyle badLink;
    badLink.link = QStringLiteral("ftp://example.com");

    // Declarations come out as weight, style, decoration, size and colour, whatever the order in
    // which they were set. An unusable colour becomes #FFFFFF. A link is underlined unless the run
    // says otherwise, and run(3, 5) covers exactly the word "about" in "Go about". A run whose
    // link is refused and that has no other styling leaves bare text.
    const struct
    {
        const char* label;
        const char* content;
        TextRuns runs;
        const char* expected;
    } cases[] = {
        {"empty text", "", {}, ""},
        {"plain text escaped", "Fish & <Chips>\nDaily", {}, "Fish &amp; &lt;Chips&gt;\nDaily"},
        {"explicit offs",
         "ab",
         {run(0, 2, offStyle)},
         "<span style=\"font-weight:400;text-decoration:none\">ab</span>"},
        {"every declaration in order",
         "xyz",
         {run(1, 1, allStyle)},
         "x<span "
         "style=\"font-weight:700;font-style:italic;text-decoration:underline;font-size:24px;color:#ff0000\">"
         "y</span>z"},
        {"invalid run colour",
         "ab",
         {run(0, 1, italicOff)},
         "<span style=\"font-style:normal;color:#FFFFFF\">a</span>b"},
        {"page link underlined when unset",
         "Go about",
         {run(3, 5, pageLink)},
         "Go <a class=\"text-link\" href=\"about-us.html\" "
         "style=\"color:inherit;text-decoration:underline\">about</a>"},
        {"outside link in a new tab",
         "Visit",
         {run(0, 5, outsideLink)},
         "<a class=\"text-link\" href=\"https://example.com/?a=1&amp;b=2\" target=\"_blank\" "
         "rel=\"noopener noreferrer\" style=\"color:inherit;text-decoration:none\"><span "
         "style=\"font-weight:700;text-decoration:none\">Visit</span></a>"},
        {"invalid link stays text", "ftp", {run(0, 3, badLink)}, "ftp"},
    };
    for (const auto& c : cases) {
        Component text(ComponentKind::Text);
        text.content = QString::fromUtf8(c.content);
        text.textRuns = c.runs;
        EXPECT_EQ(HTMLRenderer::styledText(text, site), QString::fromUtf8(c.expected)) << c.label;
    }
}

TEST(StyledText, RunSizesFollowTheResponsiveSetting)
{
    TextStyle large;
    large.fontSize = 40;
    Component heading(ComponentKind::Heading);
    heading.content = QStringLiteral("Big");
    heading.textRuns = TextRuns{run(0, 3, large)};
    // With the setting on, a size of 40 follows the window: 3.39vw reaches 40px at a width of
    // about 1180px and meets the 16px floor at about 472px.
    heading.responsiveText = true;
    EXPECT_EQ(HTMLRenderer::styledText(heading),
              "<span style=\"font-size:clamp(16px,3.39vw,40px)\">Big</span>");
    heading.responsiveText = false;
    EXPECT_EQ(HTMLRenderer::styledText(heading), "<span style=\"font-size:40px\">Big</span>");
}

TEST(StyledText, KeepsCharactersOutsideTheBasicPlaneWhole)
{
    TextStyle bold;
    bold.bold = true;
    Component text(ComponentKind::Text);
    text.content = QString::fromUtf8("a😀b");
    // Positions count UTF-16 units, as QString does. The emoji takes two of them, so the run
    // covers units 1 and 2 and the b is at 3; splitting the pair would corrupt the character.
    text.textRuns = TextRuns{run(1, 2, bold)};
    EXPECT_EQ(HTMLRenderer::styledText(text),
              QString::fromUtf8("a<span style=\"font-weight:700\">😀</span>b"));
}

} // namespace
