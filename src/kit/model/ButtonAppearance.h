#pragma once

#include <QJsonObject>
#include <QString>

namespace tovalen {

class JsonReader;
class JsonWriter;

// The look of a button component; its label colour is the component's own colour.
struct ButtonAppearance
{
    QString background = QStringLiteral("#2563EB");
    double horizontalPadding = 24;
    double verticalPadding = 12;
    double cornerRadius = 8;

    // The record's JSON object (keys are the field names; absent fields left out).
    static ButtonAppearance fromJson(const JsonReader& reader);
    QJsonObject toJson() const;
    void writeJson(JsonWriter& writer) const;

    double safeHorizontalPadding() const;
    double safeVerticalPadding() const;
    double safeCornerRadius() const;

    bool operator==(const ButtonAppearance&) const = default;
};

} // namespace tovalen
