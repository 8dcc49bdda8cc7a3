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

// Also the most that a save writes: the writer refuses a website whose JSON would
// be longer, so every file it writes opens again. Its form is indented, up to about
// three times as long as the same website written without spaces (more when many
// short values sit deep, as in a table's cells); a file it wrote reads back and is
// written again unchanged. Reading one holds at most about three times the file's
// size at once (text, parse and model), six times for a file without indentation.
inline constexpr qint64 jsonBytes = qint64(512) * 1024 * 1024;
// The most bytes of one picture: a picture file of a package is streamed into its
// temporary copy, never held whole; one decoded from an older document's inline
// data is held while it is read, and is at most three quarters of the JSON's limit.
// An imported image has at most 20,000,000 bytes.
inline constexpr qint64 assetBytes = jsonBytes / 4 * 3;

// The limits as one value, for the reader and the writer alike; tests give smaller ones.
struct Limits
{
    qint64 json = jsonBytes;
    qint64 asset = assetBytes;

    // The most bytes loaded of the file at `relativePath`; none for a file the
    // reader does not load.
    std::optional<qint64> forPath(const QString& relativePath) const;
};

// The same for the limits above.
std::optional<qint64> forPath(const QString& relativePath);

} // namespace PackageReadLimits

} // namespace tovalen
