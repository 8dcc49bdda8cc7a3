#pragma once

#include <QtGlobal>
#include <algorithm>

namespace tovalen {

// The image bytes of one export before and after optimisation.
struct ImageExportReport
{
    qint64 originalBytes = 0;  // source bytes of the images written
    qint64 exportedBytes = 0;  // bytes written for them
    qint64 imageCount = 0;     // image files written
    qint64 optimizedCount = 0; // of those, the ones written smaller than their source

    qint64 savedBytes() const { return std::max<qint64>(0, originalBytes - exportedBytes); }

    bool operator==(const ImageExportReport&) const = default;
};

} // namespace tovalen
