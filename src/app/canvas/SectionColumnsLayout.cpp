/*
 * Places children row by row in the section's columns, measuring each at its column's width and
 * making a row as high as its tallest child. size() runs the same placement and keeps the lowest
 * bottom edge.
 */
#include "canvas/SectionColumnsLayout.h"

#include <algorithm>

namespace tovalen {

namespace {
constexpr double openColumnsWidth = 300;
}

QList<QRectF> SectionColumnsLayout::frames(double width, qsizetype childCount, const Measure& measure) const
{
    QList<QRectF> result;
    if (childCount <= 0)
        return result;
    const QList<double> widths = section.columnWidths(width, phone);
    // At least 1, because a step of 0 would keep the row loop from ending.
    const qsizetype columns = std::max<qsizetype>(widths.size(), 1);
    const double columnGap = section.effectiveColumnGap();
    const double rowGap = section.effectiveRowGap();
    result.reserve(childCount);
    double y = 0;
    for (qsizetype rowStart = 0; rowStart < childCount; rowStart += columns) {
        // The last row may be short: 7 children in 3 columns make rows of 3, 3 and 1.
        const qsizetype rowEnd = std::min(rowStart + columns, childCount);
        double x = 0;
        double rowHeight = 0;
        for (qsizetype index = rowStart; index < rowEnd; ++index) {
            const double columnWidth = widths.value(index - rowStart);
            const double height = measure(index, columnWidth);
            result.append(QRectF(x, y, columnWidth, height));
            rowHeight = std::max(rowHeight, height);
            x += columnGap + columnWidth;
        }
        // A second pass, since the row's height is known only after its last child is measured;
        // until then the frames sit at the row's top.
        for (qsizetype index = rowStart; index < rowEnd; ++index) {
            QRectF& frame = result[index];
            frame.translate(0, section.verticalOffset(rowHeight, frame.height()));
        }
        // The gap after the last row moves y but no frame, so it does not count in size().
        y += rowHeight + rowGap;
    }
    return result;
}

QSizeF SectionColumnsLayout::size(std::optional<double> proposedWidth, qsizetype childCount,
                                  const Measure& measure) const
{
    const double width = proposedWidth.value_or(openColumnsWidth);
    double height = 0;
    for (const QRectF& frame : frames(width, childCount, measure))
        height = std::max(height, frame.bottom());
    return {width, height};
}

} // namespace tovalen
