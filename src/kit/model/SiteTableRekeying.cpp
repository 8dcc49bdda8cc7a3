#include "model/SiteTable.h"

#include <QStringView>
#include <limits>

namespace tovalen {

namespace {

// An optional "+" or "-" and ASCII digits only, within the signed 64-bit range.
// (QString::toLongLong would also take surrounding blanks.)
std::optional<qint64> decimalInteger(QStringView text)
{
    const bool negative = text.startsWith(u'-');
    if (negative || text.startsWith(u'+'))
        text = text.mid(1);
    if (text.isEmpty())
        return std::nullopt;
    const quint64 limit = negative ? quint64(std::numeric_limits<qint64>::max()) + 1
                                   : quint64(std::numeric_limits<qint64>::max());
    quint64 magnitude = 0;
    for (QChar ch : text) {
        if (ch < u'0' || ch > u'9')
            return std::nullopt;
        const quint64 digit = ch.unicode() - u'0';
        if (magnitude > (limit - digit) / 10)
            return std::nullopt;
        magnitude = magnitude * 10 + digit;
    }
    return negative ? qint64(0 - magnitude) : qint64(magnitude);
}

// The integers among the colon-separated pieces of a key, in order; pieces that
// are empty or not integers are skipped, so "x:1:2" and "1::2" both give 1 and 2.
QList<qint64> keyIntegers(const QString& key)
{
    QList<qint64> integers;
    for (QStringView piece : QStringView(key).split(u':', Qt::SkipEmptyParts))
        if (const std::optional<qint64> value = decimalInteger(piece))
            integers.append(*value);
    return integers;
}

// Where the removal of `index` moves `value`; none when it was the removed one.
std::optional<qint64> shifted(qint64 value, qint64 index)
{
    if (value == index)
        return std::nullopt;
    return value > index ? value - 1 : value;
}

// Several stored keys can name one cell ("1:2", "01:2", "x:1:2"); after re-keying
// only one value can stay. The value under the key already in canonical form wins,
// since that is the one every reader looked up; among the others the first key in
// the map's order wins. Two canonical keys never collide, as the shift keeps
// distinct cells distinct.
template <typename Value>
void keep(QMap<QString, Value>& result, const QString& newKey, const Value& value, bool canonical)
{
    if (canonical || !result.contains(newKey))
        result.insert(newKey, value);
}

template <typename Value>
QMap<QString, Value> shiftedCells(const std::optional<QMap<QString, Value>>& stored, qint64 index, bool row)
{
    QMap<QString, Value> result;
    if (!stored)
        return result;
    for (auto entry = stored->cbegin(); entry != stored->cend(); ++entry) {
        const QList<qint64> integers = keyIntegers(entry.key());
        if (integers.size() != 2)
            continue;
        qint64 r = integers[0];
        qint64 c = integers[1];
        const std::optional<qint64> moved = shifted(row ? r : c, index);
        if (!moved)
            continue;
        (row ? r : c) = *moved;
        keep(result, SiteTable::cellKey(r, c), entry.value(),
             entry.key() == SiteTable::cellKey(integers[0], integers[1]));
    }
    return result;
}

QMap<QString, double> shiftedSizes(const std::optional<QMap<QString, double>>& stored, qint64 index)
{
    QMap<QString, double> result;
    if (!stored)
        return result;
    for (auto entry = stored->cbegin(); entry != stored->cend(); ++entry) {
        const std::optional<qint64> value = decimalInteger(entry.key());
        const std::optional<qint64> moved = value ? shifted(*value, index) : std::nullopt;
        if (moved)
            keep(result, QString::number(*moved), entry.value(), entry.key() == QString::number(*value));
    }
    return result;
}

} // namespace

void SiteTable::shiftOverrides(qint64 index, bool row)
{
    cellStyles = shiftedCells(cellStyles, index, row);
    cellTextRuns = shiftedCells(cellTextRuns, index, row);
    if (row)
        rowSizes = shiftedSizes(rowSizes, index);
    else
        columnSizes = shiftedSizes(columnSizes, index);
}

} // namespace tovalen
