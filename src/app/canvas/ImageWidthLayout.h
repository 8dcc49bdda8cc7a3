#pragma once

#include <QRectF>
#include <QSizeF>
#include <QString>
#include <functional>
#include <optional>

namespace tovalen {

// Gives an image its share of the column and aligns it; the layout itself always
// takes the whole width.
struct ImageWidthLayout
{
    // The picture's height when it is given a width.
    using Measure = std::function<double(double width)>;

    double fraction = 1;
    QString alignment;

    // Without a child: 0 by 0.
    QSizeF size(std::optional<double> proposedWidth, const Measure* child) const;
    // Where the picture goes inside `bounds`.
    QRectF childFrame(const QRectF& bounds) const;
};

} // namespace tovalen
