#pragma once

#include "model/MediaAsset.h"
#include "model/PageList.h"
#include "render/SiteIssue.h"

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QUuid>

#include <utility>
#include <vector>

namespace tovalen {

// The findings of one page as the site check finds them for that page alone, with
// what they read beyond the page: whether the pages its links name exist and whether
// the pictures its images name are in the website. A page equal to the one reviewed,
// whose look-ups give the same answers, has the same findings.
struct PageReview
{
    QList<SiteIssue> issues;
    // For each finding, whether the whole website gives it once for its identifier: the
    // first page holding that component gives it, later ones leave it out.
    std::vector<bool> once;
    QList<std::pair<QUuid, bool>> pagesLookedUp;
    QList<std::pair<QString, bool>> assetsLookedUp;
};

QSet<QUuid> pageIDsOf(const PageList& pages);
// Reviews `page` of a website whose pages have `pageIDs` and whose pictures are `assets`.
PageReview reviewPage(const Page& page, const QSet<QUuid>& pageIDs, const QMap<QString, MediaAsset>& assets);

} // namespace tovalen
