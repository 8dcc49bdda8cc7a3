#pragma once

#include "canvas/CanvasText.h"
#include "canvas/ComponentDrawing.h"
#include "model/SiteTable.h"

#include <QList>
#include <memory>

namespace tovalen {

// A table drawn still: the grid at its fitted column widths with merges, cell
// fills and borders, and each cell's styled text. Editing cells comes with the
// canvas table.
class TableDrawing : public ComponentDrawing
{
public:
    TableDrawing(const Component& component, const CanvasDrawingContext& context);

    double height(double width) override;
    void paint(QPainter& painter, const QRectF& rect) override;

private:
    struct Cell
    {
        TableMerge area;
        std::shared_ptr<CanvasText> text;
        QColor fill;
        QColor border;
        double borderWidth = 1;
    };
    // Row tops (one more than the rows: the last is the bottom) for a width.
    QList<double> rowEdges(const QList<double>& widths);
    double spanWidth(const QList<double>& widths, const TableMerge& area) const;

    SiteTable m_table;
    QList<Cell> m_cells;
    qint64 m_rowCount = 1;
    double m_padding = 12;
    double m_outside = 0;
    QColor m_outsideColor;
};

} // namespace tovalen
