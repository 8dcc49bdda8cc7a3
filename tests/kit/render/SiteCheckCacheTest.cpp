// The check that keeps each page's findings between websites: after any sequence of
// edits its findings are those of a fresh whole check, and an edit makes it review
// only the pages whose findings may have changed.
#include "render/SiteCheckCache.h"

#include "SiteIssuePrinting.h"
#include "common/CancelledError.h"
#include "render/SiteCheck.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <random>

namespace tovalen {

namespace {

// Two pictures the random websites' images may name, and one name no picture has.
struct Pictures
{
    MediaAsset first{QByteArray("first picture"), QStringLiteral("png")};
    MediaAsset second{QByteArray("second picture"), QStringLiteral("png")};
    QStringList names() const { return {first.id(), second.id(), QStringLiteral("gone-png")}; }
};

TextRun linkRun(qint64 length, std::optional<QString> link, std::optional<QUuid> page = {})
{
    TextRun run;
    run.length = length;
    run.style.link = std::move(link);
    run.style.targetPageID = page;
    return run;
}

// Random edits of a website, as the editor makes them: a copy written page by page,
// so that the chunks of pages no edit touches stay shared.
class RandomEdits
{
public:
    RandomEdits(unsigned seed, const Pictures& pictures) : m_random(seed), m_pictures(pictures) {}

    int below(int bound) { return std::uniform_int_distribution<int>(0, bound - 1)(m_random); }
    bool chance(int percent) { return below(100) < percent; }

    // Some page's identifier, or one no page has.
    QUuid somePage(const Website& site)
    {
        if (site.pages.isEmpty() || chance(15))
            return m_gone;
        return site.pages[below(int(site.pages.size()))].id;
    }
    std::optional<QString> someAddress()
    {
        static const QStringList addresses = {QStringLiteral("https://example.com/a"),
                                              QStringLiteral("mailto:"), QStringLiteral("files/report.pdf"),
                                              QStringLiteral(" "), QStringLiteral("http://example.org")};
        if (chance(20))
            return std::nullopt;
        return addresses[below(int(addresses.size()))];
    }

    Component component(const Website& site)
    {
        switch (below(6)) {
        case 0: {
            Component heading(ComponentKind::Heading);
            heading.content = QStringLiteral("Heading");
            heading.headingLevel = below(3);
            return heading;
        }
        case 1: {
            Component image(ComponentKind::Image);
            image.content = chance(50) ? QStringLiteral("Harbour") : QStringLiteral("Describe your image");
            if (chance(70))
                image.assetID = m_pictures.names()[below(3)];
            image.decorativeImage = chance(20);
            if (chance(40))
                image.targetPageID = somePage(site);
            else
                image.link = someAddress();
            return image;
        }
        case 2: {
            Component button(ComponentKind::Button);
            button.content = QStringLiteral("Order");
            if (chance(50))
                button.targetPageID = somePage(site);
            else
                button.link = someAddress();
            return button;
        }
        case 3: {
            Component table(ComponentKind::Table);
            SiteTable data;
            data.cells = {{"Day", "Hours"}, {"Mon", "9–5"}};
            data.cellTextRuns = QMap<QString, TextRuns>{
                {SiteTable::cellKey(below(2), below(2)), {linkRun(2, someAddress(), std::nullopt)}},
                {SiteTable::cellKey(below(2), below(2)), {linkRun(2, std::nullopt, somePage(site))}}};
            table.setTable(data);
            return table;
        }
        default: {
            Component text(ComponentKind::Text);
            text.content = QStringLiteral("See the menu");
            if (chance(60))
                text.textRuns = TextRuns{linkRun(3, someAddress()), linkRun(9, std::nullopt, somePage(site))};
            return text;
        }
        }
    }

    Section section(const Website& site)
    {
        Section section;
        const int count = below(4);
        for (int index = 0; index < count; ++index)
            section.components.append(component(site));
        return section;
    }

    Page page(const Website& site)
    {
        Page page(QStringLiteral("Page %1").arg(++m_made));
        if (chance(50))
            page.pageDescription = chance(80) ? QStringLiteral("About") : QStringLiteral(" ");
        const int count = 1 + below(2);
        for (int index = 0; index < count; ++index)
            page.sections.append(section(site));
        return page;
    }

    Website site(int pages)
    {
        Website site;
        site.pages.clear();
        site.assets.insert(m_pictures.first.id(), m_pictures.first);
        for (int index = 0; index < pages; ++index)
            site.pages.append(page(site));
        return site;
    }

    // One edit of the kinds a user makes; returns what it did, for the failure's trace.
    // `mayShareComponents` false leaves out the one edit that shows a component on two
    // pages, after which the findings are always joined anew.
    QString edit(Website& site, bool mayShareComponents = true)
    {
        if (site.pages.isEmpty()) {
            site.pages.append(page(site));
            return QStringLiteral("page added to an empty site");
        }
        const qsizetype index = below(int(site.pages.size()));
        // Now and then through the list's writing iterators, which leave no chunk shared.
        if (chance(10)) {
            for (Page& each : site.pages)
                Q_UNUSED(each);
        }
        switch (below(16)) {
        case 0:
            site.pages[index].pageDescription = chance(50)
                                                    ? std::optional<QString>()
                                                    : std::optional<QString>(QStringLiteral("Now described"));
            return QStringLiteral("description");
        case 1:
            site.pages[index].title += u'x';
            return QStringLiteral("title");
        case 2:
            site.pages[index].sections.append(section(site));
            return QStringLiteral("section added");
        case 3: {
            Page& page = site.pages[index];
            if (!page.sections.isEmpty())
                page.sections.removeAt(below(int(page.sections.size())));
            return QStringLiteral("section removed");
        }
        case 4: {
            Page& page = site.pages[index];
            if (page.sections.isEmpty())
                page.sections.append(Section());
            page.sections[below(int(page.sections.size()))].components.append(component(site));
            return QStringLiteral("component added");
        }
        case 5: {
            // A component replaced in place by another of the same identifier.
            Page& page = site.pages[index];
            for (Section& section : page.sections) {
                if (section.components.isEmpty())
                    continue;
                Component& old = section.components[below(int(section.components.size()))];
                Component changed = component(site);
                changed.id = old.id;
                old = changed;
                return QStringLiteral("component changed");
            }
            return QStringLiteral("nothing to change");
        }
        case 6: {
            // The text typed into a component.
            Page& page = site.pages[index];
            for (Section& section : page.sections) {
                for (Component& component : section.components) {
                    component.content += QStringLiteral("!");
                    return QStringLiteral("typed");
                }
            }
            return QStringLiteral("nothing to type into");
        }
        case 7:
            site.pages.insert(below(int(site.pages.size()) + 1), page(site));
            return QStringLiteral("page inserted");
        case 8:
            site.pages.removeAt(index);
            return QStringLiteral("page removed");
        case 9:
            site.pages.move(index, below(int(site.pages.size())));
            return QStringLiteral("page moved");
        case 10:
            site.duplicatePage(site.pages[index].id);
            return QStringLiteral("page duplicated");
        case 11: {
            if (!mayShareComponents) {
                site.pages[index].title += u'y';
                return QStringLiteral("title");
            }
            // One component shown on two pages, as a pasted copy that kept its identifier.
            const Page& from = site.pages[index];
            for (const Section& section : from.sections) {
                if (section.components.isEmpty())
                    continue;
                const Component shared = section.components.first();
                Page& to = site.pages[below(int(site.pages.size()))];
                to.sections.append(Section());
                to.sections.last().components.append(shared);
                return QStringLiteral("component shown on another page");
            }
            return QStringLiteral("nothing to share");
        }
        case 12: {
            // A page given another identifier, as when it is replaced by an undo.
            site.pages[index].id = chance(30) ? m_gone : QUuid::createUuid();
            return QStringLiteral("page identifier changed");
        }
        case 13:
            if (site.assets.contains(m_pictures.second.id()))
                site.assets.remove(m_pictures.second.id());
            else
                site.assets.insert(m_pictures.second.id(), m_pictures.second);
            return QStringLiteral("picture added or removed");
        case 14:
            site.title += u'!';
            site.contentWidth = 900 + below(400);
            return QStringLiteral("site-wide settings");
        default: {
            Page& page = site.pages[index];
            page.sections.append(Section());
            page.sections.last().components.append(component(site));
            page.sections.last().components.last().kind = ComponentKind::Heading;
            page.sections.last().components.last().headingLevel = 1;
            return QStringLiteral("main heading added");
        }
        }
    }

    // Changes `count` pages in a row from a random place on, as a change made to many
    // pages at once: each is given a description or has its own taken away, which adds
    // or removes a finding of it, and some are also renamed or typed into.
    QString editPages(Website& site, qsizetype count)
    {
        const qsizetype first = below(int(site.pages.size() - count + 1));
        for (qsizetype index = first; index < first + count; ++index) {
            Page& page = site.pages[index];
            const bool described = !page.pageDescription.value_or(QString()).trimmed().isEmpty();
            page.pageDescription = described ? std::optional<QString>()
                                             : std::optional<QString>(QStringLiteral("Now described"));
            if (chance(30))
                page.title += u'x';
            if (chance(30) && !page.sections.isEmpty() && !page.sections[0].components.isEmpty())
                page.sections[0].components[0].content += u'!';
        }
        return QStringLiteral("%1 pages from %2 edited").arg(count).arg(first);
    }

private:
    std::mt19937 m_random;
    const Pictures& m_pictures;
    const QUuid m_gone = QUuid::createUuid();
    int m_made = 0;
};

QSet<QUuid> componentsNamed(const QList<SiteIssue>& findings)
{
    QSet<QUuid> ids;
    for (const SiteIssue& issue : findings) {
        if (issue.componentID)
            ids.insert(*issue.componentID);
    }
    return ids;
}

// After every random edit, the kept findings equal a fresh check's, order and all, and
// so do the components they name.
TEST(SiteCheckCache, AgreesWithAWholeCheckAfterEveryEdit)
{
    const Pictures pictures;
    const CancellationToken token;
    for (const unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        RandomEdits edits(seed, pictures);
        Website site = edits.site(150);
        SiteCheckCache cache;
        ASSERT_EQ(cache.review(site, token, 2), reviewIssues(site)) << "seed " << seed;
        QStringList done;
        // Now and then the findings given are still held when the next check runs, as
        // the open "Check Website" sheet holds them.
        QList<SiteIssue> held;
        QList<SiteIssue> heldWhole;
        for (int step = 0; step < 150; ++step) {
            done.append(edits.edit(site));
            const QList<SiteIssue> whole = reviewIssues(site);
            const QList<SiteIssue> given = cache.review(site, token, 2);
            // What was given before stays as it was.
            ASSERT_EQ(held, heldWhole) << "seed " << seed << ", step " << step;
            held = step % 3 == 0 ? given : QList<SiteIssue>();
            heldWhole = step % 3 == 0 ? whole : QList<SiteIssue>();
            ASSERT_EQ(given, whole) << "seed " << seed << ", step " << step << ": "
                                    << done.join(u", ").toStdString();
            ASSERT_EQ(cache.componentIDs(), componentsNamed(whole)) << "seed " << seed << ", step " << step;
        }
    }
}

// Edits of many pages at once between random edits of a site big enough that a check
// runs in several parts on threads of their own, and edits of as many pages as are
// written into the last findings in place, one more and one fewer: after each, the kept
// findings equal a fresh check's. No component is shown on two pages, so that the
// findings are written in place wherever the limit allows.
TEST(SiteCheckCache, AgreesWithAWholeCheckAcrossPartsAndThePatchLimit)
{
    // Reviews in one part take at least this many pages, and at most this many changed
    // pages are written in place; both as the cache holds them.
    constexpr qsizetype pagesPerPart = 250;
    constexpr qsizetype pagesPatched = 64;
    constexpr int pages = 4 * pagesPerPart + 100;
    constexpr int parts = 4;
    const qsizetype counts[] = {1,
                                pagesPatched - 1,
                                pagesPatched,
                                pagesPatched + 1,
                                2 * pagesPatched,
                                pagesPerPart,
                                2 * pagesPerPart,
                                3 * pagesPerPart + 1,
                                pages};
    const Pictures pictures;
    const CancellationToken token;
    for (const unsigned seed : {11u, 12u}) {
        RandomEdits edits(seed, pictures);
        Website site = edits.site(pages);
        SiteCheckCache cache;
        ASSERT_EQ(cache.review(site, token, parts), reviewIssues(site)) << "seed " << seed;
        QStringList done;
        int step = 0;
        const auto check = [&] {
            const QList<SiteIssue> whole = reviewIssues(site);
            ASSERT_EQ(cache.review(site, token, parts), whole)
                << "seed " << seed << ", step " << step << ": " << done.join(u", ").toStdString();
            ASSERT_EQ(cache.componentIDs(), componentsNamed(whole)) << "seed " << seed << ", step " << step;
        };
        for (int round = 0; round < 2; ++round) {
            for (const qsizetype count : counts) {
                ++step;
                const qint64 reviewedBefore = cache.pagesReviewed();
                done.append(edits.editPages(site, std::min<qsizetype>(count, site.pages.size())));
                check();
                if (HasFatalFailure())
                    return;
                // Every page edited was reviewed again, and no other: the step ran the
                // parts and reached the side of the limit it was meant to.
                ASSERT_EQ(cache.pagesReviewed() - reviewedBefore,
                          std::min<qsizetype>(count, site.pages.size()))
                    << "seed " << seed << ", step " << step;
                ++step;
                done.append(edits.edit(site, false));
                check();
                if (HasFatalFailure())
                    return;
            }
        }
    }
}

struct ReviewCase
{
    const char* name;
    // Edits the website; returns how many pages' findings the edit may change.
    std::function<qint64(Website& site, const Pictures& pictures)> edit;
};

constexpr int casePages = 300;

// Every page described and headed; page 5 links to page 7 by a button, page 9 shows
// the second picture (not yet in the website), page 11 links nowhere valid.
Website caseSite(const Pictures& pictures)
{
    Website site;
    site.pages.clear();
    for (int index = 0; index < casePages; ++index) {
        Page page(QStringLiteral("Page %1").arg(index));
        page.pageDescription = QStringLiteral("About");
        Component heading(ComponentKind::Heading);
        heading.content = QStringLiteral("Heading");
        Section section;
        section.components = {heading};
        page.sections = {section};
        site.pages.append(page);
    }
    Component button(ComponentKind::Button);
    button.content = QStringLiteral("Next");
    button.targetPageID = site.pages[7].id;
    site.pages[5].sections[0].components.append(button);
    Component image(ComponentKind::Image);
    image.content = QStringLiteral("Harbour");
    image.assetID = pictures.second.id();
    site.pages[9].sections[0].components.append(image);
    Component text(ComponentKind::Text);
    text.content = QStringLiteral("Menu");
    text.textRuns = TextRuns{linkRun(4, QStringLiteral("menu.pdf"))};
    site.pages[11].sections[0].components.append(text);
    site.assets.insert(pictures.first.id(), pictures.first);
    return site;
}

const ReviewCase reviewCases[] = {
    {"Unchanged", [](Website&, const Pictures&) { return 0; }},
    {"TypingIntoOnePage",
     [](Website& site, const Pictures&) {
         site.pages[200].sections[0].components[0].content += u'x';
         return 1;
     }},
    {"TypingWithEveryChunkWritten",
     [](Website& site, const Pictures&) {
         for (Page& page : site.pages)
             Q_UNUSED(page);
         site.pages[200].sections[0].components[0].content += u'x';
         return 1;
     }},
    {"RenamingAPage",
     [](Website& site, const Pictures&) {
         site.pages[7].title = QStringLiteral("Renamed");
         return 1;
     }},
    {"SiteWideSettings",
     [](Website& site, const Pictures&) {
         site.title = QStringLiteral("Another");
         site.contentWidth = 960;
         return 0;
     }},
    {"MovingAPage",
     [](Website& site, const Pictures&) {
         site.pages.move(250, 3);
         return 0;
     }},
    {"AddingAPage",
     [](Website& site, const Pictures&) {
         site.pages.insert(100, Page(QStringLiteral("New")));
         return 1;
     }},
    {"RemovingAPageNoLinkNames",
     [](Website& site, const Pictures&) {
         site.pages.removeAt(150);
         return 0;
     }},
    // The page that links to the removed one now links to a deleted page.
    {"RemovingALinkedPage",
     [](Website& site, const Pictures&) {
         site.pages.removeAt(7);
         return 1;
     }},
    // The page showing the picture no longer misses it.
    {"AddingAPicture",
     [](Website& site, const Pictures& pictures) {
         site.assets.insert(pictures.second.id(), pictures.second);
         return 1;
     }},
    {"AddingAnUnusedPicture",
     [](Website& site, const Pictures&) {
         site.assets.insert(QStringLiteral("unused-png"), site.assets.first());
         return 0;
     }},
};

void PrintTo(const ReviewCase& review, std::ostream* out)
{
    *out << review.name;
}

class SiteCheckCacheReviews : public testing::TestWithParam<ReviewCase>
{};

// A change reviews the pages whose findings it may change, no other, and the findings
// stay those of a whole check.
TEST_P(SiteCheckCacheReviews, OnlyThePagesAnEditMayChange)
{
    const Pictures pictures;
    const CancellationToken token;
    Website site = caseSite(pictures);
    SiteCheckCache cache;
    ASSERT_EQ(cache.review(site, token, 4), reviewIssues(site));
    ASSERT_EQ(cache.pagesReviewed(), casePages);
    const qint64 expected = GetParam().edit(site, pictures);
    EXPECT_EQ(cache.review(site, token, 4), reviewIssues(site));
    EXPECT_EQ(cache.pagesReviewed() - casePages, expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, SiteCheckCacheReviews, testing::ValuesIn(reviewCases),
                         [](const testing::TestParamInfo<ReviewCase>& info) { return info.param.name; });

// A cancelled check keeps the findings of the last one that ended, and the next check
// still agrees with a whole one.
TEST(SiteCheckCache, ACancelledCheckLeavesTheKeptFindingsRight)
{
    const Pictures pictures;
    Website site = caseSite(pictures);
    SiteCheckCache cache;
    const CancellationToken token;
    ASSERT_EQ(cache.review(site, token, 1), reviewIssues(site));
    Website changed = site;
    changed.pages.removeAt(7);
    changed.pages[20].pageDescription.reset();
    const CancellationToken cancelled;
    cancelled.cancel();
    EXPECT_THROW(cache.review(changed, cancelled, 1), CancelledError);
    EXPECT_EQ(cache.review(changed, token, 1), reviewIssues(changed));
    EXPECT_EQ(cache.review(site, token, 1), reviewIssues(site));
}

} // namespace
} // namespace tovalen
