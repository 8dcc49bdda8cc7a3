#pragma once

#include "model/PageList.h"

#include <QList>

#include <optional>

namespace tovalen {

// The page list a value derived from the pages (file names, link choices, rows) was
// last made from, to tell whether the value must be made again after an edit. Pages
// count as changed only where `same` tells them apart, and the chunks two lists share
// are not read: an edit of one page of a big site is checked by reading its chunk
// alone, and typing leaves such values as they were.
//
// Keeps a copy of the list, so that no page of it changes in place unseen.
class PagesSeen
{
public:
    using Same = bool (*)(const Page& first, const Page& second);

    explicit PagesSeen(Same same) : m_same(same) {}

    // Whether `pages` differ, in what `same` reads, from the pages seen last (always
    // for the first pages seen); they are remembered as seen.
    bool changedTo(const PageList& pages);
    // As changedTo(), telling where: the places of the pages that differ from those seen
    // last at the same place (empty when none does); none for the first pages seen and for
    // a list of another length, where the value is best made again.
    std::optional<QList<qsizetype>> changesTo(const PageList& pages);

private:
    Same m_same;
    std::optional<PageList> m_seen;
};

} // namespace tovalen
