/*
 * Converts the publishing connection and the image export options to JSON and back, member by
 * member under fixed keys. The key strings stand once in fromJson() and once in writeJson(), so a
 * field added or renamed has to change in both.
 */
#include "model/ImageExportOptions.h"
#include "model/PublishingConnection.h"

#include "model/json/JsonReader.h"
#include "model/json/JsonWriter.h"

namespace tovalen {

PublishingConnection PublishingConnection::fromJson(const JsonReader& reader)
{
    // Starts as "sftp" with port 22, but both are replaced below: a record without a protocol name
    // ends with it absent, not filled in.
    PublishingConnection connection;
    connection.publicWebsiteURL = reader.optional<QString>(u"publicWebsiteURL");
    connection.protocolName = reader.optional<QString>(u"protocolName");
    connection.host = reader.required<QString>(u"host");
    connection.port = reader.required<qint64>(u"port");
    connection.username = reader.required<QString>(u"username");
    connection.remoteFolder = reader.required<QString>(u"remoteFolder");
    return connection;
}

QJsonObject PublishingConnection::toJson() const
{
    return JsonWriter::objectOf(*this);
}

void PublishingConnection::writeJson(JsonWriter& writer) const
{
    writer.writeOptional(u"publicWebsiteURL", publicWebsiteURL);
    writer.writeOptional(u"protocolName", protocolName);
    writer.write(u"host", host);
    writer.write(u"port", port);
    writer.write(u"username", username);
    writer.write(u"remoteFolder", remoteFolder);
}

ImageExportOptions ImageExportOptions::fromJson(const JsonReader& reader)
{
    const bool enabled = reader.required<bool>(u"enabled");
    const qint64 maximumDimension = reader.required<qint64>(u"maximumDimension");
    const double jpegQuality = reader.required<double>(u"jpegQuality");
    // The values are read into locals first because the evaluation order of constructor arguments
    // is unspecified; this way the members are read in the order written.
    return ImageExportOptions(enabled, maximumDimension, jpegQuality);
}

QJsonObject ImageExportOptions::toJson() const
{
    return JsonWriter::objectOf(*this);
}

void ImageExportOptions::writeJson(JsonWriter& writer) const
{
    writer.write(u"enabled", enabled);
    writer.write(u"maximumDimension", maximumDimension);
    writer.write(u"jpegQuality", jpegQuality);
}

} // namespace tovalen
