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
#include <unordered_map>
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

    // The components the findings of the last check that ended name.
    const QSet<QUuid>& componentIDs() const { return m_componentIDs; }

    // How many pages the checks of this object have reviewed so far.
    qint64 pagesReviewed() const { return m_reviewed.load(std::memory_order_relaxed); }

private:
    const PageReview* keptFor(const PageList& pages, qsizetype index);
    // Takes the reviews of `pages` in place of those of the pages checked before.
    void keep(const PageList& pages, std::vector<const PageReview*>&& reviews);
    // Notes that one more page (`change` 1) or one page fewer (-1) uses `review`.
    void use(const PageReview* review, int change);
    QList<SiteIssue> joined() const;
    // Writes the findings of the pages at `changed` (ascending) into the last joined
    // findings in place of those they had.
    void patchJoined(const std::vector<std::size_t>& changed);

    struct Held
    {
        std::unique_ptr<const PageReview> review;
        qsizetype uses = 0;
    };

    // The pages last checked, and each one's review, place by place; equal pages may
    // share one review.
    std::optional<PageList> m_pages;
    std::vector<const PageReview*> m_reviews;
    std::unordered_map<const PageReview*, Held> m_held;
    // How many of those pages give each finding that the website gives once, and the
    // findings more than one page gives: normally none, and then the pages' findings
    // are joined without looking any up.
    QHash<QString, qsizetype> m_onceGivers;
    QSet<QString> m_repeated;
    qsizetype m_findings = 0;
    // How many findings name each component.
    QHash<QUuid, qsizetype> m_componentFindings;
    QSet<QUuid> m_componentIDs;
    // The findings last given and, while no finding is repeated, where each page's
    // findings start in them (one more for the end): a change of a few pages writes
    // only theirs, without copying every finding of a big site.
    QList<SiteIssue> m_joined;
    std::vector<qsizetype> m_starts;
    QSet<QUuid> m_pageIDs;
    QMap<QString, MediaAsset> m_assets;
    // Where each page last checked stood, by identifier; made when a page is met out of place.
    std::optional<QMultiHash<QUuid, qsizetype>> m_places;
    std::atomic<qint64> m_reviewed = 0;
};

} // namespace tovalen
