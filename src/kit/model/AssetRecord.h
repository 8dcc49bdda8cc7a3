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
    // The name its picture is saved under: the identifier, a full stop and the
    // extension the identifier ends in. A record that spells its extension otherwise
    // ("jpeg", "PNG") names another file than this.
    QString savedFilename() const { return id + u'.' + id.section(u'-', -1); }

    static AssetRecord fromJson(const JsonReader& reader);
    QJsonObject toJson() const;
    void writeJson(JsonWriter& writer) const;

    bool operator==(const AssetRecord&) const = default;
};

} // namespace tovalen
