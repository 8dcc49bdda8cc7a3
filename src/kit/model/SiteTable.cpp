/*
 * Measures a table, reads its cells and edits its text and shape. Reads go through the limits of
 * rowCount() and columnCount(), so ragged or oversized stored rows look like a regular grid. An
 * edit copies rows(), changes the copy and assigns it to cells, which makes the padding and
 * cutting permanent. Removals also filter merges and finish with shiftOverrides(), so that data
 * keyed by position follows its cells.
 */
#include "model/SiteTable.h"

#include <algorithm>

namespace tovalen {

namespace {

constexpr qint64 maximumRows = 100;
constexpr qint64 maximumColumns = 12;

} // namespace

QString SiteTable::cellKey(qint64 row, qint64 column)
{
    return QString::number(row) + u':' + QString::number(column);
}

qint64 SiteTable::columnCount() const
{
    if (cells.isEmpty())
        return 3;
    qint64 longest = 0;
    // Rows past the hundredth count too: if only row 101 has five cells, the view is five columns
    // wide. Rows that are all empty lists still give one column.
    for (const QStringList& row : cells)
        longest = std::max(longest, qint64(row.size()));
    return std::clamp(longest, qint64(1), maximumColumns);
}

qint64 SiteTable::rowCount() const
{
    return cells.isEmpty() ? 1 : std::min(qint64(cells.size()), maximumRows);
}

bool SiteTable::containsCell(qint64 row, qint64 column) const
{
    return row >= 0 && row < rowCount() && column >= 0 && column < columnCount();
}

QList<QStringList> SiteTable::rows() const
{
    const qint64 columns = columnCount();
    if (cells.isEmpty())
        return {QStringList(columns, QString())};
    QList<QStringList> result = cells.first(rowCount());
    for (QStringList& row : result) {
        if (row.size() > columns)
            row.resize(columns);
        while (row.size() < columns)
            row.append(QString());
    }
    return result;
}

// With no stored rows rowCount() is still 1, so the check against cells.size() is what keeps row 0
// from indexing an empty list.
QString SiteTable::cellText(qint64 row, qint64 column) const
{
    // A stored cell lies within rows() exactly when its row is among the first rows and
    // its column within the widest row's clamp; looked up without measuring every row,
    // since readers call this per cell.
    if (row < 0 || column < 0 || row >= rowCount() || column >= maximumColumns || row >= cells.size() ||
        column >= cells[row].size())
        return QString();
    return cells[row][column];
}

bool SiteTable::isHeader(qint64 row, qint64 column) const
{
    return (headerRow && row == 0) || (hasRowHeaders() && column == 0);
}

QString SiteTable::visibleCaption() const
{
    return caption.value_or(QString()).trimmed();
}

void SiteTable::setCell(qint64 row, qint64 column, const QString& text)
{
    // The view is indexed unchecked below, so this test has to come first.
    if (!containsCell(row, column))
        return;
    QList<QStringList> view = rows();
    view[row][column] = text;
    cells = view;
    if (cellTextRuns)
        cellTextRuns->remove(cellKey(row, column));
}

void SiteTable::addRow()
{
    QList<QStringList> view = rows();
    if (view.size() >= maximumRows)
        return;
    view.append(QStringList(columnCount(), QString()));
    cells = view;
}

void SiteTable::addColumn()
{
    if (columnCount() >= maximumColumns)
        return;
    QList<QStringList> view = rows();
    for (QStringList& row : view)
        row.append(QString());
    cells = view;
}

void SiteTable::removeRow(qint64 index)
{
    QList<QStringList> view = rows();
    if (view.size() < 2 || index < 0 || index >= view.size())
        return;
    // validMerges() measures the table through cells, so it must run before the shorter view is
    // stored.
    QList<TableMerge> kept;
    for (TableMerge merge : validMerges()) {
        // Removing row 3 drops a merge over rows 2 and 3, while one starting at row 4 moves to row
        // 3.
        if (index >= merge.row && index - merge.row < merge.rowSpan)
            continue;
        if (merge.row > index)
            --merge.row;
        kept.append(merge);
    }
    merges = kept;
    view.removeAt(index);
    cells = view;
    shiftOverrides(index, true);
}

void SiteTable::removeColumn(qint64 index)
{
    const qint64 columns = columnCount();
    if (columns < 2 || index < 0 || index >= columns)
        return;
    QList<TableMerge> kept;
    for (TableMerge merge : validMerges()) {
        if (index >= merge.column && index - merge.column < merge.columnSpan)
            continue;
        if (merge.column > index)
            --merge.column;
        kept.append(merge);
    }
    merges = kept;
    QList<QStringList> view = rows();
    // rows() gives each row exactly `columns` cells, so the index exists in all of them.
    for (QStringList& row : view)
        row.removeAt(index);
    cells = view;
    shiftOverrides(index, false);
}

} // namespace tovalen
