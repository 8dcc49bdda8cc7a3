#pragma once

#include <QString>

namespace tovalen {

// Where a write that puts a new folder in the place of a file keeps that file while
// the name changes hands, on a file system that cannot swap two names at once: a
// hidden sibling (".NAME.before-save") that the reader knows. A write stopped dead in
// between leaves the name empty and the old file there; reading the name puts it back.
namespace SetAsideItem {

QString pathFor(const QString& path);

// Gives the item set aside for `path` its name again when nothing has that name.
// Throws FileError when it is there but cannot be put back.
void restoreIfNameless(const QString& path);

} // namespace SetAsideItem

} // namespace tovalen
