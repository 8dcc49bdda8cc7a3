#include "model/Page.h"

#include "model/json/JsonReader.h"
#include "model/json/JsonWriter.h"

namespace tovalen {

Page Page::fromJson(const JsonReader& reader)
{
    Page page;
    page.showInNavigation = reader.optional<bool>(u"showInNavigation");
    page.browserTitle = reader.optional<QString>(u"browserTitle");
    page.pageDescription = reader.optional<QString>(u"pageDescription");
    page.exportName = reader.optional<QString>(u"exportName");
    page.id = reader.required<QUuid>(u"id");
    page.title = reader.required<QString>(u"title");
    page.sections = reader.required<QList<Section>>(u"sections");
    return page;
}

QJsonObject Page::toJson() const
{
    return JsonWriter::objectOf(*this);
}

// Members in key order, the order of the document: members written out of order
// are moved into place afterwards, copying all they hold once more.
void Page::writeJson(JsonWriter& writer) const
{
    writer.writeOptional(u"browserTitle", browserTitle);
    writer.writeOptional(u"exportName", exportName);
    writer.write(u"id", id);
    writer.writeOptional(u"pageDescription", pageDescription);
    writer.write(u"sections", sections);
    writer.writeOptional(u"showInNavigation", showInNavigation);
    writer.write(u"title", title);
}

} // namespace tovalen
