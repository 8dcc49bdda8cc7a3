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

void Page::writeJson(JsonWriter& writer) const
{
    writer.writeOptional(u"showInNavigation", showInNavigation);
    writer.writeOptional(u"browserTitle", browserTitle);
    writer.writeOptional(u"pageDescription", pageDescription);
    writer.writeOptional(u"exportName", exportName);
    writer.write(u"id", id);
    writer.write(u"title", title);
    writer.write(u"sections", sections);
}

} // namespace tovalen
