#pragma once

#include <QRectF>
#include <QSizeF>
#include <functional>
#include <optional>

namespace tovalen {

// Keeps a section band within its width limit and tall enough to show a whole
// background image; the content sits in the band's vertical middle.
struct SectionBackgroundLayout
{
    // The content's height when it is given a width.
    using Measure = std::function<double(double width)>;

    std::optional<double> widthLimit;
    // Width over height of the picture to show whole.
    std::optional<double> ratio;

    QSizeF size(std::optional<double> proposedWidth, const Measure* child) const;
    // Where the content goes inside `bounds`.
    QRectF childFrame(const QRectF& bounds, const Measure& child) const;
};

} // namespace tovalen
