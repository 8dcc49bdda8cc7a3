#pragma once

#include "model/ImageExportOptions.h"

#include <QStringList>

namespace tovalen {

// The three fixed choices of the export options question for the largest image
// side and the JPEG quality, and which of them stored options start at.
namespace ExportImageChoices {

// "1600 px", "2400 px", "3200 px".
const QStringList& sizeItems();
// "High (90%)", "Balanced (80%)", "Smaller files (65%)".
const QStringList& qualityItems();
// 0 for 1600, 2 for 3200, else 1.
int sizeIndex(const ImageExportOptions& options);
// 0 for exactly 0.9, 2 for exactly 0.65, else 1.
int qualityIndex(const ImageExportOptions& options);
// The options of the chosen items; the values are not clamped.
ImageExportOptions options(bool optimize, int sizeIndex, int qualityIndex);

} // namespace ExportImageChoices

} // namespace tovalen
