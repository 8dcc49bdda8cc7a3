#pragma once

#include "model/Page.h"

#include <QList>

namespace tovalen {

// Whether two page lists hold pages that `same` finds alike, pair by pair in order.
// Lists that share their data agree without a page being read: a value derived from
// the page list (file names, link choices) need not be made again after an edit
// that shared the list or changed nothing `same` reads.
template <typename Same> bool pagesAgree(const QList<Page>& first, const QList<Page>& second, Same same)
{
    if (first.isSharedWith(second))
        return true;
    if (first.size() != second.size())
        return false;
    for (qsizetype index = 0; index < first.size(); ++index) {
        if (!same(first[index], second[index]))
            return false;
    }
    return true;
}

} // namespace tovalen
