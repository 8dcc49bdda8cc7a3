#pragma once

#include "model/PageList.h"

#include <QList>
#include <optional>

namespace tovalen {

// The pages a list of link destinations shows. The list is made again only when
// their identifiers, titles or order change, not at every edit of the site: making
// it reads every page, and typing would cost more the bigger the site.
class ListedPages
{
public:
    // Whether `pages` differ in what the list shows from those seen last; they are
    // remembered as seen.
    bool changedTo(const PageList& pages);

private:
    // A copy, so that no page of it changes in place unseen.
    std::optional<PageList> m_seen;
};

} // namespace tovalen
