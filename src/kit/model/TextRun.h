#pragma once

#include "model/TextStyle.h"

#include <QJsonObject>
#include <QList>
#include <QtGlobal>

namespace tovalen {

class JsonReader;
class JsonWriter;

// A style applied to a range of a text. Positions count UTF-16 code units, as
// QString does; a stored run is not checked against its text.
struct TextRun
{
    qint64 location = 0;
    qint64 length = 0;
    TextStyle style;

    // The record's JSON object (keys are the field names; absent fields left out).
    static TextRun fromJson(const JsonReader& reader);
    QJsonObject toJson() const;
    void writeJson(JsonWriter& writer) const;

    bool operator==(const TextRun&) const = default;
};

using TextRuns = QList<TextRun>;

} // namespace tovalen
