/*
 * Repeats a website's check at the cost of what changed since the last one: pages whose earlier
 * review still holds keep it, and the others are reviewed, in parallel parts when there are many.
 * review() drives this: keptFor() finds earlier reviews, keep() swaps in the new list and has
 * use() update the counts, and the joined findings are then patched or rebuilt. m_held owns the
 * reviews, while m_reviews points to them by page place, in step with m_pages. Apart from the
 * m_places index, members change only once every part has succeeded.
 */
#include "render/SiteCheckCache.h"

#include "render/PageReview.h"

#include <algorithm>
#include <exception>
#include <future>

namespace tovalen {

namespace {

// Fewer pages than this a part are reviewed faster than a thread starts.
constexpr qsizetype minimumPagesPerPart = 250;

// More changed pages than this are joined anew rather than written in place.
constexpr std::size_t mostPagesPatched = 64;

// Whether the two lists hold pages of the same identifiers, place by place.
bool samePageIDs(const PageList& before, const PageList& after)
{
    if (before.size() != after.size())
        return false;
    for (qsizetype index = 0; index < after.size(); ++index) {
        // A chunk shared by both lists holds the same pages and is skipped whole: the index moves
        // to its last place and the loop's increment to the next chunk. After a partly filled last
        // chunk the index passes the size, which ends the loop.
        if (index % PageList::chunkSize == 0 && before.sharesChunkWith(after, index / PageList::chunkSize)) {
            index += PageList::chunkSize - 1;
            continue;
        }
        if (before[index].id != after[index].id)
            return false;
    }
    return true;
}

// Only the keys matter, as a review asks no more of a picture than whether its identifier is
// present. QMap iterates in key order, so equal key sets line up pairwise, and the size test keeps
// the walk within `after`.
bool sameKeys(const QMap<QString, MediaAsset>& before, const QMap<QString, MediaAsset>& after)
{
    if (before.isSharedWith(after))
        return true;
    if (before.size() != after.size())
        return false;
    return std::equal(before.keyBegin(), before.keyEnd(), after.keyBegin());
}

// Whether the website now answers the look-ups of `review` as it did then.
bool lookUpsHold(const PageReview& review, const QSet<QUuid>& pageIDs,
                 const QMap<QString, MediaAsset>& assets)
{
    return std::all_of(
               review.pagesLookedUp.cbegin(), review.pagesLookedUp.cend(),
               [&pageIDs](const auto& lookUp) { return pageIDs.contains(lookUp.first) == lookUp.second; }) &&
           std::all_of(
               review.assetsLookedUp.cbegin(), review.assetsLookedUp.cend(),
               [&assets](const auto& lookUp) { return assets.contains(lookUp.first) == lookUp.second; });
}

} // namespace

SiteCheckCache::SiteCheckCache() = default;
// Destroying the held reviews needs the full PageReview type, which is known here.
SiteCheckCache::~SiteCheckCache() = default;

// Gives the last check's review of a page equal to the one now at `index`, or null. The same place
// is tried first, then other places by identifier, so a page that moved keeps its review. Equality
// says nothing of the look-ups, which the caller tests.
const PageReview* SiteCheckCache::keptFor(const PageList& pages, qsizetype index)
{
    if (!m_pages)
        return nullptr;
    const PageList& before = *m_pages;
    const Page& page = pages[index];
    if (index < before.size()) {
        if (before.sharesChunkWith(pages, index / PageList::chunkSize) || before[index] == page)
            return m_reviews[std::size_t(index)];
        // The page in its place was changed, as by typing: it is reviewed again,
        // without looking for it elsewhere.
        if (before[index].id == page.id)
            return nullptr;
    }
    // Built for the first page that needs a search and reused for the rest of the check. It refers
    // to places in m_pages, so keep() drops it when that list is replaced.
    if (!m_places) {
        m_places.emplace();
        m_places->reserve(before.size());
        for (qsizetype place = 0; place < before.size(); ++place)
            m_places->insert(before[place].id, place);
    }
    // Pages may share an identifier, so each place stored under it is compared.
    for (auto found = m_places->constFind(page.id); found != m_places->cend() && found.key() == page.id;
         ++found) {
        if (before[found.value()] == page)
            return m_reviews[std::size_t(found.value())];
    }
    return nullptr;
}

QList<SiteIssue> SiteCheckCache::review(const Website& site, const CancellationToken& token, int parts)
{
    const PageList& pages = site.pages;
    const qsizetype count = pages.size();
    // Most changes keep every page, and every picture, where it was.
    const bool sameIDs = m_pages && samePageIDs(*m_pages, pages);
    QSet<QUuid> pageIDs = sameIDs ? m_pageIDs : pageIDsOf(pages);
    // When this is true the kept reviews need no look-up test, as the answers are those of the
    // last check. Reordering pages changes their places but not the set of identifiers, so the
    // sets are compared when sameIDs is false.
    const bool lookUpsUnchanged =
        m_pages && (sameIDs || pageIDs == m_pageIDs) && sameKeys(m_assets, site.assets);

    std::vector<const PageReview*> reviews(static_cast<std::size_t>(count), nullptr);
    std::vector<qsizetype> toReview;
    for (qsizetype index = 0; index < count; ++index) {
        const PageReview* kept = keptFor(pages, index);
        if (kept && !lookUpsUnchanged && !lookUpsHold(*kept, pageIDs, site.assets))
            kept = nullptr;
        if (kept)
            reviews[std::size_t(index)] = kept;
        else
            toReview.push_back(index);
    }

    // Sized beforehand, so that each part fills only its own slots and the threads need no lock.
    std::vector<std::unique_ptr<const PageReview>> made(toReview.size());
    // With `parts` at 8, 1000 pages to review make 4 parts, starting at 0, 250, 500 and 750, while
    // 499 pages make one, run on this thread. Raising `parts` to at least 1 keeps the clamp's
    // bounds in order.
    const qsizetype partCount =
        std::clamp<qsizetype>(qsizetype(toReview.size()) / minimumPagesPerPart, 1, std::max(parts, 1));
    const auto first = [&toReview, partCount](qsizetype part) {
        return qsizetype(toReview.size()) * part / partCount;
    };
    const auto reviewPart = [&](qsizetype part) {
        for (qsizetype place = first(part); place < first(part + 1); ++place) {
            token.throwIfCancelled();
            made[std::size_t(place)] = std::make_unique<const PageReview>(
                reviewPage(pages[toReview[std::size_t(place)]], pageIDs, site.assets));
        }
    };
    std::vector<std::future<void>> others;
    for (qsizetype part = 1; part < partCount; ++part)
        others.push_back(std::async(std::launch::async, reviewPart, part));
    // Every part has ended, cancelled or not, before what they write to goes.
    std::exception_ptr failure;
    try {
        reviewPart(0);
    } catch (...) {
        failure = std::current_exception();
    }
    for (std::future<void>& other : others) {
        try {
            other.get();
        } catch (...) {
            failure = failure ? failure : std::current_exception();
        }
    }
    if (failure)
        std::rethrow_exception(failure);
    m_reviewed.fetch_add(qint64(toReview.size()), std::memory_order_relaxed);

    // A new review enters m_held with no uses; keep() counts the place it takes.
    for (std::size_t place = 0; place < made.size(); ++place) {
        const PageReview* review = made[place].get();
        reviews[std::size_t(toReview[place])] = review;
        m_held.emplace(review, Held{std::move(made[place]), 0});
    }
    // The pages whose review changed, when the pages stayed in place.
    std::optional<std::vector<std::size_t>> changed;
    // This must precede keep(), which replaces m_reviews. m_starts is filled only when no finding
    // was left out of the joined list, so that each page's findings form one full stretch of it.
    // The search stops at 65 changes, one past the limit for patching.
    if (m_pages && m_pages->size() == count && !m_starts.empty()) {
        changed.emplace();
        for (std::size_t index = 0; index < reviews.size() && changed->size() <= mostPagesPatched; ++index) {
            if (reviews[index] != m_reviews[index])
                changed->push_back(index);
        }
    }
    keep(pages, std::move(reviews));
    m_pageIDs = std::move(pageIDs);
    m_assets = site.assets;
    // keep() has just brought m_repeated up to date: a finding that now repeats across pages
    // forces a full join, since patching would write it twice.
    if (changed && changed->size() <= mostPagesPatched && m_repeated.isEmpty()) {
        patchJoined(*changed);
        return m_joined;
    }
    m_joined = joined();
    m_starts.clear();
    // Pages with 2, 0 and 3 findings give the starts 0, 2, 2 and 5; the extra last entry lets the
    // last page's count be had by subtraction too. With repeated findings m_starts stays empty, so
    // the next check joins anew.
    if (m_repeated.isEmpty()) {
        m_starts.reserve(m_reviews.size() + 1);
        qsizetype start = 0;
        for (const PageReview* review : m_reviews) {
            m_starts.push_back(start);
            start += review->issues.size();
        }
        m_starts.push_back(start);
    }
    return m_joined;
}

// Needs `changed` in ascending order and m_starts still as before the change. With starts 0, 2, 5,
// 6, let page 0 go from 2 findings to 1 and page 1 from 3 to 4: the shifts are -1 and 0, and the
// starts become 0, 1, 5, 6.
void SiteCheckCache::patchJoined(const std::vector<std::size_t>& changed)
{
    // Where the findings of the pages after each changed page move to.
    std::vector<qsizetype> shifts;
    qsizetype shift = 0;
    for (const std::size_t index : changed) {
        const qsizetype start = m_starts[index] + shift;
        const qsizetype before = m_starts[index + 1] - m_starts[index];
        const QList<SiteIssue>& now = m_reviews[index]->issues;
        const qsizetype common = std::min(before, now.size());
        for (qsizetype place = 0; place < common; ++place)
            m_joined[start + place] = now[place];
        if (before > common)
            m_joined.remove(start + common, before - common);
        for (qsizetype place = common; place < now.size(); ++place)
            m_joined.insert(start + place, now[place]);
        shift += now.size() - before;
        shifts.push_back(shift);
    }
    std::size_t next = 0;
    shift = 0;
    for (std::size_t index = 0; index < m_starts.size(); ++index) {
        // A page's own start moves by the changes before it; its own change counts only from the
        // next entry on.
        m_starts[index] += shift;
        if (next < changed.size() && changed[next] == index)
            shift = shifts[next++];
    }
}

void SiteCheckCache::keep(const PageList& pages, std::vector<const PageReview*>&& reviews)
{
    // The places whose review changed.
    const auto changedPlaces = [&](auto visit) {
        const std::size_t count = std::max(reviews.size(), m_reviews.size());
        for (std::size_t index = 0; index < count; ++index) {
            // Places beyond the shorter list count as having no review, so added pages only gain
            // uses and removed ones only lose them.
            const PageReview* before = index < m_reviews.size() ? m_reviews[index] : nullptr;
            const PageReview* after = index < reviews.size() ? reviews[index] : nullptr;
            if (before != after)
                visit(before, after);
        }
    };
    // Uses are added before others are taken away, so that a review that moved stays held.
    changedPlaces([this](const PageReview*, const PageReview* after) {
        if (after)
            use(after, 1);
    });
    changedPlaces([this](const PageReview* before, const PageReview*) {
        if (before)
            use(before, -1);
    });
    m_pages = pages;
    m_reviews = std::move(reviews);
    m_places.reset();
}

// Adds (1) or takes away (-1) one place's use of a review, with its share of the totals. A review
// used at two places counts twice.
void SiteCheckCache::use(const PageReview* review, int change)
{
    const auto held = m_held.find(review);
    held->second.uses += change;
    m_findings += change * review->issues.size();
    for (const SiteIssue& issue : review->issues) {
        if (!issue.componentID)
            continue;
        // Counts findings, not pages: a component with two findings stays in m_componentIDs until
        // both are gone.
        qsizetype& findings = m_componentFindings[*issue.componentID];
        findings += change;
        if (findings == change && change > 0)
            m_componentIDs.insert(*issue.componentID);
        else if (findings == 0) {
            m_componentFindings.remove(*issue.componentID);
            m_componentIDs.remove(*issue.componentID);
        }
    }
    for (qsizetype index = 0; index < review->issues.size(); ++index) {
        if (!review->once[std::size_t(index)])
            continue;
        const QString& id = review->issues[index].id;
        // While keep() swaps reviews, a page's old and new one both count, so an identifier they
        // share goes to 2 and enters m_repeated, then falls back to 1 and leaves it.
        qsizetype& givers = m_onceGivers[id];
        givers += change;
        if (givers == 2 && change > 0)
            m_repeated.insert(id);
        else if (givers == 1 && change < 0)
            m_repeated.remove(id);
        else if (givers == 0)
            m_onceGivers.remove(id);
    }
    // Erased last, because this destroys the review that the loops above read.
    if (held->second.uses == 0)
        m_held.erase(held);
}

// The findings of the pages' reviews, in page order, as one review of them all finds
// them: a finding given once for its identifier is left out of a page when an earlier
// page has it.
QList<SiteIssue> SiteCheckCache::joined() const
{
    QList<SiteIssue> issues;
    issues.reserve(m_findings);
    if (m_repeated.isEmpty()) {
        for (const PageReview* review : m_reviews)
            issues.append(review->issues);
        return issues;
    }
    QSet<QString> given;
    for (const PageReview* review : m_reviews) {
        for (qsizetype index = 0; index < review->issues.size(); ++index) {
            const SiteIssue& issue = review->issues[index];
            // Findings not marked once, such as those on H1 headings, are added even when their
            // identifier was met before.
            if (review->once[std::size_t(index)] && m_repeated.contains(issue.id)) {
                if (given.contains(issue.id))
                    continue;
                given.insert(issue.id);
            }
            issues.append(issue);
        }
    }
    return issues;
}

} // namespace tovalen
