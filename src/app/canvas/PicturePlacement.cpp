/*
 * Scales a picture to cover or fit a frame; size, overflow and rectangle all build on scale(), so
 * they agree with each other.
 */
#include "canvas/PicturePlacement.h"

#include <algorithm>

namespace tovalen {

double PicturePlacement::scale() const
{
    // The floor of 1 keeps an empty picture from dividing by zero. A 200 by 100 picture in a 100
    // by 100 frame gives 0.5 across and 1 down: Cover takes 1, Contain 0.5.
    const double across = frame.width() / std::max(picture.width(), 1.0);
    const double down = frame.height() / std::max(picture.height(), 1.0);
    return fit == Fit::Cover ? std::max(across, down) : std::min(across, down);
}

QSizeF PicturePlacement::drawnSize() const
{
    return picture * scale();
}

QSizeF PicturePlacement::overflow() const
{
    const QSizeF drawn = drawnSize();
    return {std::max(0.0, drawn.width() - frame.width()), std::max(0.0, drawn.height() - frame.height())};
}

QRectF PicturePlacement::pictureRect(QPointF position) const
{
    const QSizeF drawn = drawnSize();
    return {(frame.width() - drawn.width()) * position.x(), (frame.height() - drawn.height()) * position.y(),
            drawn.width(), drawn.height()};
}

} // namespace tovalen
