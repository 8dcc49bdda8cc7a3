#include "model/TableMerge.h"

namespace tovalen {

namespace {

// Whether `value` lies in the `span` positions from `start`; the difference is taken
// unsigned so that no stored number, however far off, can overflow it.
bool spans(qint64 start, qint64 span, qint64 value)
{
    return value >= start && span > 0 && quint64(value) - quint64(start) < quint64(span);
}

} // namespace

bool TableMerge::contains(qint64 cellRow, qint64 cellColumn) const
{
    return spans(row, rowSpan, cellRow) && spans(column, columnSpan, cellColumn);
}

} // namespace tovalen
