#pragma once

#include "model/SharedTextStyle.h"

#include <QJsonObject>
#include <QString>
#include <optional>

namespace tovalen {

class JsonReader;
class JsonWriter;

// The header and footer shown on every page, their looks and the navigation's look.
struct SharedSiteContent
{
    // Only a stored true collapses the navigation into a menu on phones.
    std::optional<bool> collapsiblePhoneMenu;
    std::optional<SharedTextStyle> navigationStyle;
    std::optional<SharedTextStyle> headerStyle;
    std::optional<SharedTextStyle> footerStyle;
    bool headerEnabled = true;
    bool footerEnabled = true;
    QString headerText;
    QString footerText;

    // The record's JSON object (keys are the field names; absent fields left out).
    static SharedSiteContent fromJson(const JsonReader& reader);
    QJsonObject toJson() const;
    void writeJson(JsonWriter& writer) const;

    // Each reads the stored style or SharedTextStyle(); writing stores the whole style.
    SharedTextStyle navigationAppearance() const { return navigationStyle.value_or(SharedTextStyle()); }
    void setNavigationAppearance(const SharedTextStyle& style) { navigationStyle = style; }
    SharedTextStyle headerAppearance() const { return headerStyle.value_or(SharedTextStyle()); }
    void setHeaderAppearance(const SharedTextStyle& style) { headerStyle = style; }
    SharedTextStyle footerAppearance() const { return footerStyle.value_or(SharedTextStyle()); }
    void setFooterAppearance(const SharedTextStyle& style) { footerStyle = style; }

    bool operator==(const SharedSiteContent&) const = default;
};

} // namespace tovalen
