#pragma once

#include <QDateTime>
#include <QString>

namespace tovalen {

// A moment for people, in local time and the user's locale: the short date, then
// the time in hours and minutes or, when `seconds` is on, with seconds too (two
// backups made in the same minute still read apart).
QString momentText(const QDateTime& moment, bool seconds = false);

} // namespace tovalen
