/*
 * Keeps the page list it was last given and tells whether the next one would look different in a
 * list.
 */
#include "inspector/ListedPages.h"

#include "model/PagesAgree.h"

namespace tovalen {

namespace {

bool listedAlike(const Page& first, const Page& second)
{
    return first.id == second.id && first.title == second.title;
}

} // namespace

bool ListedPages::changedTo(const PageList& pages)
{
    // Before the first call nothing is remembered, so that call reports a change.
    const bool changed = !m_seen || !pagesAgree(*m_seen, pages, listedAlike);
    m_seen = pages;
    return changed;
}

} // namespace tovalen
