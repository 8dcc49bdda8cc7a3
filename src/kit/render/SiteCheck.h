#pragma once

#include "model/Website.h"
#include "render/SiteIssue.h"

#include <QList>

namespace tovalen {

// Structure and accessibility findings for the whole website, in page order and
// within a page: description, main heading, then per component its image, its
// own link, its text links and its table cells. Advisory only; never fails.
QList<SiteIssue> reviewIssues(const Website& site);

} // namespace tovalen
