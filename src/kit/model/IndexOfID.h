#pragma once

#include <QList>
#include <QUuid>
#include <algorithm>
#include <optional>

namespace tovalen {

// The position of the first element whose id is `id`: pages, sections and
// components alike. None when no element has it.
template <typename List> std::optional<qsizetype> indexOfID(const List& list, const QUuid& id)
{
    using Element = typename List::value_type;
    const auto found =
        std::find_if(list.cbegin(), list.cend(), [&id](const Element& element) { return element.id == id; });
    if (found == list.cend())
        return std::nullopt;
    return qsizetype(found - list.cbegin());
}

} // namespace tovalen
