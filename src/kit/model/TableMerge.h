#pragma once

#include <QJsonObject>
#include <QtGlobal>

namespace tovalen {

class JsonReader;
class JsonWriter;

// A rectangle of table cells whose top-left cell is (row, column). Also describes
// the single visible cells of a table, with both spans 1.
struct TableMerge
{
    qint64 row = 0;
    qint64 column = 0;
    qint64 rowSpan = 1;
    qint64 columnSpan = 1;

    bool contains(qint64 cellRow, qint64 cellColumn) const;
    // The record's JSON object (keys are the field names; absent fields left out).
    static TableMerge fromJson(const JsonReader& reader);
    QJsonObject toJson() const;
    void writeJson(JsonWriter& writer) const;

    bool operator==(const TableMerge&) const = default;
};

} // namespace tovalen
