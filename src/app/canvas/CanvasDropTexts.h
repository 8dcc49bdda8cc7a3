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

// Whether a text is one of the editor's drag tokens, whichever window made it, also
// with blanks around it: a token is never text to type in.
inline bool isCanvasDragToken(const QString& text)
{
    return QStringView(text).trimmed().startsWith(u"tovalen:");
}

} // namespace tovalen
