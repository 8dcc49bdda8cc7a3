#include "render/PageFileNamesCache.h"

#include "model/Website.h"

namespace tovalen {

bool PageFileNamesCache::namedAlike(const Page& first, const Page& second)
{
    return first.id == second.id && first.title == second.title && first.exportName == second.exportName;
}

const PageFileNames& PageFileNamesCache::names(const Website& site)
{
    const std::optional<QList<qsizetype>> changed = m_namedPages.changesTo(site.pages);
    if (!changed) {
        m_names = PageFileNames(site);
        return m_names;
    }
    // A rename usually changes its page's name alone; the table is made again only when
    // it may change others'.
    for (const qsizetype index : *changed) {
        if (!m_names.renamePage(index, site.pages[index])) {
            m_names = PageFileNames(site);
            break;
        }
    }
    return m_names;
}

} // namespace tovalen
