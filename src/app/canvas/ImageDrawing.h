#pragma once

#include "canvas/CanvasText.h"
#include "canvas/ComponentDrawing.h"
#include "canvas/FramedPicture.h"

#include <QSize>
#include <optional>

namespace tovalen {

class CanvasImageCache;

// An image component's box in its column, with the caption below it; the
// placeholder when the component has no readable picture. The picture itself is
// drawn, and cropped by dragging, by the cell's FramedImageItem over the box.
class ImageDrawing : public ComponentDrawing
{
public:
    static constexpr double placeholderHeight = 100;
    static constexpr double captionSpacing = 8;

    ImageDrawing(const Component& component, const CanvasDrawingContext& context);

    double height(double width) override;
    void paint(QPainter& painter, const QRectF& rect) override;
    // The picture's (or placeholder's) rectangle in a column `rect`.
    QRectF pictureRect(const QRectF& rect) const;
    bool showsPlaceholder() const { return !m_ratio; }
    // What the picture item draws in the box; none for the placeholder.
    std::optional<FramedPicture> framedPicture() const;

    static void paintPlaceholder(QPainter& painter, const QRectF& box, const QColor& textColour);

private:
    CanvasImageCache* m_images = nullptr;
    QString m_assetID;
    QString m_path;
    std::optional<QSize> m_pictureSize;
    // Width over height of the drawn box; none while there is no picture.
    std::optional<double> m_ratio;
    double m_fraction = 1;
    QString m_alignment;
    std::optional<double> m_frameRatio;
    double m_cropX = 0.5;
    double m_cropY = 0.5;
    bool m_hasCaption = false;
    CanvasText m_caption;
    QColor m_placeholderText;
    QString m_label;
};

} // namespace tovalen
