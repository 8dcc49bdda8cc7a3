/*
 * Paints a section band's backdrop from values gathered beforehand. sync resolves the section's
 * colours, picture and shape against the site and stores them only when they differ from the last
 * set. paint then works from the stored values, and fetches the picture from the image cache given
 * to sync; that cache has to outlive the painting, as only its pointer is kept.
 */
#include "canvas/SectionImageBackground.h"

#include "widgets/ModelColor.h"
#include "canvas/CanvasImageCache.h"
#include "canvas/PicturePlacement.h"
#include "model/Website.h"

#include <QPaintDevice>
#include <QPainter>
#include <cmath>

namespace tovalen {

bool SectionImageBackground::sync(const Section& section, const Website& site, CanvasImageCache* images)
{
    Values values;
    values.colour = ModelColor::fromHex(site.sectionBackground(section));
    values.images = images;
    values.whole = section.showsFullBackgroundImage();
    // A whole picture keeps the centred position, so a new crop position does not count as a
    // change there.
    if (!values.whole) {
        values.position = {Component::cropPosition(section.backgroundX),
                           Component::cropPosition(section.backgroundY)};
    }
    values.overlay = ModelColor::fromHex(section.overlayColor.value_or(QStringLiteral("#000000")));
    values.overlay.setAlphaF(float(section.effectiveOverlayOpacity()));
    if (section.backgroundAssetID) {
        if (section.backgroundMatchesContent())
            values.widthLimit = site.effectiveContentWidth();
        const auto asset = site.assets.constFind(*section.backgroundAssetID);
        if (asset != site.assets.cend() && images) {
            values.assetID = asset->id();
            values.path = asset->filePath();
            values.pictureSize = images->uprightSize(values.assetID, values.path);
        }
    }
    if (values.whole && values.pictureSize)
        values.ratio = double(values.pictureSize->width()) / values.pictureSize->height();
    if (values == m_values)
        return false;
    m_values = std::move(values);
    return true;
}

void SectionImageBackground::paint(QPainter& painter, const QRectF& band) const
{
    painter.fillRect(band, m_values.colour);
    // A picture size is set only when there is a cache, so past this check the cache pointer is
    // not null.
    if (!m_values.pictureSize || band.isEmpty())
        return;
    const PicturePlacement placement{band.size(), QSizeF(*m_values.pictureSize),
                                     m_values.whole ? PicturePlacement::Fit::Contain
                                                    : PicturePlacement::Fit::Cover};
    const QRectF target = placement.pictureRect(m_values.position).translated(band.topLeft());
    const qreal pixelRatio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // The longer side in device pixels: a target of 800 by 450 at a pixel ratio of 2 asks for
    // 1600.
    const int neededSide = int(std::ceil(std::max(target.width(), target.height()) * pixelRatio));
    const std::optional<QImage> picture =
        m_values.images->picture(m_values.assetID, m_values.path, neededSide);
    // Without a picture the overlay has nothing to tint.
    if (!picture)
        return;
    painter.save();
    // A covering picture can reach past the band, and the clip cuts off the excess.
    painter.setClipRect(band, Qt::IntersectClip);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, *picture);
    painter.fillRect(band, m_values.overlay);
    painter.restore();
}

} // namespace tovalen
