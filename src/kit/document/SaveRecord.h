#pragma once

#include "document/SavingProcess.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace tovalen {

// The names one save uses beside the document it saves, every one of them made from
// the document's own name and the save's UUID, so that a record can name nothing else.
struct SaveNames
{
    QString name;
    // ".NAME.saving-UUID.lock": the save's lock, which is also its record.
    QString lock;
    // ".NAME.saving-UUID": the folder the save builds.
    QString working;
    // ".NAME.saving-UUID.before-save": where the item that held the name waits, on a
    // file system that cannot exchange two names, until the new folder has the name.
    QString aside;
    // ".tovalen-save-UUID", inside the folder the save builds: the save's own mark,
    // made before anything else is put there. It goes with the folder wherever the
    // folder is copied or moved, which no device or file number does.
    QString mark;

    // The hidden names are shortened where the folder's file system allows no longer
    // names, as every hidden name beside a document is.
    static SaveNames of(const QString& folder, const QString& name, const QString& uuid);
    // The UUID in a lock file's name; none for a name that is not a lock's.
    static std::optional<QString> uuidOfLock(const QString& lockName);
};

// What the item under the name was when a save took the name from it: told by its
// contents, which stay the same in a copy, unlike its device and file numbers.
struct ItemFingerprint
{
    enum class Kind
    {
        File,
        Link,
    };
    Kind kind = Kind::File;
    qint64 size = 0;
    // SHA-256 of the file's bytes or of the link's target, 64 lower-case hex digits.
    QByteArray sha256;

    // None for a folder, a device, a pipe or a socket, or what cannot be read.
    static std::optional<ItemFingerprint> of(const QString& path);

    bool operator==(const ItemFingerprint&) const = default;
};

// What a save writes in its lock file, a line at a time, as far as it got.
struct SaveRecord
{
    QString name;
    SavingProcess writer;
    // The folder being built carries the save's mark.
    bool built = false;
    // The name held something when the save came to take it; `replaced` says what,
    // where it could be told.
    bool tookTheName = false;
    std::optional<ItemFingerprint> replaced;
    // The item that held the name may be at the aside name.
    bool setAside = false;

    // The first lines, written at once before the save makes anything.
    static QByteArray opening(const QString& name, const SavingProcess& writer);
    static QByteArray builtLine();
    static QByteArray replacedLine(const std::optional<ItemFingerprint>& replaced);
    static QByteArray asideLine();

    // None when the text is not a record of ours, or lacks its opening: a save that
    // stopped before its opening reached the disk made nothing.
    static std::optional<SaveRecord> parse(const QByteArray& text);
    // Whether the text is the start of an opening that never reached the disk whole.
    // The opening is on the disk before the save makes anything, so such a record
    // names nothing made.
    static bool isCutInItsOpening(const QByteArray& text);
};

} // namespace tovalen
