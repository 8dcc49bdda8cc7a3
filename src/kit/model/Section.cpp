/*
 * Turns a section's optional stored values into ones the layout can use, and works out column
 * widths and item offsets from them. The effective getters leave the stored fields as they are;
 * setColumnCount() is what writes here.
 */
#include "model/Section.h"

#include "model/Clamping.h"

namespace tovalen {

QString Section::effectiveVerticalAlignment() const
{
    if (verticalAlignment &&
        (*verticalAlignment == u"top" || *verticalAlignment == u"center" || *verticalAlignment == u"bottom"))
        return *verticalAlignment;
    return QStringLiteral("top");
}

double Section::effectiveFirstColumnPercent() const
{
    return finiteClamped(firstColumnPercent, 50, 20, 80);
}

qint64 Section::effectiveColumns() const
{
    return clamped(columns.value_or(1), qint64(1), qint64(3));
}

double Section::effectiveColumnGap() const
{
    return finiteClamped(columnGap, 16, 0, 80);
}

double Section::effectiveRowGap() const
{
    return finiteClamped(rowGap, 16, 0, 120);
}

bool Section::usesGridSpacing() const
{
    return (columns && *columns > 1) || rowGap.has_value() || columnGap.has_value();
}

bool Section::backgroundMatchesContent() const
{
    return backgroundWidth == QStringLiteral("content");
}

bool Section::showsFullBackgroundImage() const
{
    return backgroundSizing == QStringLiteral("full");
}

double Section::effectiveOverlayOpacity() const
{
    if (!overlayOpacity)
        return 0.3;
    // Absence was answered above with 0.3, so the 0.5 passed here can matter only for an opacity
    // that is stored.
    return finiteClamped(overlayOpacity, 0.5, 0, 1);
}

double Section::verticalOffset(double rowHeight, double itemHeight) const
{
    double free = rowHeight - itemHeight;
    // An item taller than its row gets no offset instead of a negative one. A row of 100 with an
    // item of 40 has 60 free: 30 for center, 60 for bottom.
    if (std::isnan(free) || free < 0)
        free = 0;
    const QString alignment = effectiveVerticalAlignment();
    if (alignment == u"center")
        return free * 0.5;
    if (alignment == u"bottom")
        return free;
    return 0;
}

QList<double> Section::columnWidths(double available, bool phone) const
{
    const qint64 count = phone ? 1 : effectiveColumns();
    const double gap = effectiveColumnGap();
    // Gaps come off before the split: 1000 wide with three columns and gaps of 16 leaves 968 to
    // share.
    double space = available - double(count - 1) * gap;
    if (std::isnan(space) || space < 0)
        space = 0;
    if (count == 2) {
        const double first = effectiveFirstColumnPercent() * space / 100;
        // The second column takes what is left: 30 percent of 984 gives 295.2 and 688.8.
        return {first, space - first};
    }
    return QList<double>(count, space / double(count));
}

void Section::setColumnCount(qint64 count)
{
    const qint64 newCount = clamped(count, qint64(1), qint64(3));
    const std::optional<qint64> previous = columns;
    columns = newCount;
    if (newCount < 2)
        return;
    // Depends on the count from before the assignment above: going from unset or 1 to 2 columns
    // stores a gap of 8, while a section already at 2 or 3 gets 16, the fallback it was laid out
    // with. A gap already set is kept.
    if (!columnGap)
        columnGap = (!previous || *previous <= 1) ? 8.0 : 16.0;
    if (!rowGap)
        rowGap = 16.0;
}

} // namespace tovalen
