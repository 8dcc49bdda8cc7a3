/*
 * Narrows an image to its fraction of the column and slides it by its alignment, while the
 * reported width stays that of the whole column.
 */
#include "canvas/ImageWidthLayout.h"

#include "canvas/LayoutAlignment.h"

namespace tovalen {

namespace {
constexpr double openImageWidth = 300;
}

QSizeF ImageWidthLayout::size(std::optional<double> proposedWidth, const Measure* child) const
{
    if (!child)
        return {0, 0};
    const double width = proposedWidth.value_or(openImageWidth);
    return {width, (*child)(fraction * width)};
}

QRectF ImageWidthLayout::childFrame(const QRectF& bounds) const
{
    const double width = fraction * bounds.width();
    // In a column 400 wide, a fraction of 0.5 leaves 200 free, so "center" gives an offset of 200
    // * 0.5 = 100.
    const double offset = (bounds.width() - width) * LayoutAlignment::leadingShare(alignment);
    return {bounds.left() + offset, bounds.top(), width, bounds.height()};
}

} // namespace tovalen
