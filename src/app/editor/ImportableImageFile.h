#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace tovalen {

// Reading an image file the user chose for the library. Only regular files are read
// (links resolved, the kind checked before opening and again on the opened file), so
// a FIFO or a device never blocks or feeds the main thread without end; at most one
// byte more than the limit is read; and the bytes must pass the guarded decoder,
// which refuses files that declare a gigantic bitmap before allocating it.
namespace ImportableImageFile {

constexpr qint64 maximumBytes = 20'000'000;

// The file's bytes, or none when it is not a regular file, cannot be read, is larger
// than `maximumBytes` or is not an accepted PNG or JPEG.
std::optional<QByteArray> read(const QString& path);

// What reading a file for an image component gave: the bytes, or the reason there are none.
struct ImportedImageFile
{
    enum class Outcome
    {
        Read,
        // Larger than the limit, not a regular file, or not an accepted PNG or JPEG.
        Refused,
        // The system's description is in `failure`.
        Unreadable
    };
    Outcome outcome = Outcome::Refused;
    QByteArray bytes;
    QString failure;
};

// Like read(), but the image check reads only the file's header (no pixel is
// decoded), and a file that cannot be opened or read says why.
ImportedImageFile load(const QString& path);

// "png" for a ".png" name in any case, "jpg" for every other name.
QString storedExtension(const QString& path);

} // namespace ImportableImageFile

} // namespace tovalen
