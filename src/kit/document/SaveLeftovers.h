#pragma once

#include <QString>

#include <functional>

namespace tovalen {

// What saves of an item stopped dead left beside it: the folders they were building
// (".NAME.saving-…", which after a swap of names hold the item it replaced) and the
// item a save set aside (SetAsideItem). None of it is anyone's document once an item
// has the name.
namespace SaveLeftovers {

// Removes what earlier saves of the item at `path` left beside it, calling
// `afterEachRemoval` with the path of each item removed. Does nothing while nothing
// has the name, since a leftover may then be the only copy of the document. Items
// that cannot be removed or even looked at are left for the next time; nothing here
// fails.
void clearBeside(const QString& path, const std::function<void(const QString&)>& afterEachRemoval = {});

} // namespace SaveLeftovers

} // namespace tovalen
