/*
 * Breaks a run of links into rows, filling each before starting the next. frames() gathers links
 * from the left and shifts a row by its alignment only on closing it, when its free space is
 * known; the result holds one frame per link in index order. size() runs the same pass and reports
 * the lowest edge.
 */
#include "canvas/NavigationWrapLayout.h"

#include "canvas/LayoutAlignment.h"

#include <algorithm>

namespace tovalen {

namespace {

constexpr double openNavigationWidth = 300;

// The links gathered for one row before it is aligned and closed.
struct NavigationRow
{
    QList<QRectF> frames;
    double end = 0;

    bool isEmpty() const { return frames.isEmpty(); }
};

} // namespace

QList<QRectF> NavigationWrapLayout::frames(double width, qsizetype childCount, const Measure& measure) const
{
    QList<QRectF> result;
    NavigationRow row;
    double y = 0;
    const double shareBefore = LayoutAlignment::leadingShare(alignment);
    const auto flush = [&] {
        if (row.isEmpty())
            return;
        double rowHeight = 0;
        const double shift = std::max(0.0, width - row.end) * shareBefore;
        for (QRectF frame : std::as_const(row.frames)) {
            rowHeight = std::max(rowHeight, frame.height());
            frame.translate(shift, y);
            result.append(frame);
        }
        // The gap after the last row stays out of the height, because size() reads the frames'
        // bottoms and not `y`.
        y += rowHeight + gap;
        row = {};
    };
    for (qsizetype index = 0; index < childCount; ++index) {
        const double linkWidth = std::min(measure.idealWidth(index), width);
        const double linkHeight = measure.height(index, linkWidth);
        // With a width of 300 and a gap of 24, a row ending at 200 still takes a link 76 wide,
        // while one of 77 starts a new row. An empty row takes its link without the test, so no
        // empty row is produced.
        if (!row.isEmpty() && (gap + row.end) + linkWidth > width)
            flush();
        const double x = row.isEmpty() ? 0 : row.end + gap;
        row.frames.append(QRectF(x, 0, linkWidth, linkHeight));
        row.end = x + linkWidth;
    }
    flush();
    return result;
}

QSizeF NavigationWrapLayout::size(std::optional<double> proposedWidth, qsizetype childCount,
                                  const Measure& measure) const
{
    const double width = layoutWidth(proposedWidth.value_or(openNavigationWidth));
    double height = 0;
    for (const QRectF& frame : frames(width, childCount, measure))
        height = std::max(height, frame.bottom());
    return {width, height};
}

} // namespace tovalen
