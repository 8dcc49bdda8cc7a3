#pragma once

#include <QJsonObject>
#include <QString>
#include <optional>

namespace tovalen {

class JsonReader;
class JsonWriter;

// The overrides of one table cell; an absent field takes the table's own value.
struct TableCellStyle
{
    std::optional<QString> background;
    std::optional<QString> borderColor;
    std::optional<double> borderWidth;
    std::optional<QString> alignment;

    // The record's JSON object (keys are the field names; absent fields left out).
    static TableCellStyle fromJson(const JsonReader& reader);
    QJsonObject toJson() const;
    void writeJson(JsonWriter& writer) const;

    bool operator==(const TableCellStyle&) const = default;
};

} // namespace tovalen
