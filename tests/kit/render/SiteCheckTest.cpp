/*
 * Pins down what reviewIssues reports for a website: the identifier, message, place and order of
 * each finding. Small builders make components, and siteWith wraps one in a page that is clean at
 * page level, so a table of cases can state a component's findings alone. Further tests cover the
 * rules for pages, the order across pages and components, the check split into parts, and the
 * setting that siteIssueField gives for a finding. Expected lists are compared whole, so a
 * surplus, missing or misplaced finding fails a test just as a wrong one does.
 */
#include "render/SiteCheck.h"

#include "SiteIssuePrinting.h"
#include "common/CancelledError.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>

namespace tovalen {

namespace {

// Finding identifiers begin with, and for deleted pages also end in, an identifier in this
// spelling. QUuid writes lower case, so without toUpper() the expected identifiers would not
// match.
QString text(const QUuid& id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

// A link address and a target page are set independently, and either may be absent. The cases for
// deleted pages pass no address, so that only the page can give a finding.
TextRun linkRun(qint64 location, qint64 length, std::optional<QString> link, std::optional<QUuid> page = {})
{
    TextRun run;
    run.location = location;
    run.length = length;
    run.style.link = std::move(link);
    run.style.targetPageID = page;
    return run;
}

// The level is passed through as given, absent included, because the check reads an absent level
// as 1. A heading without a level therefore serves as a page's one H1.
Component heading(std::optional<qint64> level)
{
    Component result(ComponentKind::Heading);
    result.content = QStringLiteral("Welcome");
    result.headingLevel = level;
    return result;
}

// One page that passes the page-level rules, so each case sees only its component.
Website siteWith(const Component& component)
{
    // A new Website already holds a page, which is why first() can be used without adding one.
    Website site;
    Page& page = site.pages.first();
    page.pageDescription = QStringLiteral("A page.");
    Section section;
    // The heading is the page's single H1. The component under test must stay second, because
    // ComponentRules replaces the one at index 1.
    section.components = {heading(std::nullopt), component};
    page.sections = {section};
    return site;
}

// Made anew on each run and given to no page, so a link to it counts as a link to a deleted page.
const QUuid goneID = QUuid::createUuid();
const QByteArray someBytes = QByteArray("\x89PNG", 4);

// One component and the findings it must give. An empty `expected` means that the component must
// pass without any.
struct ComponentCase
{
    const char* name;
    // Receives the identifier of the page the component will stand on, for cases that need a link
    // to a page that exists. The website is made first, so a finished component could not know it.
    std::function<Component(const QUuid& existingPage)> make;
    // Expected findings for the component: id suffix, message, table cell.
    struct Finding
    {
        // What follows the component's own identifier and a hyphen. The component gets its
        // identifier when it is made, so the case cannot spell out the whole.
        QString suffix;
        QString message;
        // Row and column count from 0, while the message counts from 1: row 0 and column 2 go with
        // "Table row 1, column 3".
        std::optional<qint64> row = std::nullopt;
        std::optional<qint64> column = std::nullopt;
    };
    std::vector<Finding> expected;
};

// Without a picture, neither image data nor an asset identifier is set, which gives the "has no
// image" finding.
Component image(const QString& alt, bool withPicture)
{
    Component result(ComponentKind::Image);
    result.content = alt;
    if (withPicture)
        result.imageData = someBytes;
    return result;
}

Component button(const QString& caption, std::optional<QString> link, std::optional<QUuid> page = {})
{
    Component result(ComponentKind::Button);
    result.content = caption;
    result.link = std::move(link);
    result.targetPageID = page;
    return result;
}

Component textWith(const QString& content, const TextRuns& runs)
{
    Component result(ComponentKind::Text);
    result.content = content;
    result.textRuns = runs;
    return result;
}

// `count` flags, each two regional indicators, with an acute accent on the last one.
QString flagsThenAccent(int count)
{
    QString text;
    // Each regional indicator lies outside the 16-bit range and takes two UTF-16 units, so a flag
    // takes four. Sixty flags and the accent make 60 × 4 + 1 = 241 units.
    for (int index = 0; index < count; ++index)
        text += QStringLiteral("\U0001F1E9\U0001F1EA");
    // The accent joins the flag before it, so it adds a unit but no user-perceived character.
    return text + QChar(0x0301);
}

const QString altMessage = QStringLiteral("Image needs alternative text describing its content or purpose.");
const QString noPicture = QStringLiteral("Image component has no image.");

std::vector<ComponentCase> componentCases()
{
    const QString gone = text(goneID);
    return {
        {"placeholder alternative text and no picture",
         [](const QUuid&) { return image(QStringLiteral("Describe your image"), false); },
         {{"alt", altMessage}, {"image", noPicture}}},
        {"blank alternative text",
         [](const QUuid&) { return image(QStringLiteral(" \n "), true); },
         {{"alt", altMessage}}},
        {"placeholder with a leading space is a real text",
         [](const QUuid&) { return image(QStringLiteral(" Describe your image"), true); },
         {}},
        {"decorative image without link: only the picture counts",
         [](const QUuid&) {
             // The empty text would give the "alt" finding on an image that is not decorative.
             Component result = image(QString(), false);
             result.decorativeImage = true;
             return result;
         },
         {{"image", noPicture}}},
        {"image asset identifier without asset",
         [](const QUuid&) {
             // siteWith puts no assets in the website, so this identifier finds nothing and the
             // image counts as having no picture.
             Component result = image(QStringLiteral("Harbour"), false);
             result.assetID = QStringLiteral("missing-png");
             return result;
         },
         {{"image", noPicture}}},
        {"image linked to a deleted page",
         [](const QUuid&) {
             Component result = image(QStringLiteral("Harbour at dawn"), true);
             result.targetPageID = goneID;
             return result;
         },
         {{"component-page-" + gone, QStringLiteral("Harbour at dawn: link points to a deleted page.")}}},
        {"image with a blank link is fine",
         [](const QUuid&) {
             // Unlike a button, an image need not lead anywhere, so a blank link reads as no link
             // and not as an invalid one.
             Component result = image(QStringLiteral("Harbour"), true);
             result.link = QStringLiteral("  ");
             return result;
         },
         {}},
        {"button whose page exists ignores its link",
         [](const QUuid& existing) {
             // This address would be invalid by itself, so the case passes only if the target page
             // takes precedence over the link.
             return button(QStringLiteral("Home"), QStringLiteral("files/x.pdf"), existing);
         },
         {}},
        {"button with a blank link has no destination",
         [](const QUuid&) { return button(QStringLiteral("Order"), QStringLiteral(" \t")); },
         {{"component-empty", QStringLiteral("Order: button has no destination.")}}},
        {"button without link has no destination",
         [](const QUuid&) { return button(QString(), std::nullopt); },
         {{"component-empty", QStringLiteral(": button has no destination.")}}},
        {"button with a relative address",
         [](const QUuid&) {
             // The spaces around the address are trimmed before it goes into the identifier and
             // the message.
             return button(QStringLiteral("Learn more"), QStringLiteral(" files/report.pdf "));
         },
         {{"component-invalid-files/report.pdf",
           QStringLiteral("Learn more: invalid link address ‘files/report.pdf’.")}}},
        {"valid addresses",
         [](const QUuid&) {
             return textWith(QStringLiteral("abc"),
                             {linkRun(0, 1, QStringLiteral("https://example.com/a")),
                              linkRun(1, 1, QStringLiteral("mailto:ann@example.com")),
                              linkRun(2, 1, QStringLiteral("  http://example.org  "))});
         },
         {}},
        {"invalid text addresses, each once",
         [](const QUuid&) {
             // Five runs give four findings: "mailto:" stands in the second and the fourth run,
             // and the repeat is dropped. The rest keep the order of the runs.
             return textWith(QStringLiteral("abcdef"),
                             {linkRun(0, 1, QStringLiteral("http://")),
                              linkRun(1, 1, QStringLiteral("mailto:")),
                              linkRun(2, 1, QStringLiteral("javascript:alert(1)")),
                              linkRun(3, 1, QStringLiteral("mailto:")),
                              linkRun(4, 1, QStringLiteral("https://exa\nmple.com"))});
         },
         {{"text-invalid-http://", QStringLiteral("abcdef: invalid link address ‘http://’.")},
          {"text-invalid-mailto:", QStringLiteral("abcdef: invalid link address ‘mailto:’.")},
          {"text-invalid-javascript:alert(1)",
           QStringLiteral("abcdef: invalid link address ‘javascript:alert(1)’.")},
          {"text-invalid-https://exa\nmple.com",
           QStringLiteral("abcdef: invalid link address ‘https://exa\nmple.com’.")}}},
        {"two runs to one deleted page give one finding",
         [](const QUuid&) {
             return textWith(QStringLiteral("see here"),
                             {linkRun(0, 3, std::nullopt, goneID), linkRun(4, 4, std::nullopt, goneID)});
         },
         {{"text-page-" + gone, QStringLiteral("see here: link points to a deleted page.")}}},
        {"the label is the first 60 user-perceived characters",
         [](const QUuid&) {
             // "e" + combining acute is one character of the label, two UTF-16 units.
             const QString content = QString(59, u'a') + QStringLiteral("e\u0301") + QStringLiteral("tail");
             // The label keeps 60 characters in 61 UTF-16 units and drops "tail". A cut after 60
             // units would lose the accent.
             return button(content, QStringLiteral("ftp://example.com"));
         },
         {{"component-invalid-ftp://example.com",
           QString(59, u'a') + QStringLiteral("e\u0301: invalid link address ‘ftp://example.com’.")}}},
        // Labels of long texts: only a prefix is looked at, which must not change where
        // the 60th character ends.
        {"a long text is cut after its 60th character",
         [](const QUuid&) { return button(QString(5000, u'b'), QStringLiteral("ftp://x")); },
         {{"component-invalid-ftp://x",
           QString(60, u'b') + QStringLiteral(": invalid link address ‘ftp://x’.")}}},
        {"a character of many combining marks is never cut",
         [](const QUuid&) {
             // 59 characters, then one "e" with 2,000 accents, then more text.
             return button(QString(59, u'a') + u'e' + QString(2000, QChar(0x0301)) + QString(300, u'z'),
                           QStringLiteral("ftp://x"));
         },
         {{"component-invalid-ftp://x", QString(59, u'a') + u'e' + QString(2000, QChar(0x0301)) +
                                            QStringLiteral(": invalid link address ‘ftp://x’.")}}},
        {"the character that ends where the looked-at prefix ends is taken whole",
         [](const QUuid&) {
             // 60 flags of four UTF-16 units each, the last one accented: the 60th
             // character ends one unit after the first 240.
             return button(flagsThenAccent(60) + flagsThenAccent(20), QStringLiteral("ftp://x"));
         },
         {{"component-invalid-ftp://x",
           flagsThenAccent(60) + QStringLiteral(": invalid link address ‘ftp://x’.")}}},
        {"table cells: links by visible cell, covered cells skipped",
         [](const QUuid&) {
             Component table(ComponentKind::Table);
             SiteTable data;
             data.cells = {{"Day", "Hours", "Where"}, {"Mon", "9–5", "Quay"}, {"Tue", "", ""}};
             // The merge starts at row 1, column 1 and spans two rows and two columns, so it hides
             // 1:2, 2:1 and 2:2. The link in 1:1 is still reported, as that cell stays visible.
             data.merges = QList<TableMerge>{TableMerge{1, 1, 2, 2}};
             // Keys are "row:column", counted from 0. The bad address under 2:2 must give nothing.
             data.cellTextRuns = QMap<QString, TextRuns>{
                 {"0:2", {linkRun(0, 5, QStringLiteral("quay.html"))}},
                 {"1:1", {linkRun(0, 1, std::nullopt, goneID)}},
                 {"2:2", {linkRun(0, 1, QStringLiteral("bad address"))}}, // covered by the merge
             };
             table.setTable(data);
             return table;
         },
         {{"cell-0-2-invalid-quay.html",
           QStringLiteral("Table row 1, column 3: invalid link address ‘quay.html’."), 0, 2},
          {"cell-1-1-page-" + gone, QStringLiteral("Table row 2, column 2: link points to a deleted page."),
           1, 1}}},
    };
}

// Runs each case on a website of its own and compares the complete list, so a page-level finding
// let through by siteWith would fail the case too.
TEST(SiteCheck, ComponentRules)
{
    for (const ComponentCase& c : componentCases()) {
        SCOPED_TRACE(c.name);
        // The divider only holds the place at index 1 until the case's component can be made with
        // the page's identifier.
        Website site = siteWith(Component(ComponentKind::Divider));
        site.pages.first().sections.first().components[1] = c.make(site.pages.first().id);
        const Page& page = site.pages.first();
        const Section& section = page.sections.first();
        const Component& component = section.components[1];
        QList<SiteIssue> expected;
        // Section and component are named in each finding, while row and column stay empty except
        // for links in table cells.
        for (const auto& finding : c.expected)
            expected.append(SiteIssue{text(component.id) + u'-' + finding.suffix, page.id, section.id,
                                      component.id, finding.message, finding.row, finding.column});
        EXPECT_EQ(reviewIssues(site), expected);
    }
}

TEST(SiteCheck, PageRules)
{
    Website empty;
    // The page that a new Website starts with has to go, or this would not be the check of a site
    // without pages.
    empty.pages.clear();
    EXPECT_EQ(reviewIssues(empty), QList<SiteIssue>());

    Website site;
    Page& page = site.pages.first();
    // A description of white space alone counts as none.
    page.pageDescription = QStringLiteral(" \n\t");
    const QString stem = text(page.id);
    const QString noDescription = QStringLiteral("Consider adding a page description summarizing this page.");
    const QString noH1 = QStringLiteral("Consider adding an H1 heading for the page's main title.");
    // These findings concern the page as a whole, so they name no section or component.
    EXPECT_EQ(reviewIssues(site),
              (QList<SiteIssue>{{stem + u"-description", page.id, {}, {}, noDescription, {}, {}},
                                {stem + u"-h1", page.id, {}, {}, noH1, {}, {}}}));

    // One H1 is right, whatever else the page holds; a level-2 heading does not count.
    page.pageDescription = QStringLiteral("About the bakery");
    Section section;
    section.components = {heading(2), heading(1)};
    page.sections = {section};
    EXPECT_EQ(reviewIssues(site), QList<SiteIssue>());

    // An absent level and a level of 0 both read as 1.
    section.components = {heading(std::nullopt), heading(2), heading(0), heading(1)};
    // The page holds a copy of the section, so the changed components reach it only by assigning
    // the section again.
    page.sections = {section};
    const QString three =
        QStringLiteral("This page has 3 H1 headings. Review whether one main H1 and lower-level "
                       "subheadings would describe its structure better.");
    QList<SiteIssue> expected;
    // Index 1 is the level-2 heading and is left out. Each of the other three gets a finding of
    // its own, with the same message that gives the total.
    for (const int index : {0, 2, 3}) {
        const QUuid id = section.components[index].id;
        expected.append(SiteIssue{text(id) + u"-h1", page.id, section.id, id, three, {}, {}});
    }
    EXPECT_EQ(reviewIssues(site), expected);
}

TEST(SiteCheck, OrderFollowsPagesThenRulesThenComponents)
{
    Website site;
    Page first(QStringLiteral("First"));
    Page second(QStringLiteral("Second"));
    second.pageDescription = QStringLiteral("Described");

    // One component that breaks four rules at once: placeholder text, no picture, an invalid link
    // of its own and an invalid link in its text. This shows the order of rules within a
    // component.
    Component photo = image(QStringLiteral("Describe your image"), false);
    photo.link = QStringLiteral("not a link");
    TextRuns captionRuns = {linkRun(0, 2, QStringLiteral("nope"))};
    photo.textRuns = captionRuns;
    Component order = button(QStringLiteral("Order"), std::nullopt, goneID);
    Section top;
    top.components = {photo, heading(1)};
    Section bottom;
    bottom.components = {order, heading(1)};
    first.sections = {top, bottom};
    // The second page is described but has no sections, so its missing H1 is its only finding.
    site.pages = {first, second};

    const QList<SiteIssue> issues = reviewIssues(site);
    QStringList ids;
    for (const SiteIssue& issue : issues)
        ids.append(issue.id);
    const QString p1 = text(first.id), p2 = text(second.id);
    const QString photoID = text(photo.id), orderID = text(order.id);
    const QString h1a = text(top.components[1].id), h1b = text(bottom.components[1].id);
    // The page's own rules come first, and its H1 findings from both sections stand together
    // before any component's. Components follow in section order, each with all its findings, and
    // only then the next page.
    EXPECT_EQ(ids, (QStringList{p1 + u"-description", h1a + u"-h1", h1b + u"-h1", photoID + u"-alt",
                                photoID + u"-image", photoID + u"-component-invalid-not a link",
                                photoID + u"-text-invalid-nope", orderID + u"-component-page-" + text(goneID),
                                p2 + u"-h1"}));
}

// Checked in parts at once, a site gives the findings of one check in the same order,
// with a finding of a component that shows on pages of several parts given once.
TEST(SiteCheck, InPartsAsInOne)
{
    // Made once outside the loop, so its copies on all the pages keep one identifier, whereas the
    // "Own" button is new on each page.
    const Component shared = button(QStringLiteral("Shared"), std::nullopt, std::nullopt);
    Website site;
    site.pages.clear();
    // The 1,200 pages give 1,200 missing descriptions, 1,200 findings for their own buttons, 800
    // for the 400 pages with two H1s, and one for the shared button: 3,201 in all.
    for (int index = 0; index < 1200; ++index) {
        Page page(QStringLiteral("Page %1").arg(index));
        Section section;
        section.components = {button(QStringLiteral("Own"), std::nullopt, std::nullopt), shared, heading(1)};
        if (index % 3 == 0)
            section.components.append(heading(1));
        page.sections = {section};
        site.pages.append(page);
    }
    const QList<SiteIssue> whole = reviewIssues(site);
    const auto sharedFindings = std::count_if(whole.cbegin(), whole.cend(), [&shared](const SiteIssue& issue) {
        return issue.componentID == shared.id;
    });
    // Makes sure the whole check gives the shared finding once. Otherwise the comparisons below
    // would not show that repeats are dropped across parts.
    ASSERT_EQ(sharedFindings, 1);
    const CancellationToken token;
    // Seven does not divide 1,200, so parts of unequal size are covered as well.
    for (const int parts : {1, 2, 3, 4, 7})
        EXPECT_EQ(reviewIssuesInParts(site, token, parts), whole) << parts << " parts";
    // Comes last because the loop above uses the same token. A cancelled check must throw and not
    // return the findings of some parts.
    token.cancel();
    EXPECT_THROW(reviewIssuesInParts(site, token, 4), CancelledError);
}

// Each finding names the setting that fixes it, or none when the fix is in the text itself.
TEST(SiteCheck, FindingsNameTheSettingToFix)
{
    Website site;
    Page& page = site.pages.first();
    Section section;
    Component table(ComponentKind::Table);
    SiteTable data;
    data.cells = {{"Menu"}};
    data.cellTextRuns = QMap<QString, TextRuns>{{"0:0", {linkRun(0, 4, QStringLiteral("not a link"))}}};
    table.setTable(data);
    section.components = {image(QString(), false),
                          button(QStringLiteral("Order"), QStringLiteral("not a link")),
                          button(QStringLiteral("Back"), std::nullopt, goneID),
                          button(QStringLiteral("Later"), std::nullopt),
                          textWith(QStringLiteral("Visit"), {linkRun(0, 5, std::nullopt, goneID)}),
                          table};
    page.sections = {section};

    // Keyed by message, so every finding here needs a message of its own. Two alike would
    // overwrite each other and hide one; the labels "Order", "Back", "Later" and "Visit" keep them
    // apart.
    QMap<QString, SiteIssueField> fields;
    for (const SiteIssue& issue : reviewIssues(site))
        fields.insert(issue.message, siteIssueField(issue));
    // The same fault can map differently: a bad link on a button leads to its link setting, but
    // one in a text or a table cell belongs to a run of the text and gives None.
    const QMap<QString, SiteIssueField> expected = {
        {QStringLiteral("Consider adding a page description summarizing this page."),
         SiteIssueField::PageDescription},
        {QStringLiteral("Consider adding an H1 heading for the page's main title."), SiteIssueField::None},
        {altMessage, SiteIssueField::AlternativeText},
        {noPicture, SiteIssueField::None},
        {QStringLiteral("Order: invalid link address ‘not a link’."), SiteIssueField::Link},
        {QStringLiteral("Back: link points to a deleted page."), SiteIssueField::Link},
        {QStringLiteral("Later: button has no destination."), SiteIssueField::Link},
        {QStringLiteral("Visit: link points to a deleted page."), SiteIssueField::None},
        {QStringLiteral("Table row 1, column 1: invalid link address ‘not a link’."), SiteIssueField::None},
    };
    EXPECT_EQ(fields, expected);
}

} // namespace
} // namespace tovalen
