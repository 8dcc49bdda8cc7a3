/*
 * Walks a folder tree depth first and hands each regular file to a visitor as a relative path with
 * an open descriptor. walk resolves and opens the root, and Walker then opens each item relative
 * to its parent's descriptor instead of by full path, so renaming a folder above cannot lead the
 * walk elsewhere. Items are looked at before opening, and files once more afterwards, because they
 * can be swapped in between. A symbolic link or a name that is not UTF-8 ends the whole walk with
 * an error.
 */
#include "publish/FolderWalk.h"

#include "common/FileError.h"
#include "common/UniqueFd.h"

#include <QFile>
#include <QUtf8StringView>

#include <algorithm>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace tovalen {

namespace {

// closedir also closes the descriptor that fdopendir took over, so no separate close is needed.
struct DirCloser
{
    void operator()(DIR* dir) const { ::closedir(dir); }
};
using DirHandle = std::unique_ptr<DIR, DirCloser>;

// The root has the empty relative path, so its items get no leading slash.
QString joined(const QString& folder, const QString& name)
{
    return folder.isEmpty() ? name : folder + u'/' + name;
}

// The name with each byte that is not part of a UTF-8 character written as "\xFF",
// so that two such names never read alike.
QString shownName(QByteArrayView name)
{
    QString shown;
    for (qsizetype at = 0; at < name.size();) {
        const quint8 lead = quint8(name[at]);
        // The lead byte tells how long the character should be; a stray continuation byte counts
        // as one. The length is cut at the end of the name, where a truncated character then fails
        // the check below.
        const qsizetype length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        const QByteArrayView character = name.sliced(at, std::min(length, name.size() - at));
        if (QUtf8StringView(character).isValidUtf8()) {
            shown += QString::fromUtf8(character);
            at += character.size();
        } else {
            // Only the lead byte is written out and the next byte is tried afresh: the bytes C3 28
            // become "\xC3(". Such a byte is at least 80, so it has two digits.
            shown += u"\\x" + QString::number(lead, 16).toUpper();
            at += 1;
        }
    }
    return shown;
}

// Names that are not UTF-8 cannot be given to a server faithfully: decoded, two of
// them may even become one.
void requireUtf8Name(const QByteArray& name, const QString& relativeFolder)
{
    if (QUtf8StringView(name).isValidUtf8())
        return;
    throw FileError(FileError::ReadInvalidFileName,
                    QStringLiteral("The file “%1” can’t be used because its name isn’t valid UTF-8.")
                        .arg(joined(relativeFolder, shownName(name))));
}

// Holds references to the token and the visitors, so it must not outlive the call to walk that
// supplies them.
class Walker
{
public:
    Walker(const CancellationToken& cancellation, const FolderWalk::FileVisitor& visitFile,
           const FolderWalk::FolderVisitor& visitFolder)
        : m_cancellation(cancellation), m_visitFile(visitFile), m_visitFolder(visitFolder)
    {}

    // Takes over the folder's descriptor.
    void walkFolder(int folderFd, const QString& relativeFolder)
    {
        DirHandle dir(::fdopendir(folderFd));
        // On failure fdopendir leaves the descriptor with the caller, so it is closed here. The
        // folder is then passed over without an error.
        if (!dir) {
            ::close(folderFd);
            return;
        }
        while (const dirent* entry = ::readdir(dir.get())) {
            const QByteArray name(entry->d_name);
            if (name == "." || name == "..")
                continue;
            // Checked for each entry, so a cancellation takes effect between two items, not during
            // a visitor's work.
            m_cancellation.throwIfCancelled();
            requireUtf8Name(name, relativeFolder);
            // The name is decoded for display and for the visitors, while the raw bytes are what
            // opens the item.
            visitItem(::dirfd(dir.get()), name, joined(relativeFolder, QFile::decodeName(name)));
        }
    }

private:
    // Looks at the item itself and not at what a link points to. Pipes, sockets and devices match
    // neither branch and are skipped.
    void visitItem(int parentFd, const QByteArray& name, const QString& relativePath)
    {
        struct stat info;
        if (::fstatat(parentFd, name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0)
            throw FileError::readFailure(errno, relativePath);
        if (S_ISLNK(info.st_mode))
            throw FileError::readNoPermission();
        if (S_ISDIR(info.st_mode))
            visitSubfolder(parentFd, name, relativePath);
        else if (S_ISREG(info.st_mode))
            visitRegularFile(parentFd, name, relativePath);
    }

    void visitSubfolder(int parentFd, const QByteArray& name, const QString& relativePath)
    {
        const int fd = ::openat(parentFd, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) {
            // A link swapped in after the look: refused like any link. A folder that
            // cannot be read is passed over, as a directory enumerator does.
            if (errno == ELOOP || errno == ENOTDIR)
                throw FileError::readNoPermission();
            return;
        }
        // The folder is reported before its contents, and not at all when it could not be opened.
        // The visitor may be empty.
        if (m_visitFolder)
            m_visitFolder(relativePath);
        // walkFolder takes over the descriptor. Each level keeps its own open while its subfolders
        // are walked, so a deep tree uses one descriptor per level.
        walkFolder(fd, relativePath);
    }

    void visitRegularFile(int parentFd, const QByteArray& name, const QString& relativePath)
    {
        // Non-blocking, so that a pipe swapped in after the look cannot stall the walk.
        UniqueFd fd(::openat(parentFd, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        if (!fd.isValid()) {
            if (errno == ELOOP)
                throw FileError::readNoPermission();
            throw FileError::readFailure(errno, relativePath);
        }
        // The opened file is examined again, since the name may by now stand for something else
        // than at the first look. From here on the descriptor counts, not the name.
        struct stat info;
        if (::fstat(fd.get(), &info) != 0)
            throw FileError::readFailure(errno, relativePath);
        if (!S_ISREG(info.st_mode))
            return;
        // Non-blocking mode served only the opening; the visitor gets a descriptor with ordinary
        // blocking reads.
        const int flags = ::fcntl(fd.get(), F_GETFL);
        if (flags >= 0)
            ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK);
        // The descriptor is closed when this method returns, so a visitor that needs it longer has
        // to duplicate it.
        m_visitFile(relativePath, fd.get());
    }

    const CancellationToken& m_cancellation;
    const FolderWalk::FileVisitor& m_visitFile;
    const FolderWalk::FolderVisitor& m_visitFolder;
};

} // namespace

// Resolves links in the path of the root, so the chosen folder may itself be a link although links
// inside it are refused. Fails when the folder does not exist.
QString FolderWalk::resolvedRoot(const QString& folder)
{
    char resolved[PATH_MAX];
    if (!::realpath(QFile::encodeName(folder).constData(), resolved))
        throw FileError::unknownRead();
    return QFile::decodeName(resolved);
}

void FolderWalk::walk(const QString& folder, const CancellationToken& cancellation,
                      const FileVisitor& visitFile, const FolderVisitor& visitFolder)
{
    const QString root = resolvedRoot(folder);
    // A root that cannot be opened is an error, unlike an unreadable subfolder; otherwise it would
    // look like an empty folder.
    const int fd = ::open(QFile::encodeName(root).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        throw FileError::unknownRead();
    Walker(cancellation, visitFile, visitFolder).walkFolder(fd, QString());
}

} // namespace tovalen
