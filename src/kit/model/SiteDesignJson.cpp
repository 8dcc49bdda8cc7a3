/*
 * Converts the site's design, its shared header, footer and navigation content, their text styles
 * and the button appearance to JSON and back. Each record pairs a fromJson() with a writeJson()
 * using the same keys, and toJson() hands the record to JsonWriter. The shared content nests text
 * styles, so a change to the style's members also changes what is stored inside the content.
 */
#include "model/ButtonAppearance.h"
#include "model/SharedSiteContent.h"
#include "model/SharedTextStyle.h"
#include "model/SiteDesign.h"

#include "model/json/JsonReader.h"
#include "model/json/JsonWriter.h"

namespace tovalen {

SiteDesign SiteDesign::fromJson(const JsonReader& reader)
{
    SiteDesign design;
    // An absent choice or colour stays absent instead of being replaced by its fallback.
    // inheritNewSectionBackground() and background() supply true and white on use, so reading and
    // writing a design adds no keys to it.
    design.newSectionsUseSiteBackground = reader.optional<bool>(u"newSectionsUseSiteBackground");
    design.backgroundColor = reader.optional<QString>(u"backgroundColor");
    design.fontFamily = reader.required<QString>(u"fontFamily");
    design.bodySize = reader.required<double>(u"bodySize");
    design.headingSize = reader.required<double>(u"headingSize");
    design.sectionPadding = reader.required<double>(u"sectionPadding");
    return design;
}

QJsonObject SiteDesign::toJson() const
{
    return JsonWriter::objectOf(*this);
}

void SiteDesign::writeJson(JsonWriter& writer) const
{
    // A stored false must be written and only an unset value left out: without the key, the next
    // read would turn false into the fallback true.
    writer.writeOptional(u"newSectionsUseSiteBackground", newSectionsUseSiteBackground);
    writer.writeOptional(u"backgroundColor", backgroundColor);
    writer.write(u"fontFamily", fontFamily);
    writer.write(u"bodySize", bodySize);
    writer.write(u"headingSize", headingSize);
    writer.write(u"sectionPadding", sectionPadding);
}

SharedSiteContent SharedSiteContent::fromJson(const JsonReader& reader)
{
    SharedSiteContent content;
    content.collapsiblePhoneMenu = reader.optional<bool>(u"collapsiblePhoneMenu");
    // A style is stored whole or not at all: SharedTextStyle::fromJson() requires all three of its
    // members, while an absent style stays unset and the appearance getters answer with a default
    // one.
    content.navigationStyle = reader.optional<SharedTextStyle>(u"navigationStyle");
    content.headerStyle = reader.optional<SharedTextStyle>(u"headerStyle");
    content.footerStyle = reader.optional<SharedTextStyle>(u"footerStyle");
    content.headerEnabled = reader.required<bool>(u"headerEnabled");
    content.footerEnabled = reader.required<bool>(u"footerEnabled");
    content.headerText = reader.required<QString>(u"headerText");
    content.footerText = reader.required<QString>(u"footerText");
    return content;
}

QJsonObject SharedSiteContent::toJson() const
{
    return JsonWriter::objectOf(*this);
}

void SharedSiteContent::writeJson(JsonWriter& writer) const
{
    writer.writeOptional(u"collapsiblePhoneMenu", collapsiblePhoneMenu);
    writer.writeOptional(u"navigationStyle", navigationStyle);
    writer.writeOptional(u"headerStyle", headerStyle);
    writer.writeOptional(u"footerStyle", footerStyle);
    // These four are written even when false or empty, because fromJson() reads them as required.
    writer.write(u"headerEnabled", headerEnabled);
    writer.write(u"footerEnabled", footerEnabled);
    writer.write(u"headerText", headerText);
    writer.write(u"footerText", footerText);
}

SharedTextStyle SharedTextStyle::fromJson(const JsonReader& reader)
{
    SharedTextStyle style;
    style.color = reader.required<QString>(u"color");
    style.background = reader.required<QString>(u"background");
    // Kept as stored even if it is not a valid alignment; effectiveAlignment() resolves it on use,
    // so unknown text survives a read and a write.
    style.alignment = reader.required<QString>(u"alignment");
    return style;
}

QJsonObject SharedTextStyle::toJson() const
{
    return JsonWriter::objectOf(*this);
}

void SharedTextStyle::writeJson(JsonWriter& writer) const
{
    writer.write(u"color", color);
    writer.write(u"background", background);
    writer.write(u"alignment", alignment);
}

ButtonAppearance ButtonAppearance::fromJson(const JsonReader& reader)
{
    ButtonAppearance appearance;
    appearance.background = reader.required<QString>(u"background");
    appearance.horizontalPadding = reader.required<double>(u"horizontalPadding");
    appearance.verticalPadding = reader.required<double>(u"verticalPadding");
    appearance.cornerRadius = reader.required<double>(u"cornerRadius");
    return appearance;
}

QJsonObject ButtonAppearance::toJson() const
{
    return JsonWriter::objectOf(*this);
}

// In key order, as Page::writeJson explains.
void ButtonAppearance::writeJson(JsonWriter& writer) const
{
    writer.write(u"background", background);
    // Written second though read last: reading finds members by key, so its order is free, and
    // only the writing order follows the keys.
    writer.write(u"cornerRadius", cornerRadius);
    writer.write(u"horizontalPadding", horizontalPadding);
    writer.write(u"verticalPadding", verticalPadding);
}

} // namespace tovalen
