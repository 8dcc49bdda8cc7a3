/*
 * Draws an image scaled into a frame, or a tinted symbol while there is none. Painting asks the
 * application's cache for the image, and that request queues the decoding on a miss. The cache's
 * ready signal then repaints the widget, which finds the image on its second try. The static paint
 * takes all it needs as arguments, so other widgets can draw the same picture.
 */
#include "widgets/AssetThumbnail.h"

#include "widgets/AssetThumbnailCache.h"
#include "widgets/EditorIcons.h"
#include "widgets/EditorTextStyles.h"

#include <QPainter>

namespace tovalen {

namespace {

void paintThumbnailPlaceholder(QPainter& painter, const QRect& frame, const QWidget& widget)
{
    // At most 40 pixels, less in a small frame: 160 by 120 gives 40, 30 by 20 gives 20.
    const int side = std::min({frame.width(), frame.height(), 40});
    const QRect symbol(frame.center().x() - side / 2, frame.center().y() - side / 2, side, side);
    const QIcon photo = editorIcon(QStringLiteral("image-x-generic"));
    if (photo.isNull())
        return;
    // The symbol in the secondary colour, whatever colours the theme drew it in.
    QPixmap tinted = photo.pixmap(symbol.size(), painter.device()->devicePixelRatioF());
    QPainter tint(&tinted);
    // SourceIn keeps the symbol's alpha and replaces its colour.
    tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
    tint.fillRect(tinted.rect(), EditorTextStyles::secondary(widget));
    tint.end();
    painter.drawPixmap(symbol, tinted);
}

} // namespace

AssetThumbnail::AssetThumbnail(QWidget* parent) : QWidget(parent)
{
    connect(&AssetThumbnailCache::application(), &AssetThumbnailCache::thumbnailReady, this,
            [this](const QString& id) {
                // The signal tells of every image the shared cache finishes, so others are passed
                // over.
                if (m_asset && m_asset->id() == id)
                    update();
            });
}

void AssetThumbnail::setAsset(const std::optional<MediaAsset>& asset)
{
    if (asset == m_asset)
        return;
    m_asset = asset;
    update();
}

void AssetThumbnail::paint(QPainter& painter, const QRect& frame, const MediaAsset& asset,
                           const QWidget& widget)
{
    const std::optional<QImage> image = AssetThumbnailCache::application().thumbnail(asset);
    if (!image) {
        paintThumbnailPlaceholder(painter, frame, widget);
        return;
    }
    // A 320 by 200 image in a 160 by 120 frame becomes 160 by 100, centred with 10 pixels free
    // above and below.
    const QSize fitted = image->size().scaled(frame.size(), Qt::KeepAspectRatio);
    QRect target(QPoint(), fitted);
    target.moveCenter(frame.center());
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, *image);
    painter.restore();
}

void AssetThumbnail::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (m_asset)
        paint(painter, rect(), *m_asset, *this);
    else
        paintThumbnailPlaceholder(painter, rect(), *this);
}

} // namespace tovalen
