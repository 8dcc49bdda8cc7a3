#include "document/SaveProtocol.h"

#include "common/FileError.h"
#include "common/HiddenSiblingName.h"
#include "document/DiskAccess.h"

#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tovalen::SaveProtocol {

namespace {

constexpr qsizetype largestRecord = 64 * 1024;

std::optional<Identity> identityFrom(int folder, const char* path, int flags)
{
    struct statx info = {};
    if (::statx(folder, path, flags | AT_SYMLINK_NOFOLLOW, STATX_TYPE | STATX_INO | STATX_BTIME, &info) != 0)
        return std::nullopt;
    Identity identity{(quint64(info.stx_dev_major) << 32) | info.stx_dev_minor, info.stx_ino,
                      quint32(info.stx_mode & S_IFMT)};
    if (info.stx_mask & STATX_BTIME) {
        identity.bornSeconds = info.stx_btime.tv_sec;
        identity.bornNanoseconds = info.stx_btime.tv_nsec;
    }
    return identity;
}

std::optional<Identity> identityAt(const QString& path)
{
    return identityFrom(AT_FDCWD, QFile::encodeName(path).constData(), 0);
}

std::optional<Identity> identityOf(int fd)
{
    return identityFrom(fd, "", AT_EMPTY_PATH);
}

bool isLockName(const QString& name)
{
    return SaveNames::uuidOfLock(name).has_value();
}

std::optional<QByteArray> readAll(int fd)
{
    QByteArray text;
    char piece[4096];
    for (;;) {
        const ssize_t got = ::read(fd, piece, sizeof piece);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            return text;
        text.append(piece, got);
        if (text.size() > largestRecord)
            return std::nullopt;
    }
}

// The lock file at `path`, when it may be a record of this user's: a regular file,
// not reached through a link, that this user owns. Another user may write a file
// like it into a folder both can write to, to have this user's program act on it.
UniqueFd openOwnLock(const QString& path)
{
    UniqueFd fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
    struct stat info = {};
    if (!fd.isValid() || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid())
        return UniqueFd();
    return fd;
}

// A record with the names its own lock file's name gives.
struct FoundRecord
{
    SaveNames names;
    SaveRecord record;
};

std::optional<FoundRecord> recordIn(const QString& folder, const QString& lockName, int lock)
{
    const std::optional<QString> uuid = SaveNames::uuidOfLock(lockName);
    const std::optional<QByteArray> text = uuid ? readAll(lock) : std::nullopt;
    const std::optional<SaveRecord> record = text ? SaveRecord::parse(*text) : std::nullopt;
    if (!record)
        return std::nullopt;
    SaveNames names = SaveNames::of(folder, record->name, *uuid);
    if (names.lock != lockName)
        return std::nullopt;
    return FoundRecord{std::move(names), *record};
}

// The record in the lock file at `folder`/`lockName`, read without taking the lock.
std::optional<FoundRecord> peekRecord(const QString& folder, const QString& lockName)
{
    const UniqueFd fd = openOwnLock(folder + u'/' + lockName);
    return fd.isValid() ? recordIn(folder, lockName, fd.get()) : std::nullopt;
}

bool exists(const QString& path)
{
    return identityAt(path).has_value();
}

// The folder at `path`, opened, when it carries the mark `mark`.
UniqueFd openMarkedFolder(const QString& path, const QString& mark)
{
    UniqueFd folder(::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat info = {};
    if (!folder.isValid() ||
        ::fstatat(folder.get(), QFile::encodeName(mark).constData(), &info, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(info.st_mode))
        return UniqueFd();
    return folder;
}

bool carriesMark(const QString& path, const QString& mark)
{
    return openMarkedFolder(path, mark).isValid();
}

bool takeMarkFrom(int folder, const QString& mark)
{
    if (::unlinkat(folder, QFile::encodeName(mark).constData(), 0) != 0 && errno != ENOENT)
        return false;
    return ::fsync(folder) == 0 || errno == EINVAL;
}

bool takeMarkFrom(const QString& path, const QString& mark)
{
    const UniqueFd folder(
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    return folder.isValid() && takeMarkFrom(folder.get(), mark);
}

// Removes the folder at `path` and what is in it, its mark last: should anything of
// it stay, it still carries the mark. What is removed is what is in the folder that
// carried the mark, whatever is put under its name meanwhile.
bool removeMarkedFolder(const QString& path, const QString& mark)
{
    const UniqueFd folder = openMarkedFolder(path, mark);
    const QString inside = DiskAccess::pathThrough(folder.get());
    const std::optional<QStringList> names =
        folder.isValid() ? DiskAccess::listFolder(inside) : std::nullopt;
    if (!names)
        return false;
    bool emptied = true;
    for (const QString& name : *names) {
        if (name != mark)
            emptied = DiskAccess::removeIfPossible(inside + u'/' + name) && emptied;
    }
    if (!emptied || !DiskAccess::removeIfPossible(inside + u'/' + mark))
        return false;
    return ::rmdir(QFile::encodeName(path).constData()) == 0;
}

// Whether the item at `path` is, by its contents, the one the save took from the name.
bool isItemReplaced(const QString& path, const SaveRecord& record)
{
    return record.replaced && ItemFingerprint::of(path) == record.replaced;
}

// Renames only where nothing has the name `to`. A file system that cannot be asked
// that at once is asked first, which leaves a moment in between.
bool renameNoReplace(const QString& from, const QString& to)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    if (identityAt(to)) {
        errno = EEXIST;
        return false;
    }
    return ::rename(source.constData(), target.constData()) == 0;
}

bool exchangeItems(const QString& one, const QString& other)
{
    return ::renameat2(AT_FDCWD, QFile::encodeName(one).constData(), AT_FDCWD,
                       QFile::encodeName(other).constData(), RENAME_EXCHANGE) == 0;
}

// "Site (recovered).tovalen", then "Site (recovered 2).tovalen" and on.
std::optional<QString> giveVisibleName(const QString& item, const QString& folder, const QString& name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString base = dot > 0 ? name.left(dot) : name;
    const QString extension = dot > 0 ? name.mid(dot) : QString();
    for (int number = 1; number <= 100; ++number) {
        const QString mark =
            number == 1 ? QStringLiteral(" (recovered)") : QStringLiteral(" (recovered %1)").arg(number);
        const QString visible = folder + u'/' + base + mark + extension;
        if (renameNoReplace(item, visible))
            return visible;
        if (errno != EEXIST && errno != ENOTEMPTY)
            return std::nullopt;
    }
    return std::nullopt;
}

// Where the document a save took from its name waits while the name is empty: set
// aside, or where its folder was exchanged with it; proven by its contents.
std::optional<QString> waitingItem(const QString& folder, const FoundRecord& found)
{
    const QString aside = folder + u'/' + found.names.aside;
    if (found.record.setAside && isItemReplaced(aside, found.record))
        return aside;
    const QString working = folder + u'/' + found.names.working;
    if (found.record.tookTheName && !carriesMark(working, found.names.mark) &&
        isItemReplaced(working, found.record))
        return working;
    return std::nullopt;
}

// Settles what the stopped save of `found` left; whether nothing of it is left.
class StoppedSave
{
public:
    StoppedSave(const QString& folder, const FoundRecord& found, Settled& settled)
        : m_folder(folder), m_names(found.names), m_record(found.record), m_settled(settled),
          m_nameHoldsItsFolder(carriesMark(at(m_names.name), m_names.mark))
    {}

    bool settle()
    {
        bool whole = settleWorkingName();
        if (m_record.setAside && exists(at(m_names.aside)))
            whole = settleReplaced(at(m_names.aside)) && whole;
        // The mark goes last: while anything else is left, it is what proves the name
        // holds the save's own folder.
        if (whole && m_nameHoldsItsFolder)
            whole = takeMarkFrom(at(m_names.name), m_names.mark);
        return whole;
    }

private:
    QString at(const QString& name) const { return m_folder + u'/' + name; }

    bool settleWorkingName()
    {
        const QString working = at(m_names.working);
        if (!exists(working))
            return true;
        // The save's own folder, never finished: whatever it holds is not a document.
        if (carriesMark(working, m_names.mark))
            return removeMarkedFolder(working, m_names.mark);
        // Made, and stopped before its mark: nothing was put in it yet, and a folder
        // that is not empty is not removed here.
        if (!m_record.tookTheName)
            return ::rmdir(QFile::encodeName(working).constData()) == 0;
        return settleReplaced(working);
    }

    // The item the save took from the name: nobody's document once the name holds the
    // save's own folder, the document again while the name is empty, and otherwise
    // kept where the user sees it. Left as it is without proof that it is that item.
    bool settleReplaced(const QString& item)
    {
        const QString name = at(m_names.name);
        if (!isItemReplaced(item, m_record)) {
            // Once the save's folder has the name, what waits under the save's own
            // hidden names is what held the name then, changed in the moment it was
            // taken: someone's, so it is kept where the user sees it.
            return m_nameHoldsItsFolder && keepVisible(item);
        }
        if (m_nameHoldsItsFolder)
            return DiskAccess::removeIfPossible(item);
        if (!exists(name)) {
            if (!renameNoReplace(item, name))
                return false;
            m_settled.restored.append(name);
            return true;
        }
        return keepVisible(item);
    }

    bool keepVisible(const QString& item)
    {
        const std::optional<QString> visible = giveVisibleName(item, m_folder, m_names.name);
        if (!visible)
            return false;
        m_settled.recovered.append(*visible);
        return true;
    }

    const QString& m_folder;
    const SaveNames& m_names;
    const SaveRecord& m_record;
    Settled& m_settled;
    const bool m_nameHoldsItsFolder;
};

void settleOne(const QString& folder, const QString& lockName, Settled& settled)
{
    const QString lockPath = folder + u'/' + lockName;
    const UniqueFd lock = openOwnLock(lockPath);
    // A save that still runs on this machine holds the lock; one that is gone holds nothing.
    if (!lock.isValid() || ::flock(lock.get(), LOCK_EX | LOCK_NB) != 0)
        return;
    if (identityOf(lock.get()) != identityAt(lockPath))
        return;
    const std::optional<QByteArray> text = readAll(lock.get());
    if (!text)
        return;
    if (SaveRecord::isCutInItsOpening(*text)) {
        ::unlink(QFile::encodeName(lockPath).constData());
        return;
    }
    ::lseek(lock.get(), 0, SEEK_SET);
    const std::optional<FoundRecord> found = recordIn(folder, lockName, lock.get());
    // A lock another machine sees is not seen here: only the process tells.
    if (!found || found->record.writer.state() != SavingProcess::State::Ended)
        return;
    if (StoppedSave(folder, *found, settled).settle())
        ::unlink(QFile::encodeName(lockPath).constData());
}

} // namespace

PlaceWrittenInto::PlaceWrittenInto(const QString& path, const QString& documentName)
    : m_path(path), m_documentName(documentName),
      m_folder(::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC))
{
    if (!m_folder.isValid() || !identityOf(m_folder.get()))
        throw DiskAccess::writeError(errno ? errno : EIO, path);
}

void PlaceWrittenInto::holdExclusively()
{
    if (::flock(m_folder.get(), LOCK_EX | LOCK_NB) == 0)
        return;
    if (errno != EWOULDBLOCK)
        return; // A file system without locks is saved to as before.
    throw anotherSaveUnderWay(m_documentName);
}

std::optional<Identity> PlaceWrittenInto::identity() const
{
    return identityOf(m_folder.get());
}

bool PlaceWrittenInto::isInPlace() const
{
    return identityAt(m_path) == identity();
}

QString PlaceWrittenInto::throughDescriptor() const
{
    return DiskAccess::pathThrough(m_folder.get());
}

void PlaceWrittenInto::check() const
{
    if (!isInPlace())
        failAsMoved();
}

void PlaceWrittenInto::failAsMoved() const
{
    throw FileError(FileError::WriteUnknown,
                    QStringLiteral("The file “%1” couldn’t be saved because another program moved, replaced "
                                   "or removed it while it was being saved.")
                        .arg(m_documentName));
}

FolderSave::FolderSave(const QString& path, const StepObserver& afterEachStep)
    : m_path(path), m_folder(QFileInfo(path).path()), m_afterEachStep(afterEachStep)
{
    for (int attempt = 0; attempt < 16 && !m_lock.isValid(); ++attempt) {
        if (!openRecord() && errno != EEXIST)
            throw DiskAccess::writeError(errno, path);
    }
    if (!m_lock.isValid())
        throw FileError::writeUnknown();
    try {
        makeMarkedFolder();
    } catch (...) {
        if (m_workingFolder && m_workingFolder->isInPlace())
            DiskAccess::removeIfPossible(m_working);
        ::unlink(QFile::encodeName(m_lockPath).constData());
        throw;
    }
}

// Makes a new lock file under a new UUID and writes the record's opening in it.
// False with errno set when it cannot be made; false with EEXIST when it is to be
// tried again under another UUID.
bool FolderSave::openRecord()
{
    m_names = SaveNames::of(m_folder, QFileInfo(m_path).fileName(), QUuid::createUuid().toString(QUuid::WithoutBraces));
    m_working = m_folder + u'/' + m_names.working;
    m_lockPath = m_folder + u'/' + m_names.lock;
    const QByteArray lockPath = QFile::encodeName(m_lockPath);
    UniqueFd lock(::open(lockPath.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_APPEND, 0666));
    if (!lock.isValid())
        return false;
    // Someone settling the folder may take a lock file for a stopped save's in the
    // moment before it is locked, or, on another machine that does not see the lock,
    // before its opening is written: it is given up for another.
    m_lock = std::move(lock);
    const auto stillOurs = [&] { return identityOf(m_lock.get()) == identityAt(m_lockPath); };
    if (::flock(m_lock.get(), LOCK_EX | LOCK_NB) != 0 || !stillOurs()) {
        if (stillOurs())
            ::unlink(lockPath.constData());
        m_lock.reset();
        errno = EEXIST;
        return false;
    }
    try {
        record(SaveRecord::opening(m_names.name, SavingProcess::current()));
    } catch (...) {
        ::unlink(lockPath.constData());
        throw;
    }
    if (!stillOurs()) {
        m_lock.reset();
        errno = EEXIST;
        return false;
    }
    return true;
}

// The folder to build in, with the save's mark in it before anything else.
void FolderSave::makeMarkedFolder()
{
    if (::mkdir(QFile::encodeName(m_working).constData(), 0777) != 0)
        throw DiskAccess::writeError(errno, m_path);
    m_workingFolder.emplace(m_working, QFileInfo(m_path).fileName());
    const int folder = m_workingFolder->descriptor();
    const UniqueFd mark(::openat(folder, QFile::encodeName(m_names.mark).constData(),
                                 O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (!mark.isValid() || (::fsync(mark.get()) != 0 && errno != EINVAL) || (::fsync(folder) != 0 && errno != EINVAL))
        throw DiskAccess::writeError(errno, m_path);
    record(SaveRecord::builtLine());
}

FolderSave::~FolderSave()
{
    if (m_finished)
        return;
    if (m_workingFolder && m_workingFolder->isInPlace())
        DiskAccess::removeIfPossible(m_working);
    // A record that still names an item set aside is how that item is found again.
    if (!exists(m_folder + u'/' + m_names.aside))
        ::unlink(QFile::encodeName(m_lockPath).constData());
}

void FolderSave::record(const QByteArray& line)
{
    for (qsizetype done = 0; done < line.size();) {
        const ssize_t written = ::write(m_lock.get(), line.constData() + done, size_t(line.size() - done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            throw DiskAccess::writeError(written < 0 ? errno : EIO, m_path);
        done += written;
    }
    if (::fdatasync(m_lock.get()) != 0 && errno != EINVAL)
        throw DiskAccess::writeError(errno, m_path);
}

void FolderSave::stepDone() const
{
    if (m_afterEachStep)
        m_afterEachStep(QString());
}

void FolderSave::finish()
{
    // Another program may have moved or removed the folder while it was built: what
    // stands there now is not known to be whole.
    m_workingFolder->check();
    const std::optional<QString> replaced = takeName();
    // From here on the name holds the new folder, with the save's mark, which says so
    // to whoever settles the folder should this save stop.
    m_finished = true;
    stepDone();
    DiskAccess::syncFolder(m_folder);
    stepDone();
    if (replaced)
        letGoOfReplaced(*replaced);
    // While the item it replaced is still there, the mark and the record are what
    // lead to it.
    if (replaced && exists(*replaced))
        return;
    if (!takeMarkFrom(m_workingFolder->descriptor(), m_names.mark))
        return;
    stepDone();
    if (::unlink(QFile::encodeName(m_lockPath).constData()) == 0)
        stepDone();
}

// The folder stands in its place: the item it replaced is nobody's document now,
// unless another program changed it in the moment the name was taken from it.
void FolderSave::letGoOfReplaced(const QString& replaced)
{
    if (m_replaced && ItemFingerprint::of(replaced) == m_replaced) {
        if (DiskAccess::removeIfPossible(replaced))
            stepDone();
        return;
    }
    if (const std::optional<QString> visible = giveVisibleName(replaced, m_folder, m_names.name)) {
        m_keptBeside.append(*visible);
        stepDone();
    }
}

// Gives the finished folder the name; returns where the item that had it went. The
// name holds the old item or the new folder at every instant: the two swap names at
// once, or, where the file system cannot swap them, the old item waits set aside,
// with its place in the record, until the folder has taken the name.
std::optional<QString> FolderSave::takeName()
{
    // Nothing leaves the name without a record that leads to it: a machine that does
    // not see the lock may have taken the record for a stopped save's.
    if (identityOf(m_lock.get()) != identityAt(m_lockPath))
        m_workingFolder->failAsMoved();
    if (!exists(m_path)) {
        if (!renameNoReplace(m_working, m_path))
            throw DiskAccess::writeError(errno, m_path);
        return std::nullopt;
    }
    // What the name holds is told by its contents before it is taken, so that it can
    // be told again wherever it is found.
    m_replaced = ItemFingerprint::of(m_path);
    record(SaveRecord::replacedLine(m_replaced));
    if (exchangeItems(m_working, m_path))
        return m_working;
    const QString aside = m_folder + u'/' + m_names.aside;
    record(SaveRecord::asideLine());
    if (!renameNoReplace(m_path, aside))
        throw DiskAccess::writeError(errno, m_path);
    stepDone();
    if (!renameNoReplace(m_working, m_path)) {
        const int error = errno;
        // Should this fail too, the record still leads to the old item where it waits.
        renameNoReplace(aside, m_path);
        throw DiskAccess::writeError(error, m_path);
    }
    return aside;
}

Settled settleFolder(const QString& folder)
{
    Settled settled;
    const std::optional<QStringList> names = DiskAccess::listFolder(folder);
    if (!names)
        return settled;
    for (const QString& name : *names) {
        if (isLockName(name))
            settleOne(folder, name, settled);
    }
    return settled;
}

QString readingPathFor(const QString& path)
{
    if (exists(path))
        return path;
    const QFileInfo item(path);
    const QString folder = item.path();
    for (const auto& [hidden, name] : documentsWaitingForTheirNames(folder)) {
        if (name == item.fileName())
            return folder + u'/' + hidden;
    }
    return path;
}

bool aSaveRunsFor(const QString& path)
{
    const QFileInfo item(path);
    const std::optional<QStringList> names = DiskAccess::listFolder(item.path());
    if (!names)
        return false;
    for (const QString& name : *names) {
        if (!isLockName(name))
            continue;
        const UniqueFd lock = openOwnLock(item.path() + u'/' + name);
        const std::optional<FoundRecord> found = lock.isValid() ? recordIn(item.path(), name, lock.get()) : std::nullopt;
        if (!found || found->names.name != item.fileName())
            continue;
        const bool lockHeld = ::flock(lock.get(), LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
        if (lockHeld || found->record.writer.state() != SavingProcess::State::Ended)
            return true;
    }
    return false;
}

FileError anotherSaveUnderWay(const QString& documentName)
{
    return FileError(FileError::WriteUnknown,
                     QStringLiteral("The file “%1” couldn’t be saved because another save of it is under way.")
                         .arg(documentName));
}

QList<std::pair<QString, QString>> documentsWaitingForTheirNames(const QString& folder)
{
    QList<std::pair<QString, QString>> waiting;
    const std::optional<QStringList> names = DiskAccess::listFolder(folder);
    if (!names)
        return waiting;
    for (const QString& name : *names) {
        if (!isLockName(name))
            continue;
        const std::optional<FoundRecord> found = peekRecord(folder, name);
        if (!found || exists(folder + u'/' + found->names.name))
            continue;
        if (const std::optional<QString> item = waitingItem(folder, *found))
            waiting.append({QFileInfo(*item).fileName(), found->names.name});
    }
    return waiting;
}

} // namespace tovalen::SaveProtocol
