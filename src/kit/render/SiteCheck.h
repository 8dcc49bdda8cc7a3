#pragma once

#include "common/CancellationToken.h"
#include "model/Website.h"
#include "render/SiteIssue.h"

#include <QList>

namespace tovalen {

// Structure and accessibility findings for the whole website, in page order and
// within a page: description, main heading, then per component its image, its
// own link, its text links and its table cells. Advisory only; never fails.
QList<SiteIssue> reviewIssues(const Website& site);
// The same for a check on a worker: throws CancelledError between pages once `token`
// is cancelled.
QList<SiteIssue> reviewIssues(const Website& site, const CancellationToken& token);
// The same findings, with the pages checked in up to `parts` runs of pages at once on
// threads of their own (a big site's check takes a fraction of the time on a machine
// of several cores); a small site is checked on the calling thread alone.
QList<SiteIssue> reviewIssuesInParts(const Website& site, const CancellationToken& token, int parts);

// The one setting a finding asks the user to fix, when it names one: an image's
// alternative text, a button's or image's own link, a page's description. Links inside
// text and headings name no setting, since the text itself holds them.
enum class SiteIssueField
{
    None,
    AlternativeText,
    Link,
    PageDescription
};
SiteIssueField siteIssueField(const SiteIssue& issue);

} // namespace tovalen
