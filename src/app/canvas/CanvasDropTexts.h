#pragma once

#include <QMimeData>
#include <QStringList>

namespace tovalen {

// The text items a drop onto the canvas carries; drags inside the editor carry one.
inline QStringList canvasDropTexts(const QMimeData* data)
{
    if (!data || !data->hasText())
        return {};
    return {data->text()};
}

} // namespace tovalen
