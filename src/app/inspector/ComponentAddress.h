#pragma once

#include <QUuid>

namespace tovalen {

// Where a component lives, by identifiers: resolved again at every write, so a write
// arriving after the component, its section or its page went away finds nothing.
struct ComponentAddress
{
    QUuid page;
    QUuid section;
    QUuid component;

    bool operator==(const ComponentAddress&) const = default;
};

} // namespace tovalen
