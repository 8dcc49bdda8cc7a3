#include "model/PagesSeen.h"

#include "model/PagesAgree.h"

namespace tovalen {

bool PagesSeen::changedTo(const PageList& pages)
{
    const bool changed = !m_seen || !pagesAgree(*m_seen, pages, m_same);
    // The latest list: the other readers of the same website find it shared.
    m_seen = pages;
    return changed;
}

} // namespace tovalen
