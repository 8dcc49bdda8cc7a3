/*
 * Works out a table's grid in passes: fitted column widths and starting row heights, then row
 * growth from the measured cells, then frames. Each visible cell is measured once, at the full
 * width of the columns it covers. The frames must come last, because a row that grows moves the
 * rows below it.
 */
#include "canvas/TableCellsLayout.h"

#include <algorithm>
#include <numeric>

namespace tovalen {

namespace {

// Both ends are clamped to the list, so a span that reaches past the end counts just what exists:
// sizes 100 and 50 with first 1 and span 3 give 50.
double sumOfSpan(const QList<double>& sizes, qint64 first, qint64 span)
{
    const qint64 begin = std::clamp<qint64>(first, 0, sizes.size());
    const qint64 end = std::clamp<qint64>(first + span, begin, sizes.size());
    return std::accumulate(sizes.begin() + begin, sizes.begin() + end, 0.0);
}

} // namespace

TableCellsLayout TableCellsLayout::arrange(const SiteTable& table, double availableWidth,
                                           double minimumHeight, const Measure& measure)
{
    TableCellsLayout layout;
    layout.widths = table.fittedWidths(availableWidth);
    const QList<TableMerge> cells = table.visibleCells();
    const qint64 rowCount = table.rows().size();
    for (qint64 row = 0; row < rowCount; ++row)
        layout.heights.append(std::max(minimumHeight, table.rowHeight(row)));

    QList<double> needs(cells.size(), 0.0);
    for (qsizetype index = 0; index < cells.size(); ++index) {
        const TableMerge& cell = cells[index];
        needs[index] = measure(index, sumOfSpan(layout.widths, cell.column, cell.columnSpan));
        if (cell.rowSpan == 1 && cell.row < rowCount)
            layout.heights[cell.row] = std::max(layout.heights[cell.row], needs[index]);
    }
    // A merged cell grows its rows only after every single-row cell had its say, and
    // each later merged cell sees the rows an earlier one grew.
    for (qsizetype index = 0; index < cells.size(); ++index) {
        const TableMerge& cell = cells[index];
        if (cell.rowSpan <= 1)
            continue;
        const double current = sumOfSpan(layout.heights, cell.row, cell.rowSpan);
        // A cell over two rows of 40 and 60 that needs 130 has 30 too little, so each row gets 15
        // and they become 55 and 75. A cell that already fits adds 0, never a negative amount.
        const double extra = std::max(needs[index] - current, 0.0) / double(cell.rowSpan);
        for (qint64 row = cell.row; row < cell.row + cell.rowSpan && row < rowCount; ++row)
            layout.heights[row] += extra;
    }
    for (const TableMerge& cell : cells) {
        layout.frames.append(QRectF(sumOfSpan(layout.widths, 0, cell.column),
                                    sumOfSpan(layout.heights, 0, cell.row),
                                    sumOfSpan(layout.widths, cell.column, cell.columnSpan),
                                    sumOfSpan(layout.heights, cell.row, cell.rowSpan)));
    }
    return layout;
}

QSizeF TableCellsLayout::size() const
{
    // Starting from zero gives an empty size for a table without visible cells.
    QSizeF result(0, 0);
    for (const QRectF& frame : frames)
        result = result.expandedTo(QSizeF(frame.right(), frame.bottom()));
    return result;
}

QList<double> TableCellsLayout::columnStarts() const
{
    // Widths 100 and 50 give 0, 100, 150; no columns give just 0.
    QList<double> starts{0};
    for (const double width : widths)
        starts.append(starts.last() + width);
    return starts;
}

} // namespace tovalen
