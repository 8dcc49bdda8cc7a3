#pragma once

#include "model/PublishingConnection.h"
#include "publish/PublishHistoryMap.h"
#include "publish/PublishLock.h"
#include "publish/PublishSummary.h"

#include <QString>
#include <optional>

// Where a destination's history, summary and the publishing lock live, in
// "Tovalen/PublishHistory" below the Application Support folder, and how the
// history is read and written. Every location call creates that folder.
namespace tovalen::PublishHistory {

// "<destination id>.json". Throws FileError when the folder cannot be made.
QString url(const PublishingConnection& connection);

// "<destination id>.summary.json".
QString summaryURL(const PublishingConnection& connection);

// "publishing.lock", one for every destination.
QString lockURL(const PublishingConnection& connection);

// The destination's last summary, none when there is none for it. Throws FileError.
std::optional<PublishSummary> loadSummary(const PublishingConnection& connection);

// Takes the publishing lock; see PublishLock::acquire.
PublishLock lock(const PublishingConnection& connection);

// An absent file is an empty history. Throws FileError when the folder cannot be
// made, PublishError (unreadable history) when the file cannot be read or decoded.
PublishHistoryMap load(const PublishingConnection& connection);

// Replaces the destination's history atomically. Throws FileError.
void save(const PublishHistoryMap& history, const PublishingConnection& connection);

} // namespace tovalen::PublishHistory
