#pragma once

#include <QString>

namespace tovalen::test {

// The words "w0 ", "w7 ", "w14 " … (word i is "w" and 7·i mod 997), cut to
// `length` characters; with `paragraph`, a paragraph ends after the first word that
// reaches that many characters. Every word up to 997 is told apart from the others,
// so a text of them shows where a character went.
inline QString words(qsizetype length, qsizetype paragraph = 0)
{
    QString text;
    qsizetype paragraphStart = 0;
    for (qsizetype index = 0; text.size() < length; ++index) {
        text += QStringLiteral("w%1 ").arg(7 * index % 997);
        if (paragraph > 0 && text.size() - paragraphStart >= paragraph) {
            text += u'\n';
            paragraphStart = text.size();
        }
    }
    text.truncate(length);
    return text;
}

} // namespace tovalen::test
