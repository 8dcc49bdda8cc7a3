#pragma once

#include "model/PageList.h"
#include "render/PageFileNames.h"

#include <QList>
#include <optional>

namespace tovalen {

struct Website;

// The file names of the pages of a website that changes by edits, made again only
// when what they depend on changes: the pages' order, identifiers, titles and export
// names. Typing in a page leaves them as they were, whatever the number of pages.
//
// Keeps a copy of the page list it named, so that no page of it changes in place
// unseen. Not thread-safe.
class PageFileNamesCache
{
public:
    const PageFileNames& names(const Website& site);

private:
    std::optional<PageList> m_namedPages;
    PageFileNames m_names;
};

} // namespace tovalen
