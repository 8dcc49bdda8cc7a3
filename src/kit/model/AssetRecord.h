#pragma once

#include <QJsonObject>
#include <QString>

namespace tovalen {

class JsonReader;
class JsonWriter;

// An asset's record as a package's JSON holds it, {"id", "fileExtension"}, without
// the image: what a website keeps of a picture whose file was missing when the
// package was read, so that a save writes the record back as it was.
struct AssetRecord
{
    QString id;
    QString fileExtension;

    // The name of the picture's file in the package's assets folder.
    QString filename() const { return id + u'.' + fileExtension; }

    static AssetRecord fromJson(const JsonReader& reader);
    QJsonObject toJson() const;
    void writeJson(JsonWriter& writer) const;

    bool operator==(const AssetRecord&) const = default;
};

} // namespace tovalen
