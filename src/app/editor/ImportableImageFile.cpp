/*
 * Turns a path into image bytes in stages, from cheap checks to costly ones. load() tests kind and
 * size by path, opens the file, repeats the tests on the descriptor, reads the bytes and inspects
 * the image header. read() builds on load(), adds a decoding of the picture, and folds every kind
 * of failure into none, while load() keeps refusal and system error apart.
 */
#include "editor/ImportableImageFile.h"

#include "render/ImageDecoding.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tovalen {

namespace {

// The longer side the decoding check asks for: JPEGs decode at a reduced size.
constexpr int importCheckSide = 320;

// Owns the descriptor and closes it on every return of load(). A negative value stands for a
// failed open and is not closed. Copying is ruled out because two owners would close the same
// number twice.
class ImportFileDescriptor
{
public:
    explicit ImportFileDescriptor(int descriptor) : m_descriptor(descriptor) {}
    ~ImportFileDescriptor()
    {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
    }
    ImportFileDescriptor(const ImportFileDescriptor&) = delete;
    ImportFileDescriptor& operator=(const ImportFileDescriptor&) = delete;
    int get() const { return m_descriptor; }

private:
    int m_descriptor;
};

bool isRegularImportFile(const struct stat& info)
{
    return S_ISREG(info.st_mode);
}

// Up to `limit` bytes from the descriptor's start; none on a read error.
std::optional<QByteArray> readAtMost(int descriptor, qint64 sizeHint, qint64 limit)
{
    // One byte more than the reported size leaves room for the read that finds the end. For a 1000
    // byte file the buffer has 1001: the first read can fill 1000, the next returns 0 and the loop
    // stops.
    QByteArray bytes(std::clamp<qint64>(sizeHint + 1, 1, limit), Qt::Uninitialized);
    qint64 total = 0;
    while (total < limit) {
        // The file has grown since its size was taken. Without more room the next read would ask
        // for zero bytes, return 0 and pass for the end of the file.
        if (total == bytes.size())
            bytes.resize(limit);
        const ssize_t got = ::read(descriptor, bytes.data() + total, size_t(bytes.size() - total));
        // A signal interrupted the read before any data came; this is no failure, so it is tried
        // again.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            break;
        total += got;
    }
    bytes.truncate(total);
    return bytes;
}

bool decodesAsImage(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return ImageDecoding::readUpright(&buffer, importCheckSide).has_value();
}

bool hasImageHeader(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return ImageDecoding::inspect(&buffer).has_value();
}

ImportableImageFile::ImportedImageFile unreadableImport(int error)
{
    ImportableImageFile::ImportedImageFile result;
    result.outcome = ImportableImageFile::ImportedImageFile::Outcome::Unreadable;
    result.failure = QString::fromLocal8Bit(std::strerror(error));
    return result;
}

} // namespace

ImportableImageFile::ImportedImageFile ImportableImageFile::load(const QString& path)
{
    const QByteArray localPath = QFile::encodeName(path);
    struct stat info = {};
    if (::stat(localPath.constData(), &info) != 0)
        return unreadableImport(errno);
    // The size is known before a byte is read: a huge file is never read whole.
    if (!isRegularImportFile(info) || info.st_size > maximumBytes)
        return {};
    // The path may name something else by now than it did at stat(). With O_NONBLOCK, opening a
    // FIFO for reading returns at once instead of waiting for a writer.
    const ImportFileDescriptor file(::open(localPath.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (file.get() < 0)
        return unreadableImport(errno);
    struct stat opened = {};
    if (::fstat(file.get(), &opened) != 0)
        return unreadableImport(errno);
    // A default result has the outcome Refused, so the caller shows its own wording and `failure`
    // stays empty.
    if (!isRegularImportFile(opened) || opened.st_size > maximumBytes)
        return {};
    // The extra byte tells a full file from one that is too long: 20,000,000 bytes pass, while
    // 20,000,001 are refused below instead of being cut off unnoticed.
    std::optional<QByteArray> bytes = readAtMost(file.get(), opened.st_size, maximumBytes + 1);
    if (!bytes)
        return unreadableImport(errno);
    if (bytes->size() > maximumBytes || !hasImageHeader(*bytes))
        return {};
    ImportedImageFile result;
    result.outcome = ImportedImageFile::Outcome::Read;
    result.bytes = std::move(*bytes);
    return result;
}

std::optional<QByteArray> ImportableImageFile::read(const QString& path)
{
    ImportedImageFile file = load(path);
    if (file.outcome != ImportedImageFile::Outcome::Read || !decodesAsImage(file.bytes))
        return std::nullopt;
    return std::move(file.bytes);
}

QString ImportableImageFile::storedExtension(const QString& path)
{
    return QFileInfo(path).suffix().toLower() == QLatin1String("png") ? QStringLiteral("png")
                                                                      : QStringLiteral("jpg");
}

} // namespace tovalen
