#pragma once

#include "model/PageList.h"

#include <QList>

#include <algorithm>
#include <optional>

namespace tovalen {

// Calls `visit` with the place of every page in the chunks two lists of one length do
// not share, in order, until it returns false; returns whether it never did.
template <typename Visit> bool visitUnsharedPages(const PageList& first, const PageList& second, Visit visit)
{
    if (first.isSharedWith(second))
        return true;
    for (qsizetype chunk = 0; chunk < first.chunkCount(); ++chunk) {
        if (first.sharesChunkWith(second, chunk))
            continue;
        const qsizetype end = std::min(first.size(), (chunk + 1) * PageList::chunkSize);
        for (qsizetype index = chunk * PageList::chunkSize; index < end; ++index) {
            if (!visit(index))
                return false;
        }
    }
    return true;
}

// Whether two page lists hold pages that `same` finds alike, pair by pair in order.
// Lists that share their data agree without a page being read, and so do the chunks
// two lists share: a value derived from the page list (file names, link choices) is
// checked after an edit of one page by reading that page's chunk alone, and need not
// be made again when the edit changed nothing `same` reads.
template <typename Same> bool pagesAgree(const PageList& first, const PageList& second, Same same)
{
    if (first.size() != second.size())
        return false;
    return visitUnsharedPages(first, second,
                              [&](qsizetype index) { return same(first[index], second[index]); });
}

// The places at which two lists of one length hold pages `same` tells apart, in order,
// reading only the chunks the lists do not share; none when the lengths differ. A value
// derived from the pages can then be mended at those places instead of made again.
template <typename Same>
std::optional<QList<qsizetype>> placesWhereDiffer(const PageList& first, const PageList& second, Same same)
{
    if (first.size() != second.size())
        return std::nullopt;
    QList<qsizetype> places;
    visitUnsharedPages(first, second, [&](qsizetype index) {
        if (!same(first[index], second[index]))
            places.append(index);
        return true;
    });
    return places;
}

} // namespace tovalen
