#include "common/TemporaryFolderOwner.h"

#include "common/FileWriting.h"
#include "common/PrivateFolder.h"
#include "common/UniqueFd.h"
#include "common/UuidText.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tovalen::TemporaryFolderOwner {

namespace {

const QString recordName = QStringLiteral(".owner");

// A process records itself right after making its folder; a folder without a record
// that has not changed for this long was left by a process killed in between.
constexpr time_t unfinishedFolderAge = 60 * 60;

bool isOwnFolder(const QString& path)
{
    struct stat info = {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == ::geteuid();
}

// The recorded process id; none when the record is missing, not a small regular
// file of this user, or not a number.
std::optional<pid_t> recordedOwner(const QString& folder)
{
    const UniqueFd fd(::open(QFile::encodeName(folder + u'/' + recordName).constData(),
                             O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat info = {};
    if (!fd.isValid() || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode) ||
        info.st_uid != ::geteuid())
        return std::nullopt;
    char text[32] = {};
    const ssize_t count = ::read(fd.get(), text, sizeof text - 1);
    if (count <= 0)
        return std::nullopt;
    bool valid = false;
    const qlonglong pid = QByteArray(text, count).trimmed().toLongLong(&valid);
    if (!valid || pid <= 0 || pid != qlonglong(pid_t(pid)))
        return std::nullopt;
    return pid_t(pid);
}

// A process of another user under the recorded number cannot be the one that made
// a folder of ours, so only a process that may be signalled counts as running.
bool isRunning(pid_t pid)
{
    return pid == ::getpid() || ::kill(pid, 0) == 0;
}

bool isUnfinishedLongAgo(const QString& folder)
{
    struct stat info = {};
    struct stat record = {};
    return ::lstat(QFile::encodeName(folder).constData(), &info) == 0 &&
           ::time(nullptr) - info.st_mtime > unfinishedFolderAge &&
           ::lstat(QFile::encodeName(folder + u'/' + recordName).constData(), &record) != 0 &&
           errno == ENOENT;
}

bool hasRoleName(const QString& name, const QString& prefix)
{
    return name.startsWith(prefix) && uuidFromText(QStringView(name).mid(prefix.size())).has_value();
}

// Calls `visit` with the path of every folder "Tovalen-<role>-<UUID>" in `base` (by
// default the system's temporary folder) that belongs to this user.
template <typename Visit>
void forEachOwnRoleFolder(const QString& role, const QString& base, Visit visit)
{
    const QString parent = base.isEmpty() ? QDir::tempPath() : base;
    if (parent.isEmpty())
        return;
    const QString prefix = QStringLiteral("Tovalen-") + role + u'-';
    const QStringList names = QDir(parent).entryList(
        {prefix + u'*'}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    for (const QString& name : names) {
        const QString path = QDir(parent).filePath(name);
        if (hasRoleName(name, prefix) && isOwnFolder(path))
            visit(path);
    }
}

} // namespace

void record(const QString& folder)
{
    FileWriteOptions options;
    options.newFileMode = 0600;
    writeNewFile(folder + u'/' + recordName, QByteArray::number(qlonglong(::getpid())).append('\n'), options);
}

void removeAbandoned(const QString& role, const QString& base)
{
    forEachOwnRoleFolder(role, base, [](const QString& path) {
        const std::optional<pid_t> owner = recordedOwner(path);
        if (owner ? !isRunning(*owner) : isUnfinishedLongAgo(path))
            removeFolderQuietly(path);
    });
}

void removeOwnedByThisProcess(const QString& role, const QString& base)
{
    forEachOwnRoleFolder(role, base, [](const QString& path) {
        if (recordedOwner(path) == ::getpid())
            removeFolderQuietly(path);
    });
}

} // namespace tovalen::TemporaryFolderOwner
