/*
 * Draws a table as a still picture. The constructor resolves each visible cell into its text,
 * colours and border width; height() and paint() then derive column widths and row edges afresh
 * from the width they are given. Both go through rowEdges(), so at equal widths the measured
 * height and the painted grid agree. The cells' text objects carry a width that both measuring and
 * painting change, so it is set again before each use.
 */
#include "canvas/TableDrawing.h"

#include "canvas/CanvasColor.h"
#include "canvas/CanvasDrawingContext.h"
#include "model/Website.h"

#include <QPainter>
#include <numeric>

namespace tovalen {

// Members are initialised in the order the class declares them: m_table comes first because the
// others are read from it, and must stay ahead of them there.
TableDrawing::TableDrawing(const Component& component, const CanvasDrawingContext& context)
    : m_table(component.table()), m_rowCount(m_table.rows().size()), m_padding(m_table.safePadding()),
      m_outside(m_table.safeOutsideBorder()),
      m_outsideColor(CanvasColor::fromHex(m_table.outsideBorderColor.value_or(m_table.borderColor)))
{
    // Every cell is set in the table's own size and family, as the site's table is; header cells are bold.
    const StyledTextLook look = StyledTextLook::of(component, context);
    for (const TableMerge& area : m_table.visibleCells()) {
        const Component cell = component.tableCell(area.row, area.column);
        auto text = std::make_shared<CanvasText>();
        text->setComponentText(cell, look);
        const TableCellStyle style = m_table.cellStyle(area.row, area.column);
        const bool header = m_table.isHeader(area.row, area.column);
        // The cell's own background wins; without one, a header cell takes the header colour and
        // any other cell the table's.
        const QString fill =
            style.background.value_or(header ? m_table.headerBackground : m_table.background);
        m_cells.append({area, std::move(text), CanvasColor::fromHex(fill),
                        CanvasColor::fromHex(style.borderColor.value_or(m_table.borderColor)),
                        m_table.cellBorder(area.row, area.column)});
    }
}

double TableDrawing::spanWidth(const QList<double>& widths, const TableMerge& area) const
{
    double result = 0;
    for (qint64 column = area.column; column < area.column + area.columnSpan && column < widths.size();
         ++column)
        result += widths[column];
    return result;
}

QList<double> TableDrawing::rowEdges(const QList<double>& widths)
{
    QList<double> heights(m_rowCount, 0.0);
    for (qint64 row = 0; row < m_rowCount; ++row)
        heights[row] = m_table.rowHeight(row);
    for (const Cell& cell : std::as_const(m_cells)) {
        // Single-row cells alone raise a row; a cell spanning several rows gets the height those
        // rows come to.
        if (cell.area.rowSpan != 1)
            continue;
        // The padding comes off both sides. The floor of 1 keeps the width positive in a narrow
        // column: 20 wide with padding 12 would otherwise give -4.
        cell.text->setWidth(std::max(spanWidth(widths, cell.area) - 2 * m_padding, 1.0));
        heights[cell.area.row] = std::max(heights[cell.area.row], cell.text->height() + 2 * m_padding);
    }
    // Edges start below the outside border: heights 30 and 40 with a border of 2 give 2, 32, 72,
    // and height() adds the lower border to make 74.
    QList<double> edges{m_outside};
    for (const double height : std::as_const(heights))
        edges.append(edges.last() + height);
    return edges;
}

double TableDrawing::height(double width)
{
    return rowEdges(m_table.fittedWidths(width)).last() + m_outside;
}

void TableDrawing::paint(QPainter& painter, const QRectF& rect)
{
    const QList<double> widths = m_table.fittedWidths(rect.width());
    const QList<double> rows = rowEdges(widths);
    QList<double> columns{m_outside};
    for (const double width : widths)
        columns.append(columns.last() + width);
    painter.save();
    painter.translate(rect.topLeft());
    // Filled as one rectangle over the whole table, so it has to come before the cells, which
    // paint over all but the rim.
    if (m_outside > 0)
        painter.fillRect(QRectF(0, 0, columns.last() + m_outside, rows.last() + m_outside), m_outsideColor);
    for (const Cell& cell : std::as_const(m_cells)) {
        // Edge lists hold one entry more than the rows or columns, so size - 1 is the far edge; a
        // merge that reaches past the grid ends there.
        const qint64 lastRow = std::min(cell.area.row + cell.area.rowSpan, qint64(rows.size() - 1));
        const qint64 lastColumn =
            std::min(cell.area.column + cell.area.columnSpan, qint64(columns.size() - 1));
        const QRectF box(QPointF(columns[cell.area.column], rows[cell.area.row]),
                         QPointF(columns[lastColumn], rows[lastRow]));
        painter.fillRect(box, cell.fill);
        if (cell.borderWidth > 0) {
            QPen pen(cell.border, cell.borderWidth);
            pen.setJoinStyle(Qt::MiterJoin);
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
            const double inset = cell.borderWidth / 2;
            painter.drawRect(box.adjusted(inset, inset, -inset, -inset));
        }
        // Needed here too: rowEdges() sets no width on cells that span several rows.
        cell.text->setWidth(std::max(box.width() - 2 * m_padding, 1.0));
        cell.text->paint(painter, box.topLeft() + QPointF(m_padding, m_padding));
    }
    painter.restore();
}

} // namespace tovalen
