#pragma once

// A package's JSON as other tools write it: without line breaks and indentation,
// smaller than the writer's form of the same document.
#include <QByteArray>

namespace tovalen::bench {

// A JSON text holds no line break inside a string, so every one is followed by
// indentation only.
inline QByteArray withoutIndentation(const QByteArray& json)
{
    QByteArray result;
    result.reserve(json.size() / 2);
    for (qsizetype i = 0; i < json.size(); ++i) {
        if (json[i] != '\n') {
            result.append(json[i]);
            continue;
        }
        while (i + 1 < json.size() && json[i + 1] == ' ')
            ++i;
    }
    return result;
}

} // namespace tovalen::bench
