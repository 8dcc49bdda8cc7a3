#pragma once

#include "model/SiteTable.h"

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <functional>

namespace tovalen {

// Where the visible cells of a table go: columns fitted to the available width
// (never narrower than the table allows, so a wide table overflows and scrolls),
// each row as tall as its tallest single-row cell, a stored row height or the
// minimum, and the need of a cell spanning several rows spread evenly over them.
// Computed afresh from its inputs every time; nothing is kept between calls.
struct TableCellsLayout
{
    // The height the cell at `index` of the visible cells needs at `width`.
    using Measure = std::function<double(qsizetype index, double width)>;

    QList<double> widths;
    QList<double> heights;
    // One per visible cell, in their order; the origin is the grid's top-left corner
    // inside the outside border.
    QList<QRectF> frames;

    static TableCellsLayout arrange(const SiteTable& table, double availableWidth, double minimumHeight,
                                    const Measure& measure);

    // The grid's size: the largest right and bottom edges of the frames.
    QSizeF size() const;
    // The left edge of each column, and one more: the right edge of the last.
    QList<double> columnStarts() const;
};

} // namespace tovalen
