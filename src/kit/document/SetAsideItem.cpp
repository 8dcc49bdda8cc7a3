/*
 * Finds an item left waiting under its hidden sibling name and renames it back while its own name
 * is empty. The folder pass turns hidden names back into plain ones and hands each to the same
 * restore that a single path uses. Nothing is remembered between calls; the disk is asked each
 * time.
 */
#include "document/SetAsideItem.h"

#include "common/FileError.h"
#include "common/HiddenSiblingName.h"
#include "document/DiskAccess.h"
#include "document/DiskItemStatus.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>

namespace tovalen::SetAsideItem {

namespace {

constexpr char16_t setAsideSuffix[] = u"before-save";

bool existsAt(const QString& path)
{
    // A name the file system cannot even look up holds nothing.
    try {
        return DiskItemStatus::ifExists(path).has_value();
    } catch (const FileError&) {
        return false;
    }
}

} // namespace

QString pathFor(const QString& path)
{
    return hiddenSiblingPath(path, setAsideSuffix);
}

bool waitsForItsName(const QString& path)
{
    // The first lookup may throw: a name that cannot be looked up must not pass for an empty one.
    return !DiskItemStatus::ifExists(path) && existsAt(pathFor(path));
}

QString restoreIfNameless(const QString& path)
{
    if (!waitsForItsName(path))
        return path;
    const QString aside = pathFor(path);
    // ENOENT means the waiting item has gone since the check, so `path` is the place left to read.
    if (::rename(QFile::encodeName(aside).constData(), QFile::encodeName(path).constData()) == 0 ||
        errno == ENOENT)
        return path;
    return aside;
}

void restoreEveryNamelessIn(const QString& folder)
{
    const std::optional<QStringList> names = DiskAccess::listFolder(folder);
    if (!names)
        return;
    const QString ending = u'.' + QString::fromUtf16(setAsideSuffix);
    for (const QString& hidden : *names) {
        // At least one character must remain: ".a.before-save" gives "a", "..before-save" is
        // skipped.
        if (!hidden.startsWith(u'.') || !hidden.endsWith(ending) || hidden.size() <= 1 + ending.size())
            continue;
        const QString name = hidden.mid(1, hidden.size() - 1 - ending.size());
        const QString path = folder + u'/' + name;
        // Only the plain form says the name: a shortened one does not lead back to it.
        if (name.contains(u'/') || name == u"." || name == u".." ||
            QFileInfo(pathFor(path)).fileName() != hidden)
            continue;
        // One item that fails does not keep the rest from their names.
        try {
            restoreIfNameless(path);
        } catch (const FileError&) {
        }
    }
}

} // namespace tovalen::SetAsideItem
