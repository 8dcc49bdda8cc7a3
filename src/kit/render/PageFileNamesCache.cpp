#include "render/PageFileNamesCache.h"

#include "model/PagesAgree.h"
#include "model/Website.h"

namespace tovalen {

namespace {

bool namedAlike(const Page& first, const Page& second)
{
    return first.id == second.id && first.title == second.title && first.exportName == second.exportName;
}

} // namespace

const PageFileNames& PageFileNamesCache::names(const Website& site)
{
    if (!m_namedPages || !pagesAgree(*m_namedPages, site.pages, namedAlike))
        m_names = PageFileNames(site);
    // The latest list: the other readers of the same website find it shared.
    m_namedPages = site.pages;
    return m_names;
}

} // namespace tovalen
