#pragma once

#include <QString>

namespace tovalen {

// The user's home trash as the freedesktop.org trash layout has it: "files/" holds
// the trashed items and "info/" one ".trashinfo" record per item, from which file
// managers put an item back. Qt's own move to the trash cannot be trusted here: when
// the home trash cannot be set up it still reports success and leaves the item in
// "files/" and "info/" below the process's current folder.
namespace UserTrash {

// "$XDG_DATA_HOME/Trash" (the generic data folder of the user plus "Trash").
QString homeTrashFolder();

// Moves a file or folder into the home trash given (homeTrashFolder() by default),
// making the trash (0700) when it is missing. Writes the item's record first and
// renames the item into place after it, so a file manager never finds an item
// without its record. An item on another file system than the trash is refused
// rather than copied. Throws FileError, whose text says why, and leaves the item
// where it was.
void moveToTrash(const QString& item, const QString& trashFolder = homeTrashFolder());

} // namespace UserTrash

} // namespace tovalen
