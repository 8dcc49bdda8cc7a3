#pragma once

#include <QString>

namespace tovalen {

// The desktop's file manager.
namespace FileManager {

// Shows the item selected in a file manager window; without a file manager on the
// session bus, opens the folder that holds it.
void revealItem(const QString& path);
// Opens a folder; false when the desktop could not.
bool openFolder(const QString& folder);

} // namespace FileManager

} // namespace tovalen
