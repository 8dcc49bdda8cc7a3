#include "canvas/ImageDrawing.h"

#include "canvas/CanvasColor.h"
#include "canvas/CanvasDrawingContext.h"
#include "canvas/CanvasFont.h"
#include "canvas/CanvasImageCache.h"
#include "canvas/ImageWidthLayout.h"
#include "model/Website.h"

#include <QApplication>
#include <QPaintDevice>
#include <QPainter>
#include <cmath>

namespace tovalen {

ImageDrawing::ImageDrawing(const Component& component, const CanvasDrawingContext& context)
    : m_images(context.images), m_fraction(component.effectiveImageWidthPercent() / 100),
      m_alignment(component.alignment), m_cropX(component.effectiveCropX()),
      m_cropY(component.effectiveCropY()), m_hasCaption(component.hasCaption()),
      m_placeholderText(context.secondaryText)
{
    if (const std::optional<MediaAsset> asset = context.site->asset(component); asset && m_images) {
        m_assetID = asset->id();
        m_path = asset->filePath();
        m_pictureSize = m_images->uprightSize(m_assetID, m_path);
    }
    if (m_pictureSize) {
        m_ratio =
            component.imageAspectRatio().value_or(double(m_pictureSize->width()) / m_pictureSize->height());
    }
    if (m_hasCaption) {
        m_caption.setPlainText(*component.caption,
                               CanvasFont::make(QStringLiteral("system"), component.effectiveCaptionSize()),
                               CanvasColor::fromHex(component.color), component.alignment);
    }
}

QRectF ImageDrawing::pictureRect(const QRectF& rect) const
{
    if (!m_ratio)
        return {rect.left(), rect.top(), rect.width(), placeholderHeight};
    const ImageWidthLayout layout{m_fraction, m_alignment};
    const QRectF column = layout.childFrame(rect);
    return {column.left(), column.top(), column.width(), column.width() / *m_ratio};
}

double ImageDrawing::height(double width)
{
    double result = pictureRect(QRectF(0, 0, width, 0)).height();
    if (m_hasCaption) {
        const double captionWidth = m_ratio ? m_fraction * width : width;
        m_caption.setWidth(captionWidth);
        result += captionSpacing + m_caption.height();
    }
    return result;
}

void ImageDrawing::paint(QPainter& painter, const QRectF& rect)
{
    const QRectF box = pictureRect(rect);
    if (m_ratio && !m_undecodable)
        paintPicture(painter, box);
    else
        paintPlaceholder(painter, box);
    if (m_hasCaption) {
        const QRectF column = m_ratio ? QRectF(box.left(), box.top(), box.width(), 0) : rect;
        m_caption.setWidth(column.width());
        m_caption.paint(painter, QPointF(column.left(), box.bottom() + captionSpacing));
    }
}

void ImageDrawing::paintPicture(QPainter& painter, const QRectF& box)
{
    const qreal scale = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const double coverScale =
        std::max(box.width() / m_pictureSize->width(), box.height() / m_pictureSize->height());
    const QSizeF covered(m_pictureSize->width() * coverScale, m_pictureSize->height() * coverScale);
    const int neededSide = int(std::ceil(std::max(covered.width(), covered.height()) * scale));
    const std::optional<QImage> picture = m_images->picture(m_assetID, m_path, neededSide);
    if (!picture) {
        m_undecodable = true;
        paintPlaceholder(painter, box);
        return;
    }
    // The crop position says which part of the overflow stays hidden on the left and top.
    const QRectF target(box.left() - (covered.width() - box.width()) * m_cropX,
                        box.top() - (covered.height() - box.height()) * m_cropY, covered.width(),
                        covered.height());
    painter.save();
    painter.setClipRect(box, Qt::IntersectClip);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, *picture);
    painter.restore();
}

void ImageDrawing::paintPlaceholder(QPainter& painter, const QRectF& box) const
{
    painter.save();
    QColor grey(Qt::gray);
    grey.setAlphaF(0.1);
    painter.fillRect(box, grey);
    painter.setPen(m_placeholderText);
    painter.setFont(QApplication::font());
    painter.drawText(box, Qt::AlignCenter | Qt::TextWordWrap,
                     QStringLiteral("Select image, then import in Inspector"));
    painter.restore();
}

} // namespace tovalen
