/*
 * Reads a section from its JSON object and writes it back under the same keys. Optional fields go
 * through optional() and writeOptional(), the others through required() and write(), and the two
 * sides have to agree on which is which. Values are taken as stored, since the effective getters
 * bring them into range on use.
 */
#include "model/Section.h"

#include "model/json/JsonReader.h"
#include "model/json/JsonWriter.h"

namespace tovalen {

Section Section::fromJson(const JsonReader& reader)
{
    // The identifier is read first because this constructor takes it, which avoids generating a
    // random one.
    Section section(reader.required<QUuid>(u"id"));
    section.verticalAlignment = reader.optional<QString>(u"verticalAlignment");
    section.firstColumnPercent = reader.optional<double>(u"firstColumnPercent");
    section.columnGap = reader.optional<double>(u"columnGap");
    section.rowGap = reader.optional<double>(u"rowGap");
    section.columns = reader.optional<qint64>(u"columns");
    section.backgroundWidth = reader.optional<QString>(u"backgroundWidth");
    section.backgroundSizing = reader.optional<QString>(u"backgroundSizing");
    section.backgroundAssetID = reader.optional<QString>(u"backgroundAssetID");
    section.backgroundX = reader.optional<double>(u"backgroundX");
    section.backgroundY = reader.optional<double>(u"backgroundY");
    section.overlayColor = reader.optional<QString>(u"overlayColor");
    section.overlayOpacity = reader.optional<double>(u"overlayOpacity");
    section.usesSiteBackground = reader.optional<bool>(u"usesSiteBackground");
    // Replaces the member's initial true, so a stored section without this key ends up unset,
    // unlike a newly made one, and is written without the key again.
    section.usesSitePadding = reader.optional<bool>(u"usesSitePadding");
    section.padding = reader.required<double>(u"padding");
    section.background = reader.required<QString>(u"background");
    // The order of the list is the layout: with two columns, the component at index 2 lands in
    // column 0 of row 1.
    section.components = reader.required<QList<Component>>(u"components");
    return section;
}

QJsonObject Section::toJson() const
{
    return JsonWriter::objectOf(*this);
}

// Members in key order, the order of the document: members written out of order
// are moved into place afterwards, copying all they hold once more.
void Section::writeJson(JsonWriter& writer) const
{
    writer.write(u"background", background);
    writer.writeOptional(u"backgroundAssetID", backgroundAssetID);
    writer.writeOptional(u"backgroundSizing", backgroundSizing);
    writer.writeOptional(u"backgroundWidth", backgroundWidth);
    writer.writeOptional(u"backgroundX", backgroundX);
    writer.writeOptional(u"backgroundY", backgroundY);
    // "columnGap" precedes "columns" because a capital G has a lower character code than a small
    // s. A new field belongs at its sorted place in this list, not at the end, while fromJson()
    // may read it anywhere.
    writer.writeOptional(u"columnGap", columnGap);
    writer.writeOptional(u"columns", columns);
    writer.write(u"components", components);
    writer.writeOptional(u"firstColumnPercent", firstColumnPercent);
    writer.write(u"id", id);
    writer.writeOptional(u"overlayColor", overlayColor);
    writer.writeOptional(u"overlayOpacity", overlayOpacity);
    writer.write(u"padding", padding);
    writer.writeOptional(u"rowGap", rowGap);
    writer.writeOptional(u"usesSiteBackground", usesSiteBackground);
    writer.writeOptional(u"usesSitePadding", usesSitePadding);
    writer.writeOptional(u"verticalAlignment", verticalAlignment);
}

} // namespace tovalen
