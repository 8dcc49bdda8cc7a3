#pragma once

#include "common/CancellationToken.h"
#include "model/Website.h"
#include "render/SiteIssue.h"

#include <QList>
#include <QMap>
#include <QSet>
#include <QUuid>

#include <atomic>
#include <memory>
#include <optional>
#include <vector>

namespace tovalen {

struct PageReview;

// The site check of one website after another, as an editor checks the website it
// holds after each change: the findings of each page are kept with the page they were
// found for, and the next website's check reviews only the pages whose findings may
// differ. A page's findings read the page, whether the pages its links name exist and
// whether the pictures its images name are in the website; a page kept is one equal to
// a page checked before (the page lists' shared chunks are not even read) whose
// look-ups give the same answers. Each check gives exactly what reviewIssues() gives
// for the website, in the same order.
//
// One check at a time; pagesReviewed() may be read on any thread.
class SiteCheckCache
{
public:
    SiteCheckCache();
    ~SiteCheckCache();
    SiteCheckCache(const SiteCheckCache&) = delete;
    SiteCheckCache& operator=(const SiteCheckCache&) = delete;

    // The findings of `site`. The pages to review are reviewed in up to `parts` runs of
    // pages at once on threads of their own when there are many of them. Throws
    // CancelledError between pages once `token` is cancelled; the findings kept are
    // then those of the last check that ended.
    QList<SiteIssue> review(const Website& site, const CancellationToken& token, int parts);

    // How many pages the checks of this object have reviewed so far.
    qint64 pagesReviewed() const { return m_reviewed.load(std::memory_order_relaxed); }

private:
    using Kept = std::shared_ptr<const PageReview>;

    Kept keptFor(const PageList& pages, qsizetype index);

    // The pages last checked, and each one's review, place by place.
    std::optional<PageList> m_pages;
    std::vector<Kept> m_reviews;
    QSet<QUuid> m_pageIDs;
    QMap<QString, MediaAsset> m_assets;
    // Where each page last checked stood, by identifier; made when a page is met out of place.
    std::optional<QMultiHash<QUuid, qsizetype>> m_places;
    std::atomic<qint64> m_reviewed = 0;
};

} // namespace tovalen
