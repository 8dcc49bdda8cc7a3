#pragma once

#include "model/TableCellStyle.h"
#include "model/TableMerge.h"
#include "model/TextRun.h"

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace tovalen {

struct Component;
class JsonReader;
class JsonWriter;

// The data of a table component. Per-cell maps are keyed by "row:column" in decimal
// (row 2, column 1 is "2:1"); the size maps by a single decimal index. Stored data is
// never repaired on input: readers see it through a normalised view.
struct SiteTable
{
    std::optional<QString> caption;
    std::optional<bool> rowHeaders;
    std::optional<QMap<QString, TextRuns>> cellTextRuns;
    std::optional<QList<TableMerge>> merges;
    std::optional<double> outsideBorderWidth;
    std::optional<QString> outsideBorderColor;
    std::optional<bool> showCellBorders;
    std::optional<QMap<QString, TableCellStyle>> cellStyles;
    std::optional<QMap<QString, double>> columnSizes;
    std::optional<QMap<QString, double>> rowSizes;
    QList<QStringList> cells = defaultCells();
    bool headerRow = true;
    double padding = 12;
    double borderWidth = 1;
    QString background = QStringLiteral("#FFFFFF");
    QString headerBackground = QStringLiteral("#E5E7EB");
    QString borderColor = QStringLiteral("#9CA3AF");

    // "row:column" in decimal.
    static QString cellKey(qint64 row, qint64 column);

    // The normalised view: the first 100 stored rows (one empty row when none is
    // stored), each padded or cut to columnCount() cells.
    QList<QStringList> rows() const;
    // The longest stored row's length within 1...12; 3 when no row is stored.
    qint64 columnCount() const;
    // The text of a cell of rows(); the empty text outside it.
    QString cellText(qint64 row, qint64 column) const;
    bool hasRowHeaders() const { return rowHeaders.value_or(false); }
    bool isHeader(qint64 row, qint64 column) const;
    QString visibleCaption() const;

    // Each edit below does nothing when its cell lies outside rows(); an edit that
    // changes the cells stores the whole normalised view.
    // Setting a cell's text drops the runs of its old text.
    void setCell(qint64 row, qint64 column, const QString& text);
    // Stores the cell view's text and, when present, its runs (see Component::tableCell).
    void setRichCell(qint64 row, qint64 column, const Component& content);

    // The stored merges that lie inside the table, cover more than one cell, keep the
    // header row and the row-header column apart from the body and share no cell
    // with an earlier accepted merge; in stored order.
    QList<TableMerge> validMerges() const;
    std::optional<TableMerge> mergeAt(qint64 row, qint64 column) const;
    // A cell inside a merge other than its top-left cell.
    bool isCovered(qint64 row, qint64 column) const;
    // In row-major order, every merge at its top-left cell and every other cell that
    // no merge covers, as 1 × 1 rectangles: what gets laid out.
    QList<TableMerge> visibleCells() const;
    // Both corners inclusive.
    bool canMerge(qint64 row, qint64 column, qint64 throughRow, qint64 throughColumn) const;
    // False, changing nothing, when canMerge refuses; also drops invalid stored merges.
    bool merge(qint64 row, qint64 column, qint64 throughRow, qint64 throughColumn);
    // Removes every valid merge that contains the cell and drops the invalid ones.
    void unmerge(qint64 row, qint64 column);

    // At most 100 rows and 12 columns; at least one of each remains.
    void addRow();
    void addColumn();
    // Merges through the removed row or column go; later ones, and the per-cell
    // styles, runs and sizes of later rows or columns, move up or left by one.
    void removeRow(qint64 index);
    void removeColumn(qint64 index);

    // Sizes in CSS pixels, read through clamps; stored values stay as set.
    double columnWidth(qint64 column) const;
    // One width per column, keeping the proportions of columnWidth(), filling the
    // available width less the outside border, never narrower than 60.
    QList<double> fittedWidths(double available) const;
    double minimumWidth() const;
    // 0 means the row takes the height of its content.
    double rowHeight(qint64 row) const;
    double safeOutsideBorder() const;
    double safeBorderWidth() const;
    double safePadding() const;
    double cellBorder(qint64 row, qint64 column) const;
    TableCellStyle cellStyle(qint64 row, qint64 column) const;
    // The cell's own alignment, else the fallback; "left" for any unknown text.
    QString cellAlignment(qint64 row, qint64 column, const QString& fallback) const;

    void setColumnWidth(qint64 column, double width);
    void setRowHeight(qint64 row, double height);
    // Stores the changed style even when it has become empty.
    void changeCellStyle(qint64 row, qint64 column, const std::function<void(TableCellStyle&)>& change);
    // The record's JSON object (keys are the field names; absent fields left out).
    static SiteTable fromJson(const JsonReader& reader);
    QJsonObject toJson() const;
    void writeJson(JsonWriter& writer) const;

    bool operator==(const SiteTable&) const = default;

private:
    qint64 rowCount() const;
    bool containsCell(qint64 row, qint64 column) const;
    // Re-keys the per-cell data and the sizes of the removed axis after a removal.
    void shiftOverrides(qint64 index, bool row);

    static QList<QStringList> defaultCells()
    {
        return {{QStringLiteral("Column 1"), QStringLiteral("Column 2"), QStringLiteral("Column 3")},
                {QString(), QString(), QString()},
                {QString(), QString(), QString()}};
    }
};

} // namespace tovalen
