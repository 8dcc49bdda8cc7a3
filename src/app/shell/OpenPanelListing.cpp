/*
 * Filters and renames the rows of a file system model for the Open panel. Both filterAcceptsRow
 * and data ask ownNameOf whether a hidden item is a document waiting for its name, and the answers
 * come from waitingIn, which asks SaveProtocol once per folder and keeps the result. That result
 * stays until refresh is called, so a change on disk goes unnoticed before then.
 */
#include "shell/OpenPanelListing.h"

#include "document/SaveProtocol.h"

#include <QFileInfo>
#include <QFileSystemModel>

namespace tovalen {

OpenPanelListing::OpenPanelListing(std::function<QString()> shownFolder, QObject* parent)
    : QSortFilterProxyModel(parent), m_shownFolder(std::move(shownFolder))
{}

const QHash<QString, QString>& OpenPanelListing::waitingIn(const QString& folder) const
{
    // The reference returned points into m_waiting: use it before another folder is looked up or
    // refresh is called.
    auto found = m_waiting.constFind(folder);
    if (found == m_waiting.constEnd()) {
        QHash<QString, QString> waiting;
        for (const auto& [hidden, own] : SaveProtocol::documentsWaitingForTheirNames(folder))
            waiting.insert(hidden, own);
        found = m_waiting.insert(folder, waiting);
    }
    return *found;
}

std::optional<QString> OpenPanelListing::ownNameOf(const QString& path) const
{
    const QFileInfo item(path);
    const QHash<QString, QString>& waiting = waitingIn(item.absolutePath());
    const auto found = waiting.constFind(item.fileName());
    if (found == waiting.constEnd())
        return std::nullopt;
    return *found;
}

std::optional<QString> OpenPanelListing::waitingFor(const QString& path) const
{
    const QFileInfo item(path);
    // A search by value, which gives an empty string when nothing waits for the name.
    const QString hidden = waitingIn(item.absolutePath()).key(item.fileName());
    if (hidden.isEmpty())
        return std::nullopt;
    return item.absolutePath() + u'/' + hidden;
}

void OpenPanelListing::refresh()
{
    // Cleared first, because filtering again asks for these answers and would otherwise get the
    // old ones.
    m_waiting.clear();
    invalidateFilter();
}

void OpenPanelListing::setShowsEveryHiddenItem(bool shows)
{
    m_showsEveryHiddenItem = shows;
    invalidateFilter();
}

QVariant OpenPanelListing::data(const QModelIndex& index, int role) const
{
    if (index.column() == 0 &&
        (role == Qt::DisplayRole || role == Qt::EditRole || role == QFileSystemModel::FileNameRole)) {
        if (const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel())) {
            const QString path = files->filePath(mapToSource(index));
            if (QFileInfo(path).fileName().startsWith(u'.')) {
                if (const std::optional<QString> own = ownNameOf(path))
                    return *own;
            }
        }
    }
    return QSortFilterProxyModel::data(index, role);
}

bool OpenPanelListing::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (!files)
        return true;
    const QString path = files->filePath(files->index(sourceRow, 0, sourceParent));
    if (m_showsEveryHiddenItem || !QFileInfo(path).fileName().startsWith(u'.'))
        return true;
    const QString shown = m_shownFolder();
    // Keeps the way to the shown folder open: for /h/.x/site the row /h/.x stays. The added slash
    // stops /h/.x from also letting through a shown folder such as /h/.xy.
    if (shown == path || shown.startsWith(path + u'/'))
        return true;
    return ownNameOf(path).has_value();
}

} // namespace tovalen
