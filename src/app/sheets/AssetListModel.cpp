/*
 * Keeps one prepared entry per image, so painting reads finished texts instead of searching the
 * website's pages. setAssets merges a new sorted list into the rows and signals each change, and
 * data hands the texts out by role. Thumbnails are not stored here; their arrival only triggers a
 * redraw.
 */
#include "sheets/AssetListModel.h"

#include "common/ByteCount.h"
#include "sheets/AssetListing.h"

namespace tovalen {

AssetListModel::AssetListModel(QObject* parent) : QAbstractListModel(parent) {}

AssetListModel::Entry AssetListModel::entryFor(const Website& site, const MediaAsset& asset)
{
    const QStringList titles = AssetListing::usagePageTitles(site, asset.id());
    return Entry{asset, AssetListing::usageCaption(titles), AssetListing::accessibleName(titles),
                 site.faviconAssetID == asset.id(), byteCountText(asset.byteCount())};
}

// Needs identifiers that are sorted and distinct. From A, B, D to B, C, D: A is removed, B kept, C
// inserted at row 1 and D kept.
void AssetListModel::setAssets(const Website& site, const QList<MediaAsset>& assets)
{
    // Both lists are in identifier order: one walk finds the removed, added and kept rows.
    int row = 0;
    qsizetype next = 0;
    while (row < m_entries.size() || next < assets.size()) {
        const bool oldLeft = row < m_entries.size();
        const bool newLeft = next < assets.size();
        if (oldLeft && (!newLeft || m_entries[row].asset.id() < assets[next].id())) {
            // `row` stays put, since the next entry moves into its place.
            beginRemoveRows(QModelIndex(), row, row);
            m_entries.removeAt(row);
            endRemoveRows();
        } else if (!oldLeft || assets[next].id() < m_entries[row].asset.id()) {
            // The order of the tests guarantees that a new image is left here, and that an old row
            // is left whenever one is compared.
            beginInsertRows(QModelIndex(), row, row);
            m_entries.insert(row, entryFor(site, assets[next]));
            endInsertRows();
            ++row;
            ++next;
        } else {
            Entry entry = entryFor(site, assets[next]);
            const Entry& old = m_entries[row];
            // The accessible name comes from the same titles as the caption, so it needs no test
            // of its own. Unchanged rows send no signal.
            if (entry.usageCaption != old.usageCaption || entry.isFavicon != old.isFavicon) {
                m_entries[row] = std::move(entry);
                Q_EMIT dataChanged(index(row), index(row));
            }
            ++row;
            ++next;
        }
    }
}

int AssetListModel::rowOf(const QString& assetID) const
{
    for (int row = 0; row < m_entries.size(); ++row) {
        if (m_entries[row].asset.id() == assetID)
            return row;
    }
    return -1;
}

// An image outside the current filter has no row and is ignored. data has no value for this role;
// the signal just makes the view repaint the cell.
void AssetListModel::thumbnailReady(const QString& assetID)
{
    const int row = rowOf(assetID);
    if (row >= 0)
        Q_EMIT dataChanged(index(row), index(row), {Qt::DecorationRole});
}

int AssetListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant AssetListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_entries.size())
        return {};
    const Entry& entry = m_entries[index.row()];
    switch (role) {
    case Qt::DisplayRole:
    case UsageCaptionRole:
        return entry.usageCaption;
    case Qt::AccessibleTextRole:
        return entry.accessibleName;
    case AssetIDRole:
        return entry.asset.id();
    case IsFaviconRole:
        return entry.isFavicon;
    case ByteCountTextRole:
        return entry.byteCountText;
    default:
        return {};
    }
}

} // namespace tovalen
