#pragma once

#include "model/Section.h"

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <functional>
#include <optional>

namespace tovalen {

// Arranges a section's components in rows of one to three columns. Children keep
// their own heights; a short row is aligned inside the row by the section's
// vertical alignment. Pure: the children are reached only through `measure`.
struct SectionColumnsLayout
{
    // The height of child `index` when it is given `width`.
    using Measure = std::function<double(qsizetype index, double width)>;

    Section section;
    bool phone = false;

    // One rectangle per child, in child order, for the available `width`.
    QList<QRectF> frames(double width, qsizetype childCount, const Measure& measure) const;
    // The proposed width (300 when none) by the lowest bottom edge of the children.
    QSizeF size(std::optional<double> proposedWidth, qsizetype childCount, const Measure& measure) const;
};

} // namespace tovalen
