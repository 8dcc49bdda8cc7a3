/*
 * Deletes the hidden items that interrupted saves left next to a document. clearBeside() goes on
 * only if the document's own name is taken, then lists the folder and removes the entries whose
 * names match the set-aside name or that of a folder being built. Matching goes by name alone.
 */
#include "document/SaveLeftovers.h"

#include "common/FileError.h"
#include "common/HiddenSiblingName.h"
#include "document/DiskAccess.h"
#include "document/DiskItemStatus.h"
#include "document/SetAsideItem.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace tovalen::SaveLeftovers {

namespace {

// An error counts as no item, so clearBeside() removes nothing when it cannot tell.
bool holdsAnItem(const QString& path)
{
    try {
        return DiskItemStatus::ifExists(path).has_value();
    } catch (const FileError&) {
        return false;
    }
}

// Whether `hidden` is the name a save of `name` builds under: ".NAME.saving-" and
// the save's own mark (a UUID, or 16 hexadecimal digits), in the plain form or the
// shortened one.
bool isSavingSiblingOf(const QString& hidden, const QByteArray& name, qsizetype longestName)
{
    static const QRegularExpression savingMark(QStringLiteral("\\.(saving-[0-9a-f-]{1,36})$"));
    const QRegularExpressionMatch mark = savingMark.match(hidden);
    if (!hidden.startsWith(u'.') || !mark.hasMatch())
        return false;
    // Building the name again from the mark covers the shortened form too, and refuses another
    // document's leftover, which also passes the pattern.
    return QFile::encodeName(hidden) == hiddenSiblingName(name, mark.captured(1).toLatin1(), longestName);
}

bool removed(const QString& path)
{
    try {
        DiskAccess::removeItem(path);
    } catch (const FileError&) {
        return false;
    }
    return true;
}

} // namespace

void clearBeside(const QString& path, const std::function<void(const QString&)>& afterEachRemoval)
{
    if (!holdsAnItem(path))
        return;
    const QFileInfo item(path);
    const QString folder = item.path();
    const std::optional<QStringList> names = DiskAccess::listFolder(folder);
    if (!names)
        return;
    const QByteArray name = QFile::encodeName(item.fileName());
    const qsizetype longestName = longestNameIn(QFile::encodeName(folder));
    const QString aside = QFileInfo(SetAsideItem::pathFor(path)).fileName();
    for (const QString& hidden : *names) {
        if (hidden != aside && !isSavingSiblingOf(hidden, name, longestName))
            continue;
        const QString leftover = folder + u'/' + hidden;
        // A failed removal is not reported and the loop goes on; an empty callback must not be
        // called, as it would throw.
        if (removed(leftover) && afterEachRemoval)
            afterEachRemoval(leftover);
    }
}

} // namespace tovalen::SaveLeftovers
