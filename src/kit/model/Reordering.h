#pragma once

#include <QList>
#include <QUuid>
#include <algorithm>

namespace tovalen {

// Moves the element whose id is `id` to the index that the element whose id is
// `target` has, so that moved down it lands right after the target and moved up
// right before it. False, with the list unchanged, when the ids are equal or
// either is missing. Works for pages, sections and components alike.
template <typename List> bool reorder(List& list, const QUuid& id, const QUuid& target)
{
    using Element = typename List::value_type;
    if (id == target)
        return false;
    const auto indexOf = [&list](const QUuid& wanted) {
        const auto found =
            std::find_if(list.cbegin(), list.cend(), [&wanted](const Element& e) { return e.id == wanted; });
        return found == list.cend() ? qsizetype(-1) : qsizetype(found - list.cbegin());
    };
    const qsizetype from = indexOf(id);
    if (from < 0)
        return false;
    const qsizetype to = indexOf(target);
    if (to < 0)
        return false;
    list.move(from, to);
    return true;
}

} // namespace tovalen
