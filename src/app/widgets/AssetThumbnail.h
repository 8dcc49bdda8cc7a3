#pragma once

#include "model/MediaAsset.h"

#include <QWidget>
#include <optional>

class QPainter;

namespace tovalen {

// An image of the website's library shown small: its thumbnail scaled to fit with
// its aspect ratio once the application's thumbnail cache has it, the "photo"
// placeholder until then or when the file cannot be decoded.
class AssetThumbnail : public QWidget
{
    Q_OBJECT
public:
    explicit AssetThumbnail(QWidget* parent = nullptr);

    void setAsset(const std::optional<MediaAsset>& asset);
    const std::optional<MediaAsset>& asset() const { return m_asset; }

    // Draws `asset`'s thumbnail or the placeholder into `frame`, in `widget`'s palette.
    static void paint(QPainter& painter, const QRect& frame, const MediaAsset& asset, const QWidget& widget);

    QSize sizeHint() const override { return QSize(160, 120); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<MediaAsset> m_asset;
};

} // namespace tovalen
