#pragma once

#include <QString>

// The process that made a temporary folder, recorded in the folder, so that a later
// run can tell a folder left behind by a process that was killed (SIGKILL, a crash,
// a power cut) from one still in use.
namespace tovalen::TemporaryFolderOwner {

// Records this process as the folder's owner (a hidden file in it). Throws FileError.
void record(const QString& folder);

// Removes the folders "Tovalen-<role>-*" in `base` (by default the system's
// temporary folder) that belong to this user and whose recorded owner no longer
// runs, or that have had no record for an hour (their maker was killed before it
// could write one). A folder that has just been made without a record yet, one with
// a record that is not a process number, of another user or that cannot be
// examined is left alone: it may be in use. Clean-up failures are ignored.
void removeAbandoned(const QString& role, const QString& base = QString());

// Removes the folders "Tovalen-<role>-*" in `base` whose recorded owner is this
// process: what it made, when it must end without winding down. Safe to call from
// any thread. Clean-up failures are ignored.
void removeOwnedByThisProcess(const QString& role, const QString& base = QString());

} // namespace tovalen::TemporaryFolderOwner
