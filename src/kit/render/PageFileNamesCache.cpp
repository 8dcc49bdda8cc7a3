#include "render/PageFileNamesCache.h"

#include "model/Website.h"

namespace tovalen {

bool PageFileNamesCache::namedAlike(const Page& first, const Page& second)
{
    return first.id == second.id && first.title == second.title && first.exportName == second.exportName;
}

const PageFileNames& PageFileNamesCache::names(const Website& site)
{
    if (m_namedPages.changedTo(site.pages))
        m_names = PageFileNames(site);
    return m_names;
}

} // namespace tovalen
