#pragma once

#include <QString>

namespace tovalen {

// The look of a button component; its label colour is the component's own colour.
struct ButtonAppearance
{
    QString background = QStringLiteral("#2563EB");
    double horizontalPadding = 24;
    double verticalPadding = 12;
    double cornerRadius = 8;

    double safeHorizontalPadding() const;
    double safeVerticalPadding() const;
    double safeCornerRadius() const;

    bool operator==(const ButtonAppearance&) const = default;
};

} // namespace tovalen
