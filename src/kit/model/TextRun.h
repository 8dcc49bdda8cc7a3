#pragma once

#include "model/TextStyle.h"

#include <QList>
#include <QtGlobal>

namespace tovalen {

// A style applied to a range of a text. Positions count UTF-16 code units, as
// QString does; a stored run is not checked against its text.
struct TextRun
{
    qint64 location = 0;
    qint64 length = 0;
    TextStyle style;

    bool operator==(const TextRun&) const = default;
};

using TextRuns = QList<TextRun>;

} // namespace tovalen
