/*
 * Maps between list positions and export values. Positions 0, 1 and 2 mean the same row in the
 * text lists, in the value arrays and in the numbers the index functions return, so all of them
 * must keep one order.
 */
#include "sheets/ExportImageChoices.h"

#include <array>

namespace tovalen::ExportImageChoices {

namespace {

constexpr std::array<qint64, 3> choiceDimensions = {1600, 2400, 3200};
constexpr std::array<double, 3> choiceQualities = {0.9, 0.8, 0.65};

// An index outside 0 to 2, such as the -1 of a combo box with no selection, becomes the middle
// one: options(true, -1, 2) gives 2400 and 0.65.
int validChoiceIndex(int index)
{
    return index >= 0 && index < 3 ? index : 1;
}

} // namespace

const QStringList& sizeItems()
{
    static const QStringList items = {QStringLiteral("1600 px"), QStringLiteral("2400 px"),
                                      QStringLiteral("3200 px")};
    return items;
}

const QStringList& qualityItems()
{
    static const QStringList items = {QStringLiteral("High (90%)"), QStringLiteral("Balanced (80%)"),
                                      QStringLiteral("Smaller files (65%)")};
    return items;
}

int sizeIndex(const ImageExportOptions& options)
{
    if (options.maximumDimension == 1600)
        return 0;
    if (options.maximumDimension == 3200)
        return 2;
    return 1;
}

int qualityIndex(const ImageExportOptions& options)
{
    // Matches the literals exactly: 0.85 equals neither and starts at "Balanced (80%)".
    if (options.jpegQuality == 0.9)
        return 0;
    if (options.jpegQuality == 0.65)
        return 2;
    return 1;
}

ImageExportOptions options(bool optimize, int sizeIndex, int qualityIndex)
{
    return ImageExportOptions(optimize, choiceDimensions[validChoiceIndex(sizeIndex)],
                              choiceQualities[validChoiceIndex(qualityIndex)]);
}

} // namespace tovalen::ExportImageChoices
