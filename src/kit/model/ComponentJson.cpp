/*
 * Converts a component to a JSON object and back. Reading in fromJson settles the kind and the
 * identifier first, because the constructor takes them, and then fills in the other members from
 * the reader. Writing in writeJson goes through the same keys in another order. The two sides have
 * to agree on whether a key may be absent: a member read with required is written with write, one
 * read with optional is written with writeOptional.
 */
#include "model/Component.h"

#include "model/json/JsonReader.h"
#include "model/json/JsonWriter.h"

namespace tovalen {

namespace {

// Looks the stored text up with componentKindFromText, so "heading" gives a kind while "Heading"
// ends in a JsonDecodingError. There is no fallback: a component of unknown kind is refused, not
// turned into another.
ComponentKind readKind(const JsonReader& reader)
{
    const QString text = reader.required<QString>(u"kind");
    const std::optional<ComponentKind> kind = componentKindFromText(text);
    // The text itself was read without trouble, so the failed lookup has to name its key here.
    if (!kind)
        throw JsonDecodingError(JsonDecodingError::DataCorrupted, QStringLiteral("a component kind"))
            .underKey(u"kind");
    return *kind;
}

} // namespace

Component Component::fromJson(const JsonReader& reader)
{
    const ComponentKind kind = readKind(reader);
    Component component(kind, reader.required<QUuid>(u"id"));
    // The members are assigned whatever the kind is: a spacingHeight stored with a heading is kept
    // and written out again by writeJson. This function checks no number against a range either.
    component.content = reader.required<QString>(u"content");
    component.spacingHeight = reader.optional<double>(u"spacingHeight");
    component.lineThickness = reader.optional<double>(u"lineThickness");
    component.tableData = reader.optional<SiteTable>(u"tableData");
    component.buttonStyle = reader.optional<ButtonAppearance>(u"buttonStyle");
    component.usesSiteFontSize = reader.optional<bool>(u"usesSiteFontSize");
    component.fontFamily = reader.optional<QString>(u"fontFamily");
    component.fontSize = reader.required<double>(u"fontSize");
    component.responsiveText = reader.optional<bool>(u"responsiveText");
    component.minimumTextSize = reader.optional<double>(u"minimumTextSize");
    component.textRuns = reader.optional<TextRuns>(u"textRuns");
    component.decorativeImage = reader.optional<bool>(u"decorativeImage");
    component.caption = reader.optional<QString>(u"caption");
    component.captionSize = reader.optional<double>(u"captionSize");
    component.cropX = reader.optional<double>(u"cropX");
    component.cropY = reader.optional<double>(u"cropY");
    component.imageFrame = reader.optional<QString>(u"imageFrame");
    component.imageWidthPercent = reader.optional<double>(u"imageWidthPercent");
    component.headingLevel = reader.optional<qint64>(u"headingLevel");
    component.color = reader.required<QString>(u"color");
    component.alignment = reader.required<QString>(u"alignment");
    component.targetPageID = reader.optional<QUuid>(u"targetPageID");
    component.opensInNewTab = reader.optional<bool>(u"opensInNewTab");
    component.link = reader.optional<QString>(u"link");
    component.assetID = reader.optional<QString>(u"assetID");
    component.imageData = reader.optional<QByteArray>(u"imageData");
    component.imageExtension = reader.optional<QString>(u"imageExtension");
    return component;
}

QJsonObject Component::toJson() const
{
    return JsonWriter::objectOf(*this);
}

// Members in key order, the order of the document: members written out of order
// are moved into place afterwards, copying all they hold once more.
void Component::writeJson(JsonWriter& writer) const
{
    // A new member belongs at its place in key order here and in fromJson as well; a key written
    // but not read back would be lost once the document is loaded and saved again.
    writer.write(u"alignment", alignment);
    writer.writeOptional(u"assetID", assetID);
    writer.writeOptional(u"buttonStyle", buttonStyle);
    writer.writeOptional(u"caption", caption);
    writer.writeOptional(u"captionSize", captionSize);
    writer.write(u"color", color);
    writer.write(u"content", content);
    writer.writeOptional(u"cropX", cropX);
    writer.writeOptional(u"cropY", cropY);
    writer.writeOptional(u"decorativeImage", decorativeImage);
    writer.writeOptional(u"fontFamily", fontFamily);
    writer.write(u"fontSize", fontSize);
    writer.writeOptional(u"headingLevel", headingLevel);
    writer.write(u"id", id);
    writer.writeOptional(u"imageData", imageData);
    writer.writeOptional(u"imageExtension", imageExtension);
    writer.writeOptional(u"imageFrame", imageFrame);
    writer.writeOptional(u"imageWidthPercent", imageWidthPercent);
    // Stored as text, which readKind turns back, so reordering the enumerators leaves saved
    // documents valid.
    writer.write(u"kind", componentKindText(kind));
    writer.writeOptional(u"lineThickness", lineThickness);
    writer.writeOptional(u"link", link);
    writer.writeOptional(u"minimumTextSize", minimumTextSize);
    writer.writeOptional(u"opensInNewTab", opensInNewTab);
    writer.writeOptional(u"responsiveText", responsiveText);
    writer.writeOptional(u"spacingHeight", spacingHeight);
    writer.writeOptional(u"tableData", tableData);
    writer.writeOptional(u"targetPageID", targetPageID);
    writer.writeOptional(u"textRuns", textRuns);
    writer.writeOptional(u"usesSiteFontSize", usesSiteFontSize);
}

} // namespace tovalen
