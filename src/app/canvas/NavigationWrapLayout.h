#pragma once

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <algorithm>
#include <functional>
#include <optional>

namespace tovalen {

// Flows the navigation's page links into as many rows as they need, each row
// aligned left, centre or right. A link wider than the bar is narrowed to it.
struct NavigationWrapLayout
{
    // What the layout asks of a link: its natural width, and its height at a width.
    struct Measure
    {
        std::function<double(qsizetype index)> idealWidth;
        std::function<double(qsizetype index, double width)> height;
    };

    QString alignment;
    double gap = 24;

    QList<QRectF> frames(double width, qsizetype childCount, const Measure& measure) const;
    // At least 1 wide (300 when no width is proposed), as high as the rows.
    QSizeF size(std::optional<double> proposedWidth, qsizetype childCount, const Measure& measure) const;
    // The width the links are laid out for when the bar is `width` wide.
    static double layoutWidth(double width) { return std::max(width, 1.0); }
};

} // namespace tovalen
