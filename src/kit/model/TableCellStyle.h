#pragma once

#include <QString>
#include <optional>

namespace tovalen {

// The overrides of one table cell; an absent field takes the table's own value.
struct TableCellStyle
{
    std::optional<QString> background;
    std::optional<QString> borderColor;
    std::optional<double> borderWidth;
    std::optional<QString> alignment;

    bool operator==(const TableCellStyle&) const = default;
};

} // namespace tovalen
