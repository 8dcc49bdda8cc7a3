/*
 * Formats a byte count by scaling it in steps of 1000, choosing the unit by the rounded value.
 */
#include "common/ByteCount.h"

#include "common/CountText.h"

#include <QStringList>
#include <cmath>
#include <limits>

namespace tovalen {

namespace {

QString oneDecimalWithoutTrailingZero(double value)
{
    QString text = QString::number(value, 'f', 1);
    if (text.endsWith(QLatin1String(".0")))
        text.chop(2);
    return text;
}

} // namespace

QString byteCountText(qint64 bytes)
{
    // The lowest qint64 has no positive counterpart, so the highest stands in for it; the
    // difference of one byte is lost in the rounding.
    if (bytes < 0)
        return u'-' + byteCountText(bytes == std::numeric_limits<qint64>::min()
                                        ? std::numeric_limits<qint64>::max()
                                        : -bytes);
    if (bytes < 1000)
        return countText(bytes, QStringLiteral("byte"), QStringLiteral("bytes"));
    static const QStringList units = {QStringLiteral("KB"), QStringLiteral("MB"), QStringLiteral("GB"),
                                      QStringLiteral("TB"), QStringLiteral("PB"), QStringLiteral("EB")};
    double value = double(bytes) / 1000;
    qsizetype unit = 0;
    // Promote when rounding to one decimal would show 1000 of the smaller unit.
    while (std::round(value * 10) >= 10000 && unit + 1 < units.size()) {
        // 999960 bytes are 999.96 KB, which would round to 1000.0, so the value becomes 0.99996 MB
        // and prints as 1 MB.
        value /= 1000;
        ++unit;
    }
    return oneDecimalWithoutTrailingZero(value) + u' ' + units[unit];
}

} // namespace tovalen
