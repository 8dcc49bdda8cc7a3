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

std::optional<QList<qsizetype>> PagesSeen::changesTo(const PageList& pages)
{
    std::optional<QList<qsizetype>> places;
    if (m_seen)
        places = placesWhereDiffer(*m_seen, pages, m_same);
    m_seen = pages;
    return places;
}

} // namespace tovalen
