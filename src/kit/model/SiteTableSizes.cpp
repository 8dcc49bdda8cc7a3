/*
 * Looks up sizes, borders and styles, bounds them for use and shares out the width among columns.
 * Column widths flow from sizeAt() through columnWidth() into fittedWidths(), whose smallest
 * result gives minimumWidth(). The setters store their values as given, so callers that need
 * usable numbers should go through the reading methods.
 */
#include "model/SiteTable.h"

#include "model/Alignment.h"
#include "model/Clamping.h"

#include <algorithm>

namespace tovalen {

namespace {

constexpr double narrowestColumn = 60;

std::optional<double> sizeAt(const std::optional<QMap<QString, double>>& sizes, qint64 index)
{
    if (!sizes)
        return std::nullopt;
    // Only the plain decimal form is found: a size stored under "02" is not seen for index 2.
    const auto found = sizes->constFind(QString::number(index));
    if (found == sizes->cend())
        return std::nullopt;
    return *found;
}

} // namespace

double SiteTable::columnWidth(qint64 column) const
{
    return finiteClamped(sizeAt(columnSizes, column), 140, narrowestColumn, 800);
}

double SiteTable::rowHeight(qint64 row) const
{
    return finiteClamped(sizeAt(rowSizes, row), 0, 0, 600);
}

double SiteTable::safeOutsideBorder() const
{
    return finiteClamped(outsideBorderWidth, 0, 0, 12);
}

double SiteTable::safeBorderWidth() const
{
    return finiteClamped(borderWidth, 1, 0, 8);
}

double SiteTable::safePadding() const
{
    return finiteClamped(padding, 12, 0, 40);
}

QList<double> SiteTable::fittedWidths(double available) const
{
    const qint64 columns = columnCount();
    QList<double> preferred;
    double sum = 0;
    // Preferred widths 120 and 240 sum to 360, so floor becomes 60 * 360 / 120 = 180. With less
    // room than that the columns get 60 and 120. There is at least one column and none is below
    // 60, so the divisions never meet zero.
    double floor = 0;
    for (qint64 c = 0; c < columns; ++c)
        preferred.append(columnWidth(c));
    for (double width : preferred)
        sum += width;
    // The total at which the narrowest preferred column comes out at exactly 60.
    for (double width : preferred)
        floor = std::max(floor, narrowestColumn * sum / width);
    const double inner = available - 2 * safeOutsideBorder();
    // A NaN width fails this comparison and so falls to floor.
    const double total = floor <= inner ? inner : floor;
    for (double& width : preferred)
        width = width * total / sum;
    return preferred;
}

double SiteTable::minimumWidth() const
{
    double sum = 0;
    // No available width forces the floor total; for 120 and 240 with an outside border of 2 the
    // result is 180 + 4 = 184.
    for (double width : fittedWidths(0))
        sum += width;
    return sum + 2 * safeOutsideBorder();
}

double SiteTable::cellBorder(qint64 row, qint64 column) const
{
    // An unset optional does not equal false, so borders show unless they were turned off
    // explicitly.
    if (showCellBorders == false)
        return 0;
    double width = cellStyle(row, column).borderWidth.value_or(safeBorderWidth());
    // A cell's own width that is not finite gives way to the table's width, and to 1 if that is
    // not finite either.
    if (!std::isfinite(width)) {
        if (!std::isfinite(borderWidth))
            return 1;
        width = borderWidth;
    }
    return clamped(width, 0.0, 8.0);
}

TableCellStyle SiteTable::cellStyle(qint64 row, qint64 column) const
{
    if (!cellStyles)
        return TableCellStyle();
    return cellStyles->value(cellKey(row, column));
}

QString SiteTable::cellAlignment(qint64 row, qint64 column, const QString& fallback) const
{
    return validAlignmentOrLeft(cellStyle(row, column).alignment.value_or(fallback));
}

void SiteTable::setColumnWidth(qint64 column, double width)
{
    if (!columnSizes)
        columnSizes.emplace();
    columnSizes->insert(QString::number(column), width);
}

void SiteTable::setRowHeight(qint64 row, double height)
{
    if (!rowSizes)
        rowSizes.emplace();
    rowSizes->insert(QString::number(row), height);
}

void SiteTable::changeCellStyle(qint64 row, qint64 column, const std::function<void(TableCellStyle&)>& change)
{
    TableCellStyle style = cellStyle(row, column);
    // The callback works on a copy, so if it throws, the stored styles are unchanged.
    change(style);
    if (!cellStyles)
        cellStyles.emplace();
    cellStyles->insert(cellKey(row, column), style);
}

} // namespace tovalen
