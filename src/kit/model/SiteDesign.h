#pragma once

#include <QJsonObject>
#include <QString>
#include <optional>

namespace tovalen {

class JsonReader;
class JsonWriter;

// The site's typography, default section padding and background colour. The sizes
// have no readers of their own: Website resolves them together with a component or
// section.
struct SiteDesign
{
    std::optional<bool> newSectionsUseSiteBackground;
    std::optional<QString> backgroundColor;
    QString fontFamily = QStringLiteral("system");
    double bodySize = 18;
    double headingSize = 40;
    double sectionPadding = 40;

    // The record's JSON object (keys are the field names; absent fields left out).
    static SiteDesign fromJson(const JsonReader& reader);
    QJsonObject toJson() const;
    void writeJson(JsonWriter& writer) const;

    QString background() const { return backgroundColor.value_or(QStringLiteral("#FFFFFF")); }
    void setBackground(const QString& color) { backgroundColor = color; }

    bool inheritNewSectionBackground() const { return newSectionsUseSiteBackground.value_or(true); }
    void setInheritNewSectionBackground(bool inherit) { newSectionsUseSiteBackground = inherit; }

    bool operator==(const SiteDesign&) const = default;
};

} // namespace tovalen
