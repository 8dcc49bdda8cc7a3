#pragma once

#include <QString>

namespace tovalen {

// The look of the shared header, the footer or the navigation.
struct SharedTextStyle
{
    QString color = QStringLiteral("#243042");
    QString background = QStringLiteral("#FFFFFF");
    QString alignment = QStringLiteral("left");

    // "left", "center" or "right"; any other text reads as "left".
    QString effectiveAlignment() const;

    bool operator==(const SharedTextStyle&) const = default;
};

} // namespace tovalen
