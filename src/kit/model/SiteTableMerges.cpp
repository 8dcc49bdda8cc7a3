/*
 * Decides which stored merges count and answers questions about merged cells. validMerges() is the
 * one filter: the lookups, the layout list and the edits all build on its result, so they agree on
 * what is merged. The filter runs afresh on each call, so code that walks the whole table is
 * better served by one visibleCells() than by isCovered() per cell. Edits store the filtered list
 * back.
 */
#include "model/SiteTable.h"

#include <algorithm>
#include <vector>

namespace tovalen {

namespace {

// Valid merges lie inside the table, so these sums cannot overflow.
bool overlap(const TableMerge& a, const TableMerge& b)
{
    // Spans are half-open, so neighbours do not overlap: rows 1 and 2 (row 1, span 2) end before
    // row 3, as 3 < 1 + 2 is false.
    return a.row < b.row + b.rowSpan && b.row < a.row + a.rowSpan && a.column < b.column + b.columnSpan &&
           b.column < a.column + a.columnSpan;
}

} // namespace

QList<TableMerge> SiteTable::validMerges() const
{
    if (!merges || merges->isEmpty())
        return {};
    const qint64 rowTotal = rowCount();
    const qint64 columnTotal = columnCount();
    QList<TableMerge> accepted;
    for (const TableMerge& merge : *merges) {
        // The position is checked first and the span is compared with the space left, as row +
        // rowSpan could overflow for stored numbers. With 5 rows, a merge at row 3 may span 2 but
        // not 3.
        const bool inside = merge.row >= 0 && merge.column >= 0 && merge.row < rowTotal &&
                            merge.column < columnTotal && merge.rowSpan >= 1 && merge.columnSpan >= 1 &&
                            merge.rowSpan <= rowTotal - merge.row &&
                            merge.columnSpan <= columnTotal - merge.column;
        if (!inside || (merge.rowSpan < 2 && merge.columnSpan < 2))
            continue;
        // A merge along the header row alone is allowed.
        if (headerRow && merge.row == 0 && merge.rowSpan >= 2)
            continue;
        // Merges only extend rightwards, so testing the first column is enough. This also refuses
        // merges that stay within column 0.
        if (hasRowHeaders() && merge.column == 0)
            continue;
        // Only accepted merges block later ones. If B overlaps A, and C overlaps only B, then A
        // and C are kept.
        if (std::any_of(accepted.cbegin(), accepted.cend(),
                        [&merge](const TableMerge& earlier) { return overlap(merge, earlier); }))
            continue;
        accepted.append(merge);
    }
    return accepted;
}

std::optional<TableMerge> SiteTable::mergeAt(qint64 row, qint64 column) const
{
    // Accepted merges share no cell, so the first match is the only one.
    for (const TableMerge& merge : validMerges())
        if (merge.contains(row, column))
            return merge;
    return std::nullopt;
}

bool SiteTable::isCovered(qint64 row, qint64 column) const
{
    const std::optional<TableMerge> merge = mergeAt(row, column);
    return merge && (merge->row != row || merge->column != column);
}

QList<TableMerge> SiteTable::visibleCells() const
{
    const qint64 rowTotal = rowCount();
    const qint64 columnTotal = columnCount();
    const QList<TableMerge> valid = validMerges();
    // Index of the merge that holds each cell; -1 for a plain cell.
    std::vector<qsizetype> holder(size_t(rowTotal * columnTotal), -1);
    // Valid merges lie inside the grid, so each index is in range; with 3 columns, cell 1:2 is
    // entry 5.
    for (qsizetype m = 0; m < valid.size(); ++m)
        for (qint64 r = valid[m].row; r < valid[m].row + valid[m].rowSpan; ++r)
            for (qint64 c = valid[m].column; c < valid[m].column + valid[m].columnSpan; ++c)
                holder[size_t(r * columnTotal + c)] = m;

    QList<TableMerge> result;
    for (qint64 r = 0; r < rowTotal; ++r) {
        for (qint64 c = 0; c < columnTotal; ++c) {
            const qsizetype m = holder[size_t(r * columnTotal + c)];
            // A covered cell matches neither branch and adds nothing, since its merge is listed at
            // the top-left cell.
            if (m < 0)
                result.append(TableMerge{r, c, 1, 1});
            else if (valid[m].row == r && valid[m].column == c)
                result.append(valid[m]);
        }
    }
    return result;
}

bool SiteTable::canMerge(qint64 row, qint64 column, qint64 throughRow, qint64 throughColumn) const
{
    if (throughRow < row || throughColumn < column || row < 0 || column < 0)
        return false;
    if (throughRow >= rowCount() || throughColumn >= columnCount())
        return false;
    if (row == throughRow && column == throughColumn)
        return false;
    // This and the next test mirror validMerges(). If they drifted apart, merge() could report
    // success for a merge that the filter then ignores.
    if (row == 0 && headerRow && throughRow > 0)
        return false;
    if (hasRowHeaders() && column == 0)
        return false;
    // Both corners are inclusive, hence the + 1: rows 1 through 2 give a span of 2. The checks
    // above keep the subtraction in range.
    const TableMerge wanted{row, column, throughRow - row + 1, throughColumn - column + 1};
    const QList<TableMerge> valid = validMerges();
    return std::none_of(valid.cbegin(), valid.cend(),
                        [&wanted](const TableMerge& existing) { return overlap(wanted, existing); });
}

bool SiteTable::merge(qint64 row, qint64 column, qint64 throughRow, qint64 throughColumn)
{
    if (!canMerge(row, column, throughRow, throughColumn))
        return false;
    QList<TableMerge> kept = validMerges();
    kept.append(TableMerge{row, column, throughRow - row + 1, throughColumn - column + 1});
    merges = kept;
    return true;
}

void SiteTable::unmerge(qint64 row, qint64 column)
{
    // The list is rewritten even when no merge contains the cell, so merges is present afterwards,
    // if perhaps empty.
    QList<TableMerge> kept = validMerges();
    kept.removeIf([row, column](const TableMerge& merge) { return merge.contains(row, column); });
    merges = kept;
}

} // namespace tovalen
