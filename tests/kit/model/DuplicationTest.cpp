/*
 * Checks that duplicating pages, sections and components gives equal content under new
 * identifiers, and that reorder moves list elements by identifier. The page test builds a Website,
 * copies a page, then puts the source's identifiers and title back into the copy so that a plain
 * == covers the remaining fields. Copy titles and moves are tested from tables of cases, with
 * SCOPED_TRACE naming the row that fails. Reordering is tried first on a small local type and then
 * on the model's own lists.
 */
#include "model/Reordering.h"
#include "model/Website.h"

#include <QSet>
#include <gtest/gtest.h>

namespace tovalen {
namespace {

// Builds a page with nine identifiers: its own, two for sections and six for components. The page
// copy test counts on these numbers.
Page pageWithContent(const QString& title)
{
    Page page(title);
    page.exportName = QStringLiteral("about-us");
    page.browserTitle = QStringLiteral("About");
    page.showInNavigation = false;
    for (int s = 0; s < 2; ++s) {
        // Section and components are constructed inside the loop so that each round gets new
        // identifiers; reusing the objects would repeat them, because plain copying keeps the id.
        Section section;
        // Paddings 10 and 11 tell the sections apart, so a copy with the two swapped would not
        // compare equal.
        section.padding = 10 + s;
        Component image(ComponentKind::Image);
        image.assetID = QStringLiteral("abc-png");
        Component text(ComponentKind::Text);
        text.textRuns = TextRuns{{0, 4, TextStyle()}};
        section.components = {image, text, Component(ComponentKind::Table)};
        page.sections.append(section);
    }
    return page;
}

// The set merges equal identifiers, so its size falls below the number of records as soon as two
// of them share one.
QSet<QUuid> identifiers(const Page& page)
{
    QSet<QUuid> ids = {page.id};
    for (const Section& section : page.sections) {
        ids.insert(section.id);
        for (const Component& component : section.components)
            ids.insert(component.id);
    }
    return ids;
}

// The copy equals its source in everything but the identifiers (and the title).
Page withIdentifiersOf(Page copy, const Page& source)
{
    copy.id = source.id;
    copy.title = source.title;
    // Both lengths bound the loops, so a copy with missing or extra records is not indexed out of
    // range; the caller's comparison then reports the difference.
    for (qsizetype s = 0; s < copy.sections.size() && s < source.sections.size(); ++s) {
        copy.sections[s].id = source.sections[s].id;
        for (qsizetype c = 0;
             c < copy.sections[s].components.size() && c < source.sections[s].components.size(); ++c)
            copy.sections[s].components[c].id = source.sections[s].components[c].id;
    }
    return copy;
}

QStringList titles(const Website& site)
{
    QStringList result;
    for (const Page& page : site.pages)
        result.append(page.title);
    return result;
}

TEST(DuplicationTest, PageCopyFollowsItsSourceWithFreshIdentifiers)
{
    Website site;
    site.pages = {Page(QStringLiteral("Home")), pageWithContent(QStringLiteral("About")),
                  Page(QStringLiteral("End"))};
    // Held by value and taken before the call, because duplicatePage inserts into site.pages and
    // the page is later compared with its former state.
    const Page source = site.pages[1];

    const std::optional<QUuid> copyID = site.duplicatePage(source.id);

    // These two checks end the test on failure, since the lines after them index the third page
    // and dereference copyID.
    ASSERT_TRUE(copyID.has_value());
    ASSERT_EQ(titles(site), (QStringList{"Home", "About", "About Copy", "End"}));
    const Page& copy = site.pages[2];
    EXPECT_EQ(copy.id, *copyID);
    EXPECT_EQ(site.pages[1], source) << "the source is untouched";
    EXPECT_TRUE(identifiers(copy).intersect(identifiers(source)).isEmpty());
    EXPECT_EQ(identifiers(copy).size(), 1 + 2 + 6) << "every identifier distinct";
    EXPECT_EQ(withIdentifiersOf(copy, source), source) << "everything else copied, export name included";
}

// One row: the titles of the site, the index of the page to duplicate, and the title expected on
// the page right after it.
struct TitleCase
{
    const char* name;
    QStringList titles;
    qsizetype duplicated;
    QString expected;
};

TEST(DuplicationTest, PageCopyTitleIsTheFirstNotTaken)
{
    // In the second row "Home Copy" is taken and "HOME COPY 2" matches apart from case, so 3 is
    // the first free number. Duplicating "Home Copy" itself appends another "Copy" instead of
    // counting up, and an empty title is treated as "Page".
    const std::vector<TitleCase> cases = {
        {"first copy", {"Home", "About"}, 0, "Home Copy"},
        {"numbers run on, letter case ignored", {"Home", "Home Copy", "HOME COPY 2"}, 0, "Home Copy 3"},
        {"a copy of a copy", {"Home", "Home Copy", "HOME COPY 2"}, 1, "Home Copy Copy"},
        {"gaps are filled", {"Home", "Home Copy", "Home Copy 3"}, 0, "Home Copy 2"},
        {"empty title", {"", "Home"}, 0, "Page Copy"},
        {"empty title, taken", {"", "page copy"}, 0, "Page Copy 2"},
        {"lower-casing beyond ASCII", {"Ärger", "ÄRGER COPY"}, 0, "Ärger Copy 2"},
    };
    for (const TitleCase& c : cases) {
        SCOPED_TRACE(c.name);
        Website site;
        // A new Website already has a page, which would shift the indices that the rows use.
        site.pages.clear();
        for (const QString& title : c.titles)
            site.pages.append(Page(title));
        site.duplicatePage(site.pages[c.duplicated].id);
        EXPECT_EQ(site.pages[c.duplicated + 1].title, c.expected);
    }
}

TEST(DuplicationTest, UnknownPageChangesNothing)
{
    Website site;
    const Website before = site;
    EXPECT_EQ(site.duplicatePage(QUuid::createUuid()), std::nullopt);
    EXPECT_EQ(site, before);
}

TEST(DuplicationTest, SectionAndComponentCopiesGetNewIdentifiers)
{
    const Section section = pageWithContent(QStringLiteral("x")).sections[0];
    const Section copy = section.duplicated();
    EXPECT_NE(copy.id, section.id);
    ASSERT_EQ(copy.components.size(), section.components.size());
    for (qsizetype i = 0; i < copy.components.size(); ++i) {
        EXPECT_NE(copy.components[i].id, section.components[i].id);
        Component restored = copy.components[i];
        restored.id = section.components[i].id;
        EXPECT_EQ(restored, section.components[i]);
    }
    EXPECT_EQ(copy.components[0].assetID, QStringLiteral("abc-png"));

    // The tables in pageWithContent are left as constructed, so one with merges and cell styles is
    // checked here.
    Component table(ComponentKind::Table);
    SiteTable data;
    data.merges = QList<TableMerge>{{1, 0, 2, 2}};
    data.cellStyles = QMap<QString, TableCellStyle>{{"1:1", {}}};
    table.setTable(data);
    const Component tableCopy = table.duplicated();
    EXPECT_NE(tableCopy.id, table.id);
    EXPECT_EQ(tableCopy.tableData, table.tableData);
}

// A minimal element for reorder: the id is what it is found by, and the one-letter name makes the
// resulting order readable.
struct Item
{
    QUuid id = QUuid::createUuid();
    QString name;
};

struct ReorderCase
{
    const char* moved;
    const char* target;
    bool result;
    const char* order;
};

TEST(ReorderingTest, MovesToTheTargetsPlace)
{
    // The moved element ends at the index the target had. A to C leaves BCD and puts A at index 2,
    // giving BCAD, so a move down lands behind the target; D to B lands before it, giving ADBC.
    // Moving onto itself or naming an unknown element returns false and keeps the order.
    const std::vector<ReorderCase> cases = {
        {"A", "C", true, "BCAD"},  {"D", "B", true, "ADBC"},  {"B", "C", true, "ACBD"},
        {"C", "B", true, "ACBD"},  {"A", "D", true, "BCDA"},  {"D", "A", true, "DABC"},
        {"B", "B", false, "ABCD"}, {"A", "?", false, "ABCD"}, {"?", "A", false, "ABCD"},
    };
    for (const ReorderCase& c : cases) {
        SCOPED_TRACE(std::string(c.moved) + " to " + c.target);
        QList<Item> list;
        for (const char* name : {"A", "B", "C", "D"})
            list.append(Item{QUuid::createUuid(), QString::fromLatin1(name)});
        // A name that is not in the list, such as "?", yields a fresh identifier that matches no
        // element.
        const auto idOf = [&list](const char* name) {
            for (const Item& item : list)
                if (item.name == QLatin1String(name))
                    return item.id;
            return QUuid::createUuid();
        };
        EXPECT_EQ(reorder(list, idOf(c.moved), idOf(c.target)), c.result);
        QString order;
        for (const Item& item : list)
            order += item.name;
        EXPECT_EQ(order, QString::fromLatin1(c.order));
    }
}

TEST(ReorderingTest, WorksOnTheModelsLists)
{
    Website site;
    site.pages = {Page(QStringLiteral("One")), Page(QStringLiteral("Two"))};
    EXPECT_TRUE(reorder(site.pages, site.pages[1].id, site.pages[0].id));
    EXPECT_EQ(titles(site), (QStringList{"Two", "One"}));

    Section section;
    section.components = {Component(ComponentKind::Heading), Component(ComponentKind::Button)};
    EXPECT_TRUE(reorder(section.components, section.components[0].id, section.components[1].id));
    EXPECT_EQ(section.components[0].kind, ComponentKind::Button);

    QList<Section> sections = {Section(), Section()};
    // Copied first, because after the move sections[0] is the other section.
    const QUuid first = sections[0].id;
    EXPECT_TRUE(reorder(sections, first, sections[1].id));
    EXPECT_EQ(sections[1].id, first);
}

} // namespace
} // namespace tovalen
