#pragma once

#include "model/TableCellStyle.h"
#include "model/TableMerge.h"
#include "model/TextRun.h"

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

namespace tovalen {

class JsonReader;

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

    // The record's JSON object (keys are the field names; absent fields left out).
    static SiteTable fromJson(const JsonReader& reader);
    QJsonObject toJson() const;

    bool operator==(const SiteTable&) const = default;

private:
    static QList<QStringList> defaultCells()
    {
        return {{QStringLiteral("Column 1"), QStringLiteral("Column 2"), QStringLiteral("Column 3")},
                {QString(), QString(), QString()},
                {QString(), QString(), QString()}};
    }
};

} // namespace tovalen
