#pragma once

#include <QString>

namespace tovalen {

// Where a write that puts a new folder in the place of a file keeps that file while
// the name changes hands, on a file system that cannot swap two names at once: a
// hidden sibling (".NAME.before-save", shortened for a name too long for that) that
// the reader knows. A write stopped dead in between leaves the name empty and the old
// file there; reading the name, or writing to it, puts it back first.
namespace SetAsideItem {

QString pathFor(const QString& path);

// Whether nothing has the name `path` and an item waits set aside for it.
bool waitsForItsName(const QString& path);

// Gives the item set aside for `path` its name again when nothing has that name, and
// returns where the item of that name is to be read: at `path`, or where it waits
// when it cannot be moved (a read-only medium).
QString restoreIfNameless(const QString& path);

// Gives every item set aside in the folder whose name is empty its name again, so
// that a listing of the folder shows it. A shortened hidden name does not say the
// name, so that item waits until its name is read or written. Failures are ignored.
void restoreEveryNamelessIn(const QString& folder);

} // namespace SetAsideItem

} // namespace tovalen
