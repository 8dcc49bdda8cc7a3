/*
 * Turns a folder into an ordered list of paths, sizes and digests, and filters such a list against
 * what was uploaded before. The walk hands over one open descriptor at a time, each file is hashed
 * as it comes, and sorting waits for the whole list. The listing and isBefore compare through the
 * same OrderKey, so they cannot disagree.
 */
#include "publish/PublishPlan.h"

#include "common/FileError.h"
#include "common/Sha256Hasher.h"
#include "publish/FolderWalk.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace tovalen::PublishPlan {

namespace {

// Large enough to keep the hashing, not the system calls, the bottleneck.
constexpr qsizetype readChunk = 1 << 20;

// Reads from the descriptor's current position to the end and leaves it open. The size is the
// number of bytes hashed, so size and digest describe the same content even if the file changes
// meanwhile.
PublishFile hashedFile(const QString& relativePath, int fd, QByteArray& buffer)
{
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    Sha256Hasher hasher;
    qint64 total = 0;
    while (true) {
        const ssize_t count = ::read(fd, buffer.data(), size_t(buffer.size()));
        if (count < 0) {
            if (errno == EINTR)
                continue;
            throw FileError::readFailure(errno, relativePath);
        }
        if (count == 0)
            break;
        hasher.add(QByteArrayView(buffer.constData(), count));
        total += count;
    }
    return PublishFile{relativePath, total, hasher.finishHex()};
}

// The sort key: pages last, then the NFC form's UTF-8 bytes, whose byte order is
// the order of the Unicode scalar values (UTF-16 code units would put characters
// above U+FFFF before U+E000...U+FFFF).
struct OrderKey
{
    bool isPage;
    QByteArray scalars;

    // The suffix test is case-sensitive: "a.HTML" sorts among the non-page files.
    explicit OrderKey(const QString& path)
        : isPage(path.endsWith(QStringLiteral(".html"))),
          scalars(path.normalized(QString::NormalizationForm_C).toUtf8())
    {}

    bool operator<(const OrderKey& other) const
    {
        if (isPage != other.isPage)
            return !isPage;
        return scalars < other.scalars;
    }
};

} // namespace

QList<PublishFile> files(const QString& folder, const CancellationToken& cancellation)
{
    QList<PublishFile> listed;
    QByteArray buffer(readChunk, Qt::Uninitialized);
    FolderWalk::walk(folder, cancellation, [&](const QString& relativePath, int fd) {
        listed.append(hashedFile(relativePath, fd, buffer));
    });

    // Each path is normalized once here, not at every comparison. An index occurs once, so the
    // move below takes no entry twice.
    std::vector<std::pair<OrderKey, qsizetype>> keys;
    keys.reserve(size_t(listed.size()));
    for (qsizetype index = 0; index < listed.size(); ++index)
        keys.emplace_back(OrderKey(listed[index].path), index);
    std::sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

    QList<PublishFile> ordered;
    ordered.reserve(listed.size());
    for (const auto& key : keys)
        ordered.append(std::move(listed[key.second]));
    return ordered;
}

QList<PublishFile> changed(const QList<PublishFile>& files, const PublishHistoryMap& history)
{
    QList<PublishFile> result;
    for (const PublishFile& file : files) {
        // Paths must match exactly, without normalization. With a history of a.css: 1 and b.css:
        // 2, the files a.css (1), b.css (3) and c.css give b.css and c.css.
        const auto entry = history.constFind(file.path);
        if (entry == history.constEnd() || *entry != file.digest)
            result.append(file);
    }
    return result;
}

bool isBefore(const QString& a, const QString& b)
{
    return OrderKey(a) < OrderKey(b);
}

} // namespace tovalen::PublishPlan
