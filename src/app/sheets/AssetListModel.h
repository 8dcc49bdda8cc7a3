#pragma once

#include "model/Website.h"

#include <QAbstractListModel>
#include <QList>
#include <optional>

namespace tovalen {

// The images the asset sheet shows, one row per image in identifier order, with
// what each cell says. Updates insert and remove rows by identifier, never reset,
// so the grid keeps its scroll position and a cell its thumbnail.
class AssetListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role
    {
        AssetIDRole = Qt::UserRole + 1,
        UsageCaptionRole,
        IsFaviconRole,
        ByteCountTextRole
    };

    explicit AssetListModel(QObject* parent = nullptr);

    // `assets` sorted by identifier; the captions are worked out from `site`.
    void setAssets(const Website& site, const QList<MediaAsset>& assets);
    const MediaAsset& asset(int row) const { return m_entries[row].asset; }
    // The row of the image, or -1.
    int rowOf(const QString& assetID) const;
    // The image's thumbnail arrived: its cell is drawn again.
    void thumbnailReady(const QString& assetID);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    struct Entry
    {
        MediaAsset asset;
        QString usageCaption;
        QString accessibleName;
        bool isFavicon = false;
        QString byteCountText;
    };
    static Entry entryFor(const Website& site, const MediaAsset& asset);

    QList<Entry> m_entries;
};

} // namespace tovalen
