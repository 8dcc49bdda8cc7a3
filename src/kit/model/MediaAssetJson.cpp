#include "model/MediaAsset.h"

#include "common/FileError.h"
#include "model/json/JsonReader.h"
#include "model/json/JsonWriter.h"

namespace tovalen {

MediaAsset MediaAsset::fromJson(const JsonReader& reader)
{
    const QString id = reader.required<QString>(u"id");
    const QString fileExtension = reader.required<QString>(u"fileExtension");
    const SourceFiles* files = reader.sourceFiles();
    if (!files)
        throw FileError::corruptFile();
    const auto file = files->constFind(id + u'.' + fileExtension);
    if (file == files->constEnd())
        throw FileError::corruptFile();
    // The identifier is recomputed from the bytes: a record must not be able to make
    // one image stand for another. It also covers the extension, so any spelling that
    // gives the recorded identifier ("PNG" for "png") is as good as the stored form.
    const MediaAsset asset = file->asset(fileExtension);
    if (asset.id() != id)
        throw FileError::corruptFile();
    return asset;
}

QJsonObject MediaAsset::toJson() const
{
    return JsonWriter::objectOf(*this);
}

void MediaAsset::writeJson(JsonWriter& writer) const
{
    writer.write(u"id", id());
    writer.write(u"fileExtension", fileExtension());
}

} // namespace tovalen
