#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

namespace tovalen {

// Which files of a document the package reader loads into memory, and at most how
// many bytes of each. Paths are relative to the document, as the content fingerprint
// writes them: "" for a single-file document, "/website.json", "/assets/<name>".
// Every other file of a package is listed, never loaded, however large it is.
namespace PackageReadLimits {

// Large enough for an older single-file document whose images are written inline.
inline constexpr qint64 jsonBytes = qint64(256) * 1024 * 1024;
// An imported image has at most 20,000,000 bytes; one decoded from an older
// document's inline data is at most three quarters of the JSON's limit.
inline constexpr qint64 assetBytes = qint64(256) * 1024 * 1024;

// The most bytes loaded of the file at `relativePath`; none for a file the reader
// does not load.
std::optional<qint64> forPath(const QString& relativePath);

} // namespace PackageReadLimits

} // namespace tovalen
