#pragma once

#include <QStyledItemDelegate>
#include <functional>
#include <optional>

namespace tovalen {

class AssetListModel;

// Draws one image of the asset sheet: its thumbnail 120 pixels high, the favicon
// marker, where it is used (two lines at most) and its size, on a rounded face
// outlined in the accent colour at 2 pixels when it is the selected image, else in
// the separator colour at 1 pixel.
class AssetCellDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using SelectedID = std::function<std::optional<QString>()>;

    static constexpr int thumbnailHeight = 120;
    static constexpr int padding = 8;
    static constexpr int cornerRadius = 8;

    AssetCellDelegate(const AssetListModel& model, SelectedID selectedID, QObject* parent = nullptr);

    // The cell size for a grid column of `columnWidth`, in `widget`'s caption font.
    static QSize cellSize(int columnWidth, const QWidget& widget);
    // Where the thumbnail goes inside a cell's rectangle.
    static QRect thumbnailRect(const QRect& cell);

    void setCellSize(QSize size) { m_cellSize = size; }
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    const AssetListModel& m_model;
    SelectedID m_selectedID;
    QSize m_cellSize;
};

} // namespace tovalen
