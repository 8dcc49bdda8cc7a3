#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

namespace tovalen {

// Where a picture goes inside a frame: scaled to cover the frame, its overflow cut
// off at a position, or scaled to fit inside it whole. The position shares out the
// difference between the frame and the drawn picture: 0 keeps the picture's left
// (top) edge at the frame's, 1 its right (bottom) edge, 0.5 centres it.
struct PicturePlacement
{
    enum class Fit
    {
        Cover,
        Contain,
    };

    QSizeF frame;
    // The picture's upright size.
    QSizeF picture;
    Fit fit = Fit::Cover;

    double scale() const;
    QSizeF drawnSize() const;
    // How far the drawn picture reaches beyond the frame on each axis, never below 0.
    QSizeF overflow() const;
    // The drawn picture in the frame's coordinates.
    QRectF pictureRect(QPointF position) const;
};

} // namespace tovalen
