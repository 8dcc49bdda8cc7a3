// Links written into pages, checked with a browser's own address parser (node's
// URL, installed by scripts/install-deps): an exported link must lead where a
// browser given the typed text would go, or not be written at all.
#include "render/HTMLRenderer.h"

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <gtest/gtest.h>

using namespace tovalen;

namespace {

// How an export writes the typed text, and whether it should be written at all.
struct LinkCase
{
    const char* typed;
    bool written;
};

// Backslashes, tabs and line feeds where a host, a user name, a path or a mail
// address is read; a browser reads "\" as "/" before the query of a web address.
const LinkCase linkCases[] = {
    {"https://good.example/", true},
    {"mailto:someone@good.example", true},
    {"https://good.example\\@evil.invalid/", true},
    {"http://good.example\\@evil.invalid/", true},
    {"HTTPS://good.example\\@evil.invalid/", true},
    {"https://good.example\\\\@evil.invalid/", true},
    {"https://good.example:8080\\@evil.invalid/", true},
    {"https://good.example:\\@evil.invalid/", true},
    {"https://[::1]\\@evil.invalid/", true},
    {"http://good.example\\..\\@evil.invalid/", true},
    {"https:\\\\evil.invalid\\", true},
    {"https:/\\evil.invalid/", true},
    {"https://good.example\\", true},
    {"https://user\\:secret@good.example/", true},
    {"https://user\\@good.example/", true},
    {"https://good.example/a\\b", true},
    {"https://good.example/a\\..\\..\\b", true},
    {"https://good.example/?q=\\@evil.invalid", true},
    {"https://good.example/#\\@evil.invalid", true},
    {"\t https://good.example\\@evil.invalid/ \r\n", true},
    {"mailto:someone\\@evil.invalid", true},
    {"mailto://evil.invalid\\@good.example/x", true},
    // A tab, a line feed or another control inside an address leaves the link out.
    {"https://good.example\t@evil.invalid/", false},
    {"https://good.example\n@evil.invalid/", false},
    {"https://good.example\r\n@evil.invalid/", false},
    {"https://good.example\\\t@evil.invalid/", false},
    {"https://go\tod.example/", false},
    {"https://good.example/pa\nth", false},
    {"mailto:some\tone@good.example", false},
    {"\x01"
     "https://good.example\\@evil.invalid/",
     false},
    {"https://good.example/\x1F", false},
    // A browser refuses a space in a host name.
    {"https://good.example \\@evil.invalid/", false},
};

QByteArray onePixelPNG()
{
    QImage image(1, 1, QImage::Format_RGB32);
    image.fill(Qt::gray);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A page whose button, linked text run and linked image all carry `link`.
Page pageLinkingTo(const QString& link)
{
    Component button(ComponentKind::Button);
    button.content = QStringLiteral("Go");
    button.link = link;
    Component text(ComponentKind::Text);
    text.content = QStringLiteral("Visit us");
    TextRun run;
    run.location = 6;
    run.length = 2;
    run.style.link = link;
    text.textRuns = TextRuns{run};
    Component image(ComponentKind::Image);
    image.content = QStringLiteral("A loaf");
    image.imageData = onePixelPNG();
    image.imageExtension = QStringLiteral("png");
    image.link = link;
    Section section;
    section.components = {button, text, image};
    Page page(QStringLiteral("Home"));
    page.sections = {section};
    return page;
}

// The renderer's escaping undone, as the browser's HTML parser undoes it.
QString unescapedAttribute(QString value)
{
    const std::pair<const char*, const char*> entities[] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}, {"&amp;", "&"}};
    for (const auto& [entity, character] : entities)
        value.replace(QLatin1String(entity), QLatin1String(character));
    return value;
}

// The href of every button, text link and image link in the markup.
QStringList exportedLinks(const QString& markup)
{
    static const QRegularExpression anchor(
        QStringLiteral("<a class=\"(?:site-button|text-link|image-link)\" href=\"([^\"]*)\""));
    QStringList links;
    for (const QRegularExpressionMatch& match : anchor.globalMatch(markup))
        links.append(unescapedAttribute(match.captured(1)));
    return links;
}

// For each [typed, exported] pair, "scheme//host" of each as a browser resolves it
// from a page of the site (null when it is no address at all).
const char* const browserReading = R"(
const page = 'https://site.invalid/index.html';
const place = (text) => { try { const url = new URL(text, page); return url.protocol + '//' + url.host; }
                         catch (error) { return null; } };
let input = '';
process.stdin.on('data', (chunk) => input += chunk);
process.stdin.on('end', () => process.stdout.write(JSON.stringify(
    JSON.parse(input).map(([typed, exported]) => [place(typed), place(exported)]))));
)";

TEST(TypedLinkHost, AnExportedLinkLeadsWhereABrowserTakesTheTypedText)
{
    const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
    if (node.isEmpty())
        GTEST_SKIP() << "node (nodejs) is not installed; scripts/install-deps installs it";

    QJsonArray pairs;
    for (const LinkCase& linkCase : linkCases) {
        const QString typed = QString::fromUtf8(linkCase.typed);
        Website site;
        site.pages = {pageLinkingTo(typed)};
        // The export writes linked pages, the in-editor preview embedded ones.
        for (const bool embedded : {false, true}) {
            const QStringList links = exportedLinks(HTMLRenderer::html(site, site.pages[0], embedded));
            EXPECT_EQ(links.size(), linkCase.written ? 3 : 0)
                << linkCase.typed << (embedded ? " (embedded)" : " (linked)");
            for (const QString& link : links)
                pairs.append(QJsonArray{typed, link});
        }
    }

    QProcess browser;
    browser.start(node, {QStringLiteral("-e"), QString::fromUtf8(browserReading)});
    ASSERT_TRUE(browser.waitForStarted());
    browser.write(QJsonDocument(pairs).toJson(QJsonDocument::Compact));
    browser.closeWriteChannel();
    ASSERT_TRUE(browser.waitForFinished(120000));
    ASSERT_EQ(browser.exitCode(), 0) << browser.readAllStandardError().toStdString();
    const QJsonArray places = QJsonDocument::fromJson(browser.readAllStandardOutput()).array();
    ASSERT_EQ(places.size(), pairs.size());
    for (qsizetype index = 0; index < pairs.size(); ++index) {
        const QJsonArray pair = pairs[index].toArray();
        const QJsonArray place = places[index].toArray();
        EXPECT_FALSE(place[0].isNull()) << pair[0].toString().toStdString();
        EXPECT_EQ(place[1], place[0])
            << "typed " << pair[0].toString().toStdString() << ", exported "
            << pair[1].toString().toStdString() << ", leads to " << place[1].toString().toStdString()
            << " instead of " << place[0].toString().toStdString();
    }
}

} // namespace
