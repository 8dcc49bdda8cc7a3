#pragma once

#include <QJsonObject>
#include <QString>

namespace tovalen {

class JsonReader;
class JsonWriter;

// The look of the shared header, the footer or the navigation.
struct SharedTextStyle
{
    QString color = QStringLiteral("#243042");
    QString background = QStringLiteral("#FFFFFF");
    QString alignment = QStringLiteral("left");

    // The record's JSON object (keys are the field names; absent fields left out).
    static SharedTextStyle fromJson(const JsonReader& reader);
    QJsonObject toJson() const;
    void writeJson(JsonWriter& writer) const;

    // "left", "center" or "right"; any other text reads as "left".
    QString effectiveAlignment() const;

    bool operator==(const SharedTextStyle&) const = default;
};

} // namespace tovalen
