/*
 * Lays out an image component's picture box and caption, and draws the caption and, if needed, the
 * placeholder. The constructor copies what it needs from the component and looks up the picture's
 * upright size; m_ratio is set only when that size is known and decides between picture and
 * placeholder from then on. height() and paint() both start from pictureRect(). A known picture is
 * not painted here: framedPicture() hands out its data instead.
 */
#include "canvas/ImageDrawing.h"

#include "widgets/ModelColor.h"
#include "canvas/CanvasDrawingContext.h"
#include "canvas/CanvasFont.h"
#include "canvas/CanvasImageCache.h"
#include "canvas/ImageWidthLayout.h"
#include "model/Website.h"

#include <QApplication>
#include <QPainter>

namespace tovalen {

ImageDrawing::ImageDrawing(const Component& component, const CanvasDrawingContext& context)
    : m_images(context.images), m_fraction(component.effectiveImageWidthPercent() / 100),
      m_alignment(component.alignment), m_frameRatio(component.imageAspectRatio()),
      m_cropX(component.effectiveCropX()), m_cropY(component.effectiveCropY()),
      m_hasCaption(component.hasCaption()), m_placeholderText(context.secondaryText),
      m_label(component.content)
{
    if (const std::optional<MediaAsset> asset = context.site->asset(component); asset && m_images) {
        m_assetID = asset->id();
        m_path = asset->filePath();
        m_pictureSize = m_images->uprightSize(m_assetID, m_path);
    }
    if (m_pictureSize) {
        // A frame's ratio wins over the picture's own: 1600 by 800 gives 2 without a frame, but 1
        // in a square frame. The cast avoids integer division.
        m_ratio = m_frameRatio.value_or(double(m_pictureSize->width()) / m_pictureSize->height());
    }
    if (m_hasCaption) {
        m_caption.setPlainText(*component.caption,
                               CanvasFont::make(QStringLiteral("system"), component.effectiveCaptionSize()),
                               ModelColor::fromHex(component.color), component.alignment);
    }
}

QRectF ImageDrawing::pictureRect(const QRectF& rect) const
{
    // The placeholder spans the full width, whatever width and alignment the component has.
    if (!m_ratio)
        return {rect.left(), rect.top(), rect.width(), placeholderHeight};
    const ImageWidthLayout layout{m_fraction, m_alignment};
    const QRectF column = layout.childFrame(rect);
    // Height follows from width: a column 300 wide at ratio 1.5 is 200 high. The height of `rect`
    // is not used for it, so height() can pass 0.
    return {column.left(), column.top(), column.width(), column.width() / *m_ratio};
}

double ImageDrawing::height(double width)
{
    double result = pictureRect(QRectF(0, 0, width, 0)).height();
    if (m_hasCaption) {
        // Has to agree with the width paint() gives the caption, or its lines could wrap
        // differently from what was measured. At a fraction of 0.5, a width of 600 gives 300.
        const double captionWidth = m_ratio ? m_fraction * width : width;
        m_caption.setWidth(captionWidth);
        result += captionSpacing + m_caption.height();
    }
    return result;
}

void ImageDrawing::paint(QPainter& painter, const QRectF& rect)
{
    const QRectF box = pictureRect(rect);
    if (!m_ratio)
        paintPlaceholder(painter, box, m_placeholderText);
    if (m_hasCaption) {
        const QRectF column = m_ratio ? QRectF(box.left(), box.top(), box.width(), 0) : rect;
        // Set again because an earlier height() call may have left the shared caption at another
        // width.
        m_caption.setWidth(column.width());
        m_caption.paint(painter, QPointF(column.left(), box.bottom() + captionSpacing));
    }
}

std::optional<FramedPicture> ImageDrawing::framedPicture() const
{
    if (!m_ratio)
        return std::nullopt;
    // Reading m_pictureSize is valid here, as m_ratio is never set without it.
    return FramedPicture{m_images, m_assetID,         m_path, *m_pictureSize, m_frameRatio, m_cropX,
                         m_cropY,  m_placeholderText, m_label};
}

// Static so that FramedImageItem can show the same placeholder when its picture cannot be drawn.
void ImageDrawing::paintPlaceholder(QPainter& painter, const QRectF& box, const QColor& textColour)
{
    painter.save();
    QColor grey(Qt::gray);
    grey.setAlphaF(0.1);
    painter.fillRect(box, grey);
    painter.setPen(textColour);
    painter.setFont(QApplication::font());
    painter.drawText(box, Qt::AlignCenter | Qt::TextWordWrap,
                     QStringLiteral("Select image, then import in Inspector"));
    painter.restore();
}

} // namespace tovalen
