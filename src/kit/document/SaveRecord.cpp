/*
 * Writes a save's progress as lines of text and reads it back, and works out the hidden names and
 * the content fingerprints that go with it. The line makers only return bytes; putting them in the
 * lock file, in order, is left to the caller. Parsing takes the same lines and is strict: the
 * header comes first, a replaced line comes before an aside line, and one whole line it does not
 * know rejects the entire record.
 */
#include "document/SaveRecord.h"

#include "common/HiddenSiblingName.h"
#include "common/Sha256.h"
#include "document/DiskAccess.h"

#include <QFile>
#include <QRegularExpression>

#include <sys/stat.h>
#include <unistd.h>

namespace tovalen {

namespace {

constexpr char header[] = "tovalen-save 2";

QString hiddenName(const QString& folder, const QString& name, const QString& suffix)
{
    const QByteArray encodedFolder = QFile::encodeName(folder);
    return QFile::decodeName(
        hiddenSiblingName(QFile::encodeName(name), suffix.toUtf8(), longestNameIn(encodedFolder)));
}

std::optional<QByteArray> linkTarget(const QString& path)
{
    // The system cuts a long target without an error, so a full buffer counts as a failure: 4095
    // bytes pass, 4096 give none rather than the digest of a cut target.
    QByteArray target(4096, Qt::Uninitialized);
    const ssize_t size = ::readlink(QFile::encodeName(path).constData(), target.data(), size_t(target.size()));
    if (size < 0 || size >= target.size())
        return std::nullopt;
    target.truncate(qsizetype(size));
    return target;
}

bool isPlainName(const QString& name)
{
    // The name is decoded from base64, which can carry any bytes; a slash or a dot name would lead
    // out of the document's folder.
    return !name.isEmpty() && name != u"." && name != u".." && !name.contains(u'/') && !name.contains(QChar(0));
}

} // namespace

SaveNames SaveNames::of(const QString& folder, const QString& name, const QString& uuid)
{
    const QString saving = u"saving-" + uuid;
    return SaveNames{name, hiddenName(folder, name, saving + u".lock"), hiddenName(folder, name, saving),
                     hiddenName(folder, name, saving + u".before-save"), u".tovalen-save-" + uuid};
}

std::optional<QString> SaveNames::uuidOfLock(const QString& lockName)
{
    // The greedy first part leaves the last ".saving-" to the UUID, so a document whose own name
    // contains ".saving-" is still read rightly. Only lower-case hex digits without braces match,
    // so a UUID passed to `of` in another form is not found again.
    static const QRegularExpression lockPattern(QStringLiteral(
        "^\\..+\\.saving-([0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12})\\.lock$"));
    const QRegularExpressionMatch match = lockPattern.match(lockName);
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1);
}

std::optional<ItemFingerprint> ItemFingerprint::of(const QString& path)
{
    struct stat info = {};
    // The link itself is looked at, not what it leads to, so a dangling link has a fingerprint
    // too.
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    if (S_ISLNK(info.st_mode)) {
        const std::optional<QByteArray> target = linkTarget(path);
        if (!target)
            return std::nullopt;
        return ItemFingerprint{Kind::Link, target->size(),
                               sha256Hex(*target).toLatin1()};
    }
    if (!S_ISREG(info.st_mode))
        return std::nullopt;
    const std::optional<QString> digest = DiskAccess::sha256OfRegularFile(path);
    if (!digest)
        return std::nullopt;
    return ItemFingerprint{Kind::File, qint64(info.st_size), digest->toLatin1()};
}

QByteArray SaveRecord::opening(const QString& name, const SavingProcess& writer)
{
    // In base64 a name cannot break the format with a space or a newline: "a b.txt" becomes
    // "YSBiLnR4dA==", one word.
    return QByteArray(header) + "\nprocess " + writer.text() + "\nname " + QFile::encodeName(name).toBase64() +
           '\n';
}

QByteArray SaveRecord::builtLine()
{
    return "built\n";
}

QByteArray SaveRecord::replacedLine(const std::optional<ItemFingerprint>& replaced)
{
    // Still tells that the name held something, such as a folder, which has no fingerprint:
    // parsing then sets `tookTheName` and leaves `replaced` empty.
    if (!replaced)
        return "replaced unknown\n";
    return "replaced " + QByteArray(replaced->kind == ItemFingerprint::Kind::Link ? "link " : "file ") +
           QByteArray::number(replaced->size) + ' ' + replaced->sha256 + '\n';
}

QByteArray SaveRecord::asideLine()
{
    return "aside\n";
}

std::optional<SaveRecord> SaveRecord::parse(const QByteArray& text)
{
    // Text that ends in a newline splits into a last, empty piece, so nothing is lost by dropping
    // it; "built\nrepl" loses just "repl".
    QList<QByteArray> lines = text.split('\n');
    // A line the save was still writing when it stopped is not part of the record.
    lines.removeLast();
    if (lines.size() < 3 || lines[0] != header)
        return std::nullopt;
    SaveRecord record;
    bool hasWriter = false;
    for (const QByteArray& line : std::as_const(lines).mid(1)) {
        const QList<QByteArray> words = line.split(' ');
        const QByteArray& key = words[0];
        if (key == "process" && !hasWriter) {
            const std::optional<SavingProcess> writer = SavingProcess::fromText(words.mid(1));
            if (!writer)
                return std::nullopt;
            record.writer = *writer;
            hasWriter = true;
        } else if (key == "name" && words.size() == 2 && record.name.isEmpty()) {
            record.name = QFile::decodeName(QByteArray::fromBase64(words[1]));
        } else if (key == "built" && words.size() == 1) {
            record.built = true;
        } else if (key == "replaced" && words.size() == 2 && words[1] == "unknown") {
            record.tookTheName = true;
        } else if (key == "replaced" && words.size() == 4 && (words[1] == "file" || words[1] == "link")) {
            bool ok = false;
            const qint64 size = words[2].toLongLong(&ok);
            static const QRegularExpression digest(QStringLiteral("^[0-9a-f]{64}$"));
            // Fingerprints are compared byte by byte, so a digest in upper case would never equal
            // one taken from the disk.
            if (!ok || size < 0 || !digest.match(QString::fromLatin1(words[3])).hasMatch())
                return std::nullopt;
            record.tookTheName = true;
            record.replaced = ItemFingerprint{
                words[1] == "link" ? ItemFingerprint::Kind::Link : ItemFingerprint::Kind::File, size, words[3]};
        } else if (key == "aside" && words.size() == 1 && record.tookTheName) {
            record.setAside = true;
        } else {
            // Also reached by a second process line, a known key with the wrong number of words,
            // and an empty line.
            return std::nullopt;
        }
    }
    // The count of lines alone does not prove the opening: a header followed by two built lines
    // gets this far.
    if (!hasWriter || !isPlainName(record.name))
        return std::nullopt;
    return record;
}

bool SaveRecord::isCutInItsOpening(const QByteArray& text)
{
    QList<QByteArray> lines = text.split('\n');
    lines.removeLast();
    // True for no whole line, the header alone, or the header and a process line, whose words are
    // not checked. A third whole line means the opening was complete, so the answer is false.
    return lines.size() < 3 && (lines.isEmpty() || lines[0] == header) &&
           (lines.size() < 2 || lines[1].startsWith("process "));
}

} // namespace tovalen
