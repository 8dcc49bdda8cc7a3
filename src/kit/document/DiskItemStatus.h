#pragma once

#include <QDateTime>
#include <QString>
#include <QtGlobal>
#include <optional>

namespace tovalen {

// What lstat says about an item on disk: links are examined, never followed.
struct DiskItemStatus
{
    enum class Type
    {
        RegularFile,
        Folder,
        SymbolicLink,
        Other,
    };

    Type type = Type::Other;
    quint64 device = 0;
    quint64 fileNumber = 0;
    qint64 size = 0;
    qint64 modifiedSeconds = 0;
    qint64 modifiedNanoseconds = 0;
    // The status-change time: every write or rename moves it, and no program can set it back.
    qint64 changedSeconds = 0;
    qint64 changedNanoseconds = 0;

    // Throws FileError when the item cannot be examined.
    static DiskItemStatus of(const QString& path);
    // None when nothing is at `path`; throws FileError for every other failure.
    static std::optional<DiskItemStatus> ifExists(const QString& path);

    // In UTC, to the millisecond.
    QDateTime modificationDate() const;

    bool operator==(const DiskItemStatus&) const = default;
};

} // namespace tovalen
