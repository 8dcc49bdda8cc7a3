#pragma once

#include <QUuid>

namespace tovalen {

// Where a section lives, by identifiers: resolved again at every write. The page takes
// part because a stored document may repeat a section's identifier on another page.
struct SectionAddress
{
    QUuid page;
    QUuid section;

    bool operator==(const SectionAddress&) const = default;
};

} // namespace tovalen
