/*
 * Moves text styles and text runs between their structs and JSON. Reading asks a JsonReader for
 * each field by key, and a run reads its style as a nested record; writing names the same keys, so
 * a key changed on one side must change on the other.
 */
#include "model/TextRun.h"
#include "model/TextStyle.h"

#include "model/json/JsonReader.h"
#include "model/json/JsonWriter.h"

namespace tovalen {

// Every attribute is read as optional, so a key left out stays absent and keeps its meaning of
// "inherit", distinct from a stored false.
TextStyle TextStyle::fromJson(const JsonReader& reader)
{
    TextStyle style;
    style.opensInNewTab = reader.optional<bool>(u"opensInNewTab");
    style.link = reader.optional<QString>(u"link");
    style.targetPageID = reader.optional<QUuid>(u"targetPageID");
    style.bold = reader.optional<bool>(u"bold");
    style.italic = reader.optional<bool>(u"italic");
    style.underline = reader.optional<bool>(u"underline");
    style.fontSize = reader.optional<double>(u"fontSize");
    style.color = reader.optional<QString>(u"color");
    return style;
}

QJsonObject TextStyle::toJson() const
{
    return JsonWriter::objectOf(*this);
}

// In key order, as Page::writeJson explains.
void TextStyle::writeJson(JsonWriter& writer) const
{
    writer.writeOptional(u"bold", bold);
    writer.writeOptional(u"color", color);
    writer.writeOptional(u"fontSize", fontSize);
    writer.writeOptional(u"italic", italic);
    writer.writeOptional(u"link", link);
    writer.writeOptional(u"opensInNewTab", opensInNewTab);
    writer.writeOptional(u"targetPageID", targetPageID);
    writer.writeOptional(u"underline", underline);
}

// Unlike the attributes of a style, all three keys are required: an unstyled run still needs its
// style object. The range is taken as stored, even if negative.
TextRun TextRun::fromJson(const JsonReader& reader)
{
    TextRun run;
    run.location = reader.required<qint64>(u"location");
    run.length = reader.required<qint64>(u"length");
    run.style = reader.required<TextStyle>(u"style");
    return run;
}

QJsonObject TextRun::toJson() const
{
    return JsonWriter::objectOf(*this);
}

// In key order, as Page::writeJson explains.
void TextRun::writeJson(JsonWriter& writer) const
{
    writer.write(u"length", length);
    writer.write(u"location", location);
    writer.write(u"style", style);
}

} // namespace tovalen
