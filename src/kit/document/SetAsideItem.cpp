#include "document/SetAsideItem.h"

#include "document/DiskAccess.h"
#include "document/DiskItemStatus.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>

namespace tovalen::SetAsideItem {

QString pathFor(const QString& path)
{
    const QFileInfo item(path);
    return item.path() + u"/." + item.fileName() + QStringLiteral(".before-save");
}

void restoreIfNameless(const QString& path)
{
    const QString aside = pathFor(path);
    if (DiskItemStatus::ifExists(path) || !DiskItemStatus::ifExists(aside))
        return;
    if (::rename(QFile::encodeName(aside).constData(), QFile::encodeName(path).constData()) != 0 &&
        errno != ENOENT)
        throw DiskAccess::readError(errno, path);
}

} // namespace tovalen::SetAsideItem
