/*
 * Sizes a band from the offered width, its limit, the content's height and the picture's ratio,
 * then centres the content in it.
 */
#include "canvas/SectionBackgroundLayout.h"

#include <algorithm>
#include <limits>

namespace tovalen {

namespace {
constexpr double openBandWidth = 1100;
}

QSizeF SectionBackgroundLayout::size(std::optional<double> proposedWidth, const Measure* child) const
{
    const double offered = proposedWidth.value_or(widthLimit.value_or(openBandWidth));
    const double width = std::min(widthLimit.value_or(std::numeric_limits<double>::max()), offered);
    const double childHeight = child ? (*child)(width) : 0;
    // At a width of 1000 a ratio of 2 asks for 500, so content 300 high still gets a band of 500;
    // without a ratio the content alone decides.
    const double ratioHeight = ratio ? width / *ratio : 0;
    return {width, std::max(childHeight, ratioHeight)};
}

QRectF SectionBackgroundLayout::childFrame(const QRectF& bounds, const Measure& child) const
{
    const double height = child(bounds.width());
    return {bounds.left(), bounds.center().y() - height / 2, bounds.width(), height};
}

} // namespace tovalen
