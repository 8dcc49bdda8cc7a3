#include "render/SiteCheckCache.h"

#include "render/PageReview.h"

#include <algorithm>
#include <exception>
#include <future>

namespace tovalen {

namespace {

// Fewer pages than this a part are reviewed faster than a thread starts.
constexpr qsizetype minimumPagesPerPart = 250;

// Whether the two lists hold pages of the same identifiers, place by place.
bool samePageIDs(const PageList& before, const PageList& after)
{
    if (before.size() != after.size())
        return false;
    for (qsizetype index = 0; index < after.size(); ++index) {
        if (index % PageList::chunkSize == 0 && before.sharesChunkWith(after, index / PageList::chunkSize)) {
            index += PageList::chunkSize - 1;
            continue;
        }
        if (before[index].id != after[index].id)
            return false;
    }
    return true;
}

bool sameKeys(const QMap<QString, MediaAsset>& before, const QMap<QString, MediaAsset>& after)
{
    if (before.isSharedWith(after))
        return true;
    if (before.size() != after.size())
        return false;
    return std::equal(before.keyBegin(), before.keyEnd(), after.keyBegin());
}

// Whether the website now answers the look-ups of `review` as it did then.
bool lookUpsHold(const PageReview& review, const QSet<QUuid>& pageIDs, const QMap<QString, MediaAsset>& assets)
{
    return std::all_of(review.pagesLookedUp.cbegin(), review.pagesLookedUp.cend(),
                       [&pageIDs](const auto& lookUp) { return pageIDs.contains(lookUp.first) == lookUp.second; }) &&
           std::all_of(review.assetsLookedUp.cbegin(), review.assetsLookedUp.cend(),
                       [&assets](const auto& lookUp) { return assets.contains(lookUp.first) == lookUp.second; });
}

// The findings of the reviews of consecutive pages, in page order, as one review of
// them all finds them: a finding given once for its identifier is left out of a page
// when an earlier page has it.
QList<SiteIssue> joinedReviews(const std::vector<std::shared_ptr<const PageReview>>& reviews)
{
    qsizetype total = 0;
    for (const auto& review : reviews)
        total += review->issues.size();
    QList<SiteIssue> issues;
    issues.reserve(total);
    QSet<QString> given;
    for (const auto& review : reviews) {
        for (qsizetype index = 0; index < review->issues.size(); ++index) {
            const SiteIssue& issue = review->issues[index];
            if (!review->once[std::size_t(index)] || !given.contains(issue.id))
                issues.append(issue);
        }
        for (qsizetype index = 0; index < review->issues.size(); ++index) {
            if (review->once[std::size_t(index)])
                given.insert(review->issues[index].id);
        }
    }
    return issues;
}

} // namespace

SiteCheckCache::SiteCheckCache() = default;
SiteCheckCache::~SiteCheckCache() = default;

SiteCheckCache::Kept SiteCheckCache::keptFor(const PageList& pages, qsizetype index)
{
    if (!m_pages)
        return nullptr;
    const PageList& before = *m_pages;
    const Page& page = pages[index];
    if (index < before.size() &&
        (before.sharesChunkWith(pages, index / PageList::chunkSize) || before[index] == page))
        return m_reviews[std::size_t(index)];
    if (!m_places) {
        m_places.emplace();
        m_places->reserve(before.size());
        for (qsizetype place = 0; place < before.size(); ++place)
            m_places->insert(before[place].id, place);
    }
    for (auto found = m_places->constFind(page.id); found != m_places->cend() && found.key() == page.id; ++found) {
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
    const bool lookUpsUnchanged =
        m_pages && (sameIDs || pageIDs == m_pageIDs) && sameKeys(m_assets, site.assets);

    std::vector<Kept> reviews(static_cast<std::size_t>(count));
    std::vector<qsizetype> toReview;
    for (qsizetype index = 0; index < count; ++index) {
        Kept kept = keptFor(pages, index);
        if (kept && !lookUpsUnchanged && !lookUpsHold(*kept, pageIDs, site.assets))
            kept = nullptr;
        if (kept)
            reviews[std::size_t(index)] = std::move(kept);
        else
            toReview.push_back(index);
    }

    const qsizetype partCount =
        std::clamp<qsizetype>(qsizetype(toReview.size()) / minimumPagesPerPart, 1, std::max(parts, 1));
    const auto first = [&toReview, partCount](qsizetype part) {
        return qsizetype(toReview.size()) * part / partCount;
    };
    const auto reviewPart = [&](qsizetype part) {
        for (qsizetype place = first(part); place < first(part + 1); ++place) {
            token.throwIfCancelled();
            const qsizetype index = toReview[std::size_t(place)];
            reviews[std::size_t(index)] = std::make_shared<const PageReview>(reviewPage(pages[index], pageIDs, site.assets));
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

    m_pages = pages;
    m_reviews = std::move(reviews);
    m_pageIDs = std::move(pageIDs);
    m_assets = site.assets;
    m_places.reset();
    return joinedReviews(m_reviews);
}

} // namespace tovalen
