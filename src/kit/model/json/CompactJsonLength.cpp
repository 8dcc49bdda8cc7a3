/*
 * Counts the bytes that remain once white space between tokens is dropped, without building the
 * compact text.
 */
#include "model/json/CompactJsonLength.h"

namespace tovalen {

qint64 compactJsonLength(const QByteArray& indented)
{
    qint64 length = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : indented) {
        if (inString) {
            ++length;
            // The byte after a backslash never ends the string, nor starts another escape.
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c != ' ' && c != '\n') {
            ++length;
            inString = c == '"';
        }
    }
    return length;
}

} // namespace tovalen
