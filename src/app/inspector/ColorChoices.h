#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace tovalen {

// The colour texts the Site Colors card offers and accepts.
namespace ColorChoices {

// The twelve colours every site offers after its own.
const QStringList& builtInPalette();
// Saved colours in upper case, then the palette; only "#RRGGBB" entries, each once.
QStringList availableColors(const QStringList& savedColors, const QStringList& palette);
// The typed text as "#RRGGBB" (trimmed, upper case, "#" added), or none.
std::optional<QString> validatedColor(const QString& draft);
// Shown under the field when `validatedColor` gives none.
QString invalidColorMessage();

} // namespace ColorChoices

} // namespace tovalen
