/*
 * Reads and writes a picture's record under the same two keys, so a saved record can be read back.
 */
#include "model/AssetRecord.h"

#include "model/json/JsonReader.h"
#include "model/json/JsonWriter.h"

namespace tovalen {

AssetRecord AssetRecord::fromJson(const JsonReader& reader)
{
    // Follows the order of the fields; both are strings, so a swap would still compile.
    return {reader.required<QString>(u"id"), reader.required<QString>(u"fileExtension")};
}

QJsonObject AssetRecord::toJson() const
{
    return JsonWriter::objectOf(*this);
}

void AssetRecord::writeJson(JsonWriter& writer) const
{
    writer.write(u"id", id);
    writer.write(u"fileExtension", fileExtension);
}

} // namespace tovalen
