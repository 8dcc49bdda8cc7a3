#pragma once

#include "common/UniqueFd.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace tovalen {

// How a save puts a new folder in the place of a name, and how what a save stopped
// dead left behind is told apart from everything else in the folder. Nothing else
// removes or renames an item beside a document.
//
// Each save has a lock file beside the name (".NAME.saving-UUID.lock") that it holds
// an exclusive flock on from before its first change until after its last one. The
// lock file is also the save's record: the name it saves to, the folder it builds
// (".NAME.saving-UUID"), that folder's identity once made, and, on a file system that
// cannot exchange two names, the identity of the item it sets aside and where. Only a
// record whose lock nobody holds is acted on, so a running save, in this process or
// another, is never disturbed; and only items whose identity is the one recorded are
// touched, so what another program or the user put under a hidden name is left alone.
// A stopped save's items are settled this way:
// - its folder still being built is removed: the save never finished;
// - an item it replaced or set aside is removed once the name holds the very folder
//   that save put there; while the name is empty, it gets the name back (never over
//   an item that has appeared meanwhile); when something else holds the name, it is
//   kept under a visible name beside it ("NAME (recovered).EXT").
namespace SaveProtocol {

// Which item a name holds: the same file or folder keeps it when renamed. A number
// freed by a removal may be given to the next item made, so the kind of item and,
// where the file system keeps it, the moment it was made go with the number.
struct Identity
{
    quint64 device = 0;
    quint64 fileNumber = 0;
    quint32 kind = 0;
    qint64 bornSeconds = 0;
    quint32 bornNanoseconds = 0;
    bool operator==(const Identity&) const = default;
};

// Called after each change a save makes on disk; see FileNode::WriteStepObserver.
using StepObserver = std::function<void(const QString& relativePath)>;

// The folder a save writes into, which must be the one under its path for as long as
// the save changes it: another program may move, replace or remove it meanwhile.
class PlaceWrittenInto
{
public:
    // `documentName` names the document in the error. Throws FileError when nothing
    // can be opened at `path`.
    PlaceWrittenInto(const QString& path, const QString& documentName);

    // Takes an exclusive flock on the folder for as long as this lives, so that two
    // saves never change one folder in place at once. Throws FileError when another
    // save holds it.
    void holdExclusively();

    // Throws FileError when `path` no longer holds the folder it held at first.
    void check() const;
    bool isInPlace() const;
    std::optional<Identity> identity() const;

private:
    QString m_path;
    QString m_documentName;
    UniqueFd m_folder;
};

// One save that builds a folder beside `path` and moves it into place.
class FolderSave
{
public:
    // Takes the lock and makes the empty folder to build in. Throws FileError.
    FolderSave(const QString& path, const StepObserver& afterEachStep);
    // A save that did not finish removes what it built and its record.
    ~FolderSave();
    FolderSave(const FolderSave&) = delete;
    FolderSave& operator=(const FolderSave&) = delete;

    // Where the folder is built.
    const QString& workingPath() const { return m_working; }
    // Checks that the folder being built is still the one this save made.
    const PlaceWrittenInto& workingFolder() const { return *m_workingFolder; }

    // Checks that the folder built is still the one this save made, gives it the name,
    // removes the item it replaced and the record. Throws FileError when the folder
    // was changed or taken away, or cannot take the name; the name then holds what it
    // held before.
    void finish();

private:
    void record(const QByteArray& line);
    std::optional<QString> takeName();
    void stepDone() const;

    QString m_path;
    QString m_working;
    QString m_lockPath;
    UniqueFd m_lock;
    std::optional<PlaceWrittenInto> m_workingFolder;
    const StepObserver& m_afterEachStep;
    bool m_finished = false;
};

// What settling a folder did, as paths: the documents that stopped saves left under
// hidden names that are now under visible ones beside their names, which the user is
// to be told of, and those that have their own names back.
struct Settled
{
    QStringList recovered;
    QStringList restored;
};

// Settles what saves stopped dead left in the folder at `folder`. Nothing here fails:
// what cannot be settled now waits for the next time.
Settled settleFolder(const QString& folder);

// Where the document named `path` is to be read: at `path`, or, while the name is
// empty and a save of ours set the document aside that cannot have its name back (a
// read-only medium), where it waits. Writes nothing.
QString readingPathFor(const QString& path);

// Whether a save to `path` runs now, in this process or another. Writes nothing.
bool aSaveRunsFor(const QString& path);

// The hidden items in the folder that are documents our own saves set aside and whose
// names are empty, with the names they are to have back: (hidden name, own name).
// Writes nothing.
QList<std::pair<QString, QString>> documentsWaitingForTheirNames(const QString& folder);

} // namespace SaveProtocol

} // namespace tovalen
