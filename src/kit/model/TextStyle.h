#pragma once

#include <QJsonObject>
#include <QString>
#include <QUuid>
#include <optional>

namespace tovalen {

class JsonReader;
class JsonWriter;

// The style of one run of text. An absent attribute inherits the component's own
// formatting; a present false is a deliberate "off".
struct TextStyle
{
    std::optional<bool> opensInNewTab;
    std::optional<QString> link;
    std::optional<QUuid> targetPageID;
    std::optional<bool> bold;
    std::optional<bool> italic;
    std::optional<bool> underline;
    std::optional<double> fontSize;
    std::optional<QString> color;

    // The record's JSON object (keys are the field names; absent fields left out).
    static TextStyle fromJson(const JsonReader& reader);
    QJsonObject toJson() const;
    void writeJson(JsonWriter& writer) const;

    // Unstyled means equal to the empty style, with every attribute absent.
    bool isEmpty() const { return *this == TextStyle(); }

    bool operator==(const TextStyle&) const = default;
};

} // namespace tovalen
