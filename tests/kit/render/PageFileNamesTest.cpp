/*
 * Checks how page titles and export names become unique file names, and that PageFileNamesCache
 * agrees with a PageFileNames table built from nothing. Names are given in page order, so a page's
 * name can depend on the pages before it. The first tests compare with written-out names; the
 * cache tests keep one cache through a series of renames and compare it with a fresh table after
 * each. The last one counts tables to show that the cache avoids needless rebuilding.
 */
#include "render/HTMLRenderer.h"
#include "render/PageFileNamesCache.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <random>

using namespace tovalen;

namespace {

// An unset exportName and a blank one are different inputs, although both lead to a name made from
// the title.
struct PageSpec
{
    const char* title;
    std::optional<const char*> exportName = std::nullopt;
};

Website siteWith(const std::vector<PageSpec>& specs)
{
    Website site;
    // A new Website comes with a page of its own, which would otherwise take index.html and shift
    // every expected name.
    site.pages.clear();
    for (const PageSpec& spec : specs) {
        Page page(QString::fromUtf8(spec.title));
        if (spec.exportName)
            page.exportName = QString::fromUtf8(*spec.exportName);
        site.pages.append(page);
    }
    return site;
}

QStringList filenames(const Website& site)
{
    QStringList names;
    for (const Page& page : site.pages)
        names.append(HTMLRenderer::filename(page, site));
    return names;
}

TEST(PageFileNames, FollowPageOrderAndStayUnique)
{
    const QString hundredLetters(100, u'a');
    const QString seventyLetters(70, u'a');
    // Gives a slug of 69 b's, a hyphen and a c, 71 characters in all. Cutting it to 70 would leave
    // the hyphen at the end, so the expected name has just the 69 b's.
    const std::string cut = std::string(69, 'b').append(" c");
    // The first page is index.html even with an export name, and a later "Index" has to become
    // index-2. A taken name gets the first free number from 2 on, added to the plain slug: after
    // about-2 and about, another "About" becomes about-3, not about-2-2. The .html ending is cut
    // from export names but not from titles.
    const struct
    {
        const char* label;
        std::vector<PageSpec> pages;
        QStringList expected;
    } cases[] = {
        {"first page is index", {{"Contact", "contact"}, {"About"}}, {"index.html", "about.html"}},
        {"Index after the first", {{"Home"}, {"Index"}}, {"index.html", "index-2.html"}},
        {"repeated titles",
         {{"Home"}, {"About"}, {"About"}, {"About"}},
         {"index.html", "about.html", "about-2.html", "about-3.html"}},
        {"suffix appended to the slug, not to the previous attempt",
         {{"Home"}, {"About 2"}, {"About"}, {"About"}},
         {"index.html", "about-2.html", "about.html", "about-3.html"}},
        {"export name trimmed, .HTML cut",
         {{"Home"}, {"Whatever", " Contact.HTML "}},
         {"index.html", "contact.html"}},
        {"title keeps .html as a word", {{"Home"}, {"About.html"}}, {"index.html", "about-html.html"}},
        {"blank export name falls back to the title",
         {{"Home"}, {"Team", "  .html "}},
         {"index.html", "team.html"}},
        {"punctuation only", {{"Home"}, {"?!…"}, {"---"}}, {"index.html", "page.html", "page-2.html"}},
        {"punctuation runs become one hyphen",
         {{"Home"}, {"  Fish & Chips!  "}},
         {"index.html", "fish-chips.html"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(filenames(siteWith(c.pages)), c.expected) << c.label;

    // "x" and "y" are placeholders for the long titles set below.
    Website longTitles = siteWith({{"Home"}, {"x"}, {"y"}});
    longTitles.pages[1].title = hundredLetters;
    longTitles.pages[2].title = QString::fromStdString(cut); // the 70th character is the hyphen
    EXPECT_EQ(filenames(longTitles),
              QStringList({"index.html", seventyLetters + ".html", QString(69, u'b') + ".html"}));
}

TEST(PageFileNames, FoldCaseAndDiacritics)
{
    // NFD, non-spacing marks dropped, lower-cased; letters without a decomposition
    // (ß, ø, æ, ligatures) are not letters a to z and split the name.
    const struct
    {
        const char* title;
        const char* expected;
    } cases[] = {
        {"Café", "cafe.html"},         {"ÄPFEL", "apfel.html"},     {"Crème Brûlée", "creme-brulee.html"},
        {"Ångström", "angstrom.html"}, {"Straße", "stra-e.html"},   {"Smørrebrød", "sm-rrebr-d.html"},
        {"Æble", "ble.html"},          {"ﬁsh ﬂour", "sh-our.html"}, {"Œuvre", "uvre.html"},
        {"İstanbul", "istanbul.html"}, {"Ελλάδα", "page.html"},     {"Über 2 Städte", "uber-2-stadte.html"},
    };
    for (const auto& c : cases) {
        // The title under test goes on the second page, because the first would be index.html
        // whatever its title.
        const Website site = siteWith({{"Home"}, {c.title}});
        EXPECT_EQ(HTMLRenderer::filename(site.pages[1], site), QString::fromLatin1(c.expected)) << c.title;
    }
}

TEST(PageFileNames, UnknownPageGetsPageHtml)
{
    const Website site = siteWith({{"Home"}, {"About"}});
    // The new page has an id that the site does not contain. filename answers with a fallback,
    // while find on the table reports the miss as nullopt.
    EXPECT_EQ(HTMLRenderer::filename(Page(QStringLiteral("Elsewhere")), site), "page.html");
    const PageFileNames names(site);
    EXPECT_EQ(names.find(QUuid::createUuid()), std::nullopt);
    EXPECT_EQ(names.find(site.pages[1].id), QStringLiteral("about.html"));
}

TEST(PageFileNames, ARepeatedIdKeepsTheNameOfItsFirstPage)
{
    Website site = siteWith({{"Home"}, {"About"}, {"Team"}, {"Team"}});
    // Names are looked up by id, so asking for page 2 finds the entry of page 1 and returns
    // about.html.
    site.pages[2].id = site.pages[1].id;
    // The repeated page still takes its name, so the later "Team" becomes team-2.
    EXPECT_EQ(filenames(site), QStringList({"index.html", "about.html", "about.html", "team-2.html"}));
}

// Every page's name from the cache equals the name a table made anew gives it.
void expectNamesOfATableMadeAnew(PageFileNamesCache& cache, const Website& site, const std::string& step)
{
    const PageFileNames& cached = cache.names(site);
    // This table adds to PageFileNames::tablesMade, so a test that counts tables cannot use this
    // helper without allowing for it.
    const PageFileNames fresh(site);
    // A failed ASSERT leaves just this helper; the calling test goes on with its next case or
    // step.
    for (const Page& page : site.pages)
        ASSERT_EQ(cached.find(page.id), fresh.find(page.id))
            << step << ", page \"" << page.title.toStdString() << '"';
}

TEST(PageFileNamesCache, RenamesGiveTheNamesOfATableMadeAnew)
{
    // Titles whose names collide with each other's, numbered or not.
    const QStringList titles = {"About", "About 2", "about-3", "About",    "Index",   "Team",    "?!",
                                "Page",  "page-2",  "Team 2",  "Team-2-2", "Contact", "index-2", "About-02"};
    // Each case renames one page, and the effect on the others is what counts. With Home, Team,
    // About, About the last page is about-2; once Team is renamed to "About 2", that name is taken
    // earlier and the last page must move to about-3. Renaming the first of two "About" pages to
    // "Story" instead frees about for the second.
    const struct
    {
        const char* label;
        std::vector<PageSpec> pages;
        int renamed;
        const char* title;
        std::optional<const char*> exportName = std::nullopt;
    } cases[] = {
        {"a name no page tried", {{"Home"}, {"About"}, {"Team"}}, 1, "Story"},
        {"into a name a later page has", {{"Home"}, {"About"}, {"Team"}}, 1, "Team"},
        {"out of a name a later page tried", {{"Home"}, {"About"}, {"About"}}, 1, "Story"},
        {"into the numbered name of a later page", {{"Home"}, {"Team"}, {"About"}, {"About"}}, 1, "About 2"},
        {"out of a numbered name", {{"Home"}, {"About"}, {"About"}, {"Team"}}, 2, "Story"},
        {"into a number another page went past",
         {{"Home"}, {"Team"}, {"About"}, {"About"}, {"About"}},
         1,
         "about-2"},
        {"into index", {{"Home"}, {"About"}}, 1, "Index"},
        {"the first page", {{"Home"}, {"About"}}, 0, "About"},
        {"by its export name", {{"Home"}, {"About"}, {"Team"}}, 2, "Team", "about"},
    };
    for (const auto& c : cases) {
        Website site = siteWith(c.pages);
        PageFileNamesCache cache;
        // Fills the cache before the rename, so that the second check tests an update and not a
        // first build.
        expectNamesOfATableMadeAnew(cache, site, c.label);
        site.pages[c.renamed].title = QString::fromUtf8(c.title);
        if (c.exportName)
            site.pages[c.renamed].exportName = QString::fromUtf8(*c.exportName);
        expectNamesOfATableMadeAnew(cache, site, c.label);
    }

    // And renames at random over a site long enough for several chunks of pages.
    std::mt19937 random(53);
    Website site;
    site.pages.clear();
    // Runs past two full chunks. Multiples of 7 get their own index as a suffix and the rest get
    // 0, so titles repeat every 14 pages: pages 1, 15 and 29 are all "About 20" and need numbers.
    for (int index = 0; index < PageList::chunkSize * 2 + 9; ++index)
        site.pages.append(Page(titles[index % titles.size()] + QString::number(index % 7 == 0 ? index : 0)));
    PageFileNamesCache cache;
    expectNamesOfATableMadeAnew(cache, site, "before the renames");
    // The same cache lives through all 400 steps, so an error left by one rename can still show in
    // a later one. The constant seed repeats the same random numbers on each run.
    for (int step = 0; step < 400; ++step) {
        const qsizetype index = random() % site.pages.size();
        // About one step in five sets an export name, and none is removed again, so later steps
        // also change titles of pages that have one.
        if (random() % 5 == 0)
            site.pages[index].exportName = titles[random() % titles.size()];
        else
            site.pages[index].title =
                titles[random() % titles.size()] + (random() % 3 ? QString() : QStringLiteral(" x"));
        expectNamesOfATableMadeAnew(cache, site, "rename " + std::to_string(step));
    }
}

TEST(PageFileNamesCache, ARenameNoOtherNameDependsOnMakesNoNewTable)
{
    Website site;
    site.pages.clear();
    for (int index = 0; index < 300; ++index)
        site.pages.append(Page(QStringLiteral("Page %1").arg(index)));
    PageFileNamesCache cache;
    // Called before the counter is read, so that the table for the first build is not counted.
    cache.names(site);
    const qint64 before = PageFileNames::tablesMade();
    // No other page has or tried any of these names. "Page 150" goes back to the page's starting
    // name, and "page-150-b" merely begins like it.
    for (const char* title : {"Our Story", "Our Story again", "Page 150", "page-150-b"}) {
        site.pages[150].title = QString::fromUtf8(title);
        EXPECT_EQ(cache.names(site).find(site.pages[150].id), PageFileNames(site).find(site.pages[150].id))
            << title;
    }
    // Each of the four rounds builds one table for comparison, so a total of 4 means the cache
    // built none. The counter also includes tables from earlier tests, hence the difference from
    // before.
    EXPECT_EQ(PageFileNames::tablesMade(), before + 4) << "only the tables made here to compare with";
}

} // namespace
