#include "document/SaveProtocol.h"

#include "common/FileError.h"
#include "common/HiddenSiblingName.h"
#include "document/DiskAccess.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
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

constexpr char recordHeader[] = "tovalen-save";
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

QByteArray identityText(const Identity& identity)
{
    return QByteArray::number(identity.device) + ' ' + QByteArray::number(identity.fileNumber) + ' ' +
           QByteArray::number(identity.kind) + ' ' + QByteArray::number(identity.bornSeconds) + ' ' +
           QByteArray::number(identity.bornNanoseconds);
}

// What a save wrote in its lock file, as far as it got.
struct Record
{
    QString name;
    QString working;
    std::optional<Identity> built;
    QString aside;
    std::optional<Identity> asideItem;
};

std::optional<Record> parseRecord(const QByteArray& text)
{
    QList<QByteArray> lines = text.split('\n');
    // A line the save was still writing when it stopped is not part of the record.
    lines.removeLast();
    if (lines.size() < 3 || lines[0] != recordHeader)
        return std::nullopt;
    Record record;
    for (const QByteArray& line : std::as_const(lines).mid(1)) {
        const QList<QByteArray> words = line.split(' ');
        const auto identity = [&](qsizetype first) -> std::optional<Identity> {
            bool ok[5] = {};
            const Identity parsed{words[first].toULongLong(&ok[0]), words[first + 1].toULongLong(&ok[1]),
                                  words[first + 2].toUInt(&ok[2]), words[first + 3].toLongLong(&ok[3]),
                                  words[first + 4].toUInt(&ok[4])};
            return std::all_of(std::begin(ok), std::end(ok), [](bool each) { return each; })
                       ? std::optional(parsed)
                       : std::nullopt;
        };
        if (words.size() == 2 && words[0] == "name")
            record.name = QFile::decodeName(QByteArray::fromBase64(words[1]));
        else if (words.size() == 2 && words[0] == "working")
            record.working = QFile::decodeName(QByteArray::fromBase64(words[1]));
        else if (words.size() == 6 && words[0] == "built")
            record.built = identity(1);
        else if (words.size() == 7 && words[0] == "aside") {
            record.aside = QFile::decodeName(QByteArray::fromBase64(words[1]));
            record.asideItem = identity(2);
        } else
            return std::nullopt;
    }
    const auto isPlainName = [](const QString& name) {
        return !name.isEmpty() && name != u"." && name != u".." && !name.contains(u'/');
    };
    if (!isPlainName(record.name) || !isPlainName(record.working) ||
        (!record.aside.isEmpty() && !isPlainName(record.aside)))
        return std::nullopt;
    return record;
}

bool isLockName(const QString& name)
{
    static const QRegularExpression lockName(QStringLiteral(
        "^\\..+\\.saving-[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}\\.lock$"));
    return lockName.match(name).hasMatch();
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

UniqueFd openLock(const QString& path)
{
    UniqueFd fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
    struct stat info = {};
    if (!fd.isValid() || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode))
        return UniqueFd();
    return fd;
}

// The record in the lock file at `path`, read without taking the lock.
std::optional<Record> peekRecord(const QString& path)
{
    const UniqueFd fd = openLock(path);
    if (!fd.isValid())
        return std::nullopt;
    const std::optional<QByteArray> text = readAll(fd.get());
    return text ? parseRecord(*text) : std::nullopt;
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

// Where the document a stopped save took from its name waits while the name is
// empty: the item it set aside, or the one its folder was exchanged with.
std::optional<QString> waitingItem(const QString& folder, const Record& record)
{
    if (record.asideItem && identityAt(folder + u'/' + record.aside) == record.asideItem)
        return folder + u'/' + record.aside;
    const std::optional<Identity> working = identityAt(folder + u'/' + record.working);
    if (record.built && working && working != record.built)
        return folder + u'/' + record.working;
    return std::nullopt;
}

void settleOne(const QString& folder, const QString& lockName, Settled& settled)
{
    const QString lockPath = folder + u'/' + lockName;
    const UniqueFd lock = openLock(lockPath);
    // A save that still runs holds the lock; one that is gone holds nothing.
    if (!lock.isValid() || ::flock(lock.get(), LOCK_EX | LOCK_NB) != 0)
        return;
    if (identityOf(lock.get()) != identityAt(lockPath))
        return;
    const std::optional<QByteArray> text = readAll(lock.get());
    if (!text)
        return;
    if (text->isEmpty()) {
        // A save stopped before it wrote a word made nothing else either.
        ::unlink(QFile::encodeName(lockPath).constData());
        return;
    }
    const std::optional<Record> record = parseRecord(*text);
    if (!record)
        return;
    const QString namePath = folder + u'/' + record->name;
    const QString workingPath = folder + u'/' + record->working;
    const std::optional<Identity> named = identityAt(namePath);
    const bool nameHoldsItsFolder = record->built && named == record->built;
    bool recordStillNeeded = false;

    // An item the save took from the name: nobody's document once the name holds the
    // save's own folder, the document again while the name is empty, and otherwise
    // kept where the user sees it.
    const auto settleReplaced = [&](const QString& item) {
        if (nameHoldsItsFolder) {
            DiskAccess::removeIfPossible(item);
        } else if (!identityAt(namePath)) {
            if (renameNoReplace(item, namePath))
                settled.restored.append(namePath);
            else
                recordStillNeeded = true;
        } else if (const std::optional<QString> visible = giveVisibleName(item, folder, record->name)) {
            settled.recovered.append(*visible);
        } else {
            recordStillNeeded = true;
        }
    };

    if (const std::optional<Identity> working = identityAt(workingPath)) {
        // Until the save has said what it made there, its folder is the only thing
        // the working name can hold.
        if (!record->built || working == record->built)
            DiskAccess::removeIfPossible(workingPath);
        else
            settleReplaced(workingPath);
    }
    if (record->asideItem && identityAt(folder + u'/' + record->aside) == record->asideItem)
        settleReplaced(folder + u'/' + record->aside);
    if (!recordStillNeeded)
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
    throw FileError(FileError::WriteUnknown,
                    QStringLiteral("The file “%1” couldn’t be saved because another save of it is under way.")
                        .arg(m_documentName));
}

std::optional<Identity> PlaceWrittenInto::identity() const
{
    return identityOf(m_folder.get());
}

bool PlaceWrittenInto::isInPlace() const
{
    return identityAt(m_path) == identity();
}

void PlaceWrittenInto::check() const
{
    if (!isInPlace())
        throw FileError(
            FileError::WriteUnknown,
            QStringLiteral("The file “%1” couldn’t be saved because another program moved, replaced "
                           "or removed it while it was being saved.")
                .arg(m_documentName));
}

FolderSave::FolderSave(const QString& path, const StepObserver& afterEachStep)
    : m_path(path), m_afterEachStep(afterEachStep)
{
    for (int attempt = 0; attempt < 16 && !m_lock.isValid(); ++attempt) {
        const QString mark = u"saving-" + QUuid::createUuid().toString(QUuid::WithoutBraces);
        m_working = hiddenSiblingPath(path, mark);
        m_lockPath = hiddenSiblingPath(path, QString(mark + u".lock"));
        const QByteArray lockPath = QFile::encodeName(m_lockPath);
        UniqueFd lock(::open(lockPath.constData(),
                             O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_APPEND, 0666));
        if (!lock.isValid() && errno == EEXIST)
            continue;
        if (!lock.isValid())
            throw DiskAccess::writeError(errno, path);
        // Someone settling the folder may have taken the new file for a stopped save's
        // in the moment before it was locked: then it is given up for another.
        if (::flock(lock.get(), LOCK_EX | LOCK_NB) != 0 || identityOf(lock.get()) != identityAt(m_lockPath)) {
            ::unlink(lockPath.constData());
            continue;
        }
        m_lock = std::move(lock);
    }
    if (!m_lock.isValid())
        throw FileError::writeUnknown();
    try {
        record(recordHeader);
        record("name " + QFile::encodeName(QFileInfo(path).fileName()).toBase64());
        record("working " + QFile::encodeName(QFileInfo(m_working).fileName()).toBase64());
        if (::mkdir(QFile::encodeName(m_working).constData(), 0777) != 0)
            throw DiskAccess::writeError(errno, path);
        m_workingFolder.emplace(m_working, QFileInfo(path).fileName());
        record("built " + identityText(*m_workingFolder->identity()));
    } catch (...) {
        DiskAccess::removeIfPossible(m_working);
        ::unlink(QFile::encodeName(m_lockPath).constData());
        throw;
    }
}

FolderSave::~FolderSave()
{
    if (m_finished)
        return;
    if (m_workingFolder && m_workingFolder->isInPlace())
        DiskAccess::removeIfPossible(m_working);
    // A record that still names an item set aside is how that item is found again.
    const std::optional<Record> left = peekRecord(m_lockPath);
    if (!left || !waitingItem(QFileInfo(m_path).path(), *left) || identityAt(m_path))
        ::unlink(QFile::encodeName(m_lockPath).constData());
}

void FolderSave::record(const QByteArray& line)
{
    const QByteArray whole = line + '\n';
    for (qsizetype done = 0; done < whole.size();) {
        const ssize_t written = ::write(m_lock.get(), whole.constData() + done, size_t(whole.size() - done));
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
    // From here on the name holds the new folder, and the record says so to whoever
    // settles the folder should this save stop.
    m_finished = true;
    stepDone();
    DiskAccess::syncFolder(QFileInfo(m_path).path());
    stepDone();
    // The folder stands in its place: the item it replaced is nobody's document now.
    if (replaced && DiskAccess::removeIfPossible(*replaced))
        stepDone();
    if (::unlink(QFile::encodeName(m_lockPath).constData()) == 0)
        stepDone();
}

// Gives the finished folder the name; returns where the item that had it went. The
// name holds the old item or the new folder at every instant: the two swap names at
// once, or, where the file system cannot swap them, the old item waits set aside,
// with its place in the record, until the folder has taken the name.
std::optional<QString> FolderSave::takeName()
{
    const std::optional<Identity> named = identityAt(m_path);
    if (!named) {
        if (!renameNoReplace(m_working, m_path))
            throw DiskAccess::writeError(errno, m_path);
        return std::nullopt;
    }
    if (exchangeItems(m_working, m_path))
        return m_working;
    QString aside = hiddenSiblingPath(m_path, u"before-save");
    if (identityAt(aside))
        aside = hiddenSiblingPath(
            m_path, QString(QFileInfo(m_working).fileName().section(u'.', -1) + u".before-save"));
    record("aside " + QFile::encodeName(QFileInfo(aside).fileName()).toBase64() + ' ' + identityText(*named));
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
    if (identityAt(path))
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
        const QString lockPath = item.path() + u'/' + name;
        const std::optional<Record> record = peekRecord(lockPath);
        const UniqueFd lock = openLock(lockPath);
        if (record && record->name == item.fileName() && lock.isValid() &&
            ::flock(lock.get(), LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK)
            return true;
    }
    return false;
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
        const std::optional<Record> record = peekRecord(folder + u'/' + name);
        if (!record || identityAt(folder + u'/' + record->name))
            continue;
        if (const std::optional<QString> item = waitingItem(folder, *record))
            waiting.append({QFileInfo(*item).fileName(), record->name});
    }
    return waiting;
}

} // namespace tovalen::SaveProtocol
