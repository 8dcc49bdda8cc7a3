#pragma once

#include <QtGlobal>

namespace tovalen {

// How images are optimised on export. Stored as given; the optimiser clamps.
struct ImageExportOptions
{
    bool enabled;
    qint64 maximumDimension = 2400;
    double jpegQuality = 0.85;

    explicit ImageExportOptions(bool enabled, qint64 maximumDimension = 2400, double jpegQuality = 0.85)
        : enabled(enabled), maximumDimension(maximumDimension), jpegQuality(jpegQuality)
    {}

    bool operator==(const ImageExportOptions&) const = default;
};

} // namespace tovalen
