#pragma once

#include "common/FileError.h"
#include "common/UniqueFd.h"
#include "document/SaveRecord.h"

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
// lock file is also the save's record (SaveRecord): the process that runs the save, on
// which machine and since which boot, and the name it saves to; then, as the save gets
// there, that the folder it builds (".NAME.saving-UUID") carries the save's mark, what
// the name held when the save took it, and that this item was set aside
// (".NAME.saving-UUID.before-save") on a file system that cannot exchange two names.
//
// What a record says is believed only of the record's own save: a record is acted on
// only when it is a regular file of this user, names exactly what its own file name
// gives, was written on this machine by a process that has ended, and its lock is free.
// Even then an item is removed or moved only with proof that travels with it: the
// save's mark inside its folder, or the contents the name held when the save took it.
// A folder copied, a disk attached again, or a folder received from elsewhere is then
// settled alike, or left as it is; never by device or file numbers alone.
//
// A stopped save's items are settled this way:
// - its folder, wherever it stands but at the name, is removed: the save never finished;
// - the item it took from the name is removed once the name holds the save's own
//   folder; while the name is empty, it gets the name back (never over an item that
//   has appeared meanwhile); when something else holds the name, it is kept under a
//   visible name beside it ("NAME (recovered).EXT");
// - its mark is taken from the folder at the name, and then its record.
// A record stays as long as anything it names could not be settled.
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
    // Throws the FileError that says another program took the folder away.
    [[noreturn]] void failAsMoved() const;
    bool isInPlace() const;
    std::optional<Identity> identity() const;
    // A path that leads to the folder itself, whatever stands under its name: what is
    // written through it never lands in an item put under that name meanwhile.
    QString throughDescriptor() const;
    int descriptor() const { return m_folder.get(); }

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
    // The name of the save's mark inside the folder it builds, which the folder keeps
    // until it stands under the name.
    const QString& markName() const { return m_names.mark; }
    // Checks that the folder being built is still the one this save made.
    const PlaceWrittenInto& workingFolder() const { return *m_workingFolder; }

    // Checks that the folder built is still the one this save made, gives it the name,
    // removes the item it replaced and the record. Throws FileError when the folder
    // was changed or taken away, or cannot take the name; the name then holds what it
    // held before.
    void finish();

    // An item that held the name and was changed by another program in the moment
    // the save took the name from it: kept under a visible name beside (paths).
    const QStringList& keptBeside() const { return m_keptBeside; }

private:
    bool openRecord();
    void makeMarkedFolder();
    void record(const QByteArray& line);
    std::optional<QString> takeName();
    void letGoOfReplaced(const QString& replaced);
    void stepDone() const;

    QString m_path;
    QString m_folder;
    SaveNames m_names;
    std::optional<ItemFingerprint> m_replaced;
    QStringList m_keptBeside;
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

// Whether a save to `path` may run now, in this process, another one, or on another
// machine. Writes nothing.
bool aSaveRunsFor(const QString& path);

// The failure of a save that met another save of the same document.
FileError anotherSaveUnderWay(const QString& documentName);

// The hidden items in the folder that are documents our own saves took from their
// names, proven by their contents, whose names are empty, with the names they are to
// have back: (hidden name, own name). Also those of saves that may still run or ran on
// another machine, which only their own machine settles. Writes nothing.
QList<std::pair<QString, QString>> documentsWaitingForTheirNames(const QString& folder);

} // namespace SaveProtocol

} // namespace tovalen
