#pragma once

#include "model/PagesSeen.h"
#include "render/PageFileNames.h"

namespace tovalen {

struct Website;

// The file names of the pages of a website that changes by edits, made again only
// when what they depend on changes: the pages' order, identifiers, titles and export
// names. Typing in a page leaves them as they were, whatever the number of pages, and
// typing a page's title mends that page's name alone where no other name depends on it.
//
// Not thread-safe.
class PageFileNamesCache
{
public:
    const PageFileNames& names(const Website& site);

private:
    static bool namedAlike(const Page& first, const Page& second);

    PagesSeen m_namedPages{namedAlike};
    PageFileNames m_names;
};

} // namespace tovalen
