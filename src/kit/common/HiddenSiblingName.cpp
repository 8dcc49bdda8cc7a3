/*
 * Builds the hidden name from encoded bytes, not QString characters, because the file system's
 * limit counts bytes. The path function splits off the folder, asks for its limit and joins the
 * fitted name back on.
 */
#include "common/HiddenSiblingName.h"

#include "common/Sha256.h"

#include <QFile>
#include <QFileInfo>

#include <climits>
#include <unistd.h>

namespace tovalen {

namespace {

constexpr qsizetype digestDigits = 16;

// The first `size` bytes of `name`, or fewer, so that no UTF-8 character is cut.
QByteArray cutAtCharacter(const QByteArray& name, qsizetype size)
{
    if (size <= 0)
        return QByteArray();
    // Past this check `name.at(size)`, the first byte dropped, is within bounds.
    if (size >= name.size())
        return name;
    // A continuation byte (10xxxxxx) belongs to the character that began before it.
    while (size > 0 && (uchar(name.at(size)) & 0xc0) == 0x80)
        --size;
    return name.left(size);
}

} // namespace

QByteArray hiddenSiblingName(const QByteArray& name, QByteArrayView suffix, qsizetype longestName)
{
    const QByteArray plain = '.' + name + '.' + suffix.toByteArray();
    if (plain.size() <= longestName)
        return plain;
    const QByteArray digest = sha256(name).toHex().left(digestDigits);
    // What remains for NAME after two dots, "~", the digest and the suffix: with a limit of 255
    // and "before-save" (11 bytes), 255 - 11 - 19 = 225. Zero or less leaves the digest alone to
    // tell names apart.
    const qsizetype kept = longestName - plain.size() + name.size() - 1 - digestDigits;
    return '.' + cutAtCharacter(name, kept) + '~' + digest + '.' + suffix.toByteArray();
}

qsizetype longestNameIn(const QByteArray& folder)
{
    const long longest = ::pathconf(folder.isEmpty() ? "." : folder.constData(), _PC_NAME_MAX);
    return longest > 0 ? qsizetype(longest) : qsizetype(NAME_MAX);
}

QString hiddenSiblingPath(const QString& path, QStringView suffix)
{
    const QFileInfo item(path);
    const QByteArray folder = QFile::encodeName(item.path());
    return QFile::decodeName(
        folder + '/' +
        hiddenSiblingName(QFile::encodeName(item.fileName()), suffix.toUtf8(), longestNameIn(folder)));
}

} // namespace tovalen
