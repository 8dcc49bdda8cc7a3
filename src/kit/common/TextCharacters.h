#pragma once

#include <QString>
#include <QStringView>

namespace tovalen {

// True when any scalar is a control or format character (general category Cc or
// Cf): tab, line breaks, U+00AD, the zero-width characters. Values with one of
// these are refused wherever they would end up in a program's input or a link.
bool hasControlCharacter(QStringView text);

// True when any scalar is a separator (Zs, Zl, Zp), U+0009 to U+000D, U+0085 or a
// control character as above.
bool hasWhiteSpaceOrControlCharacter(QStringView text);

// The text without white space and line breaks (separators, U+0009 to U+000D,
// U+0085) at either end.
QString trimmedWhiteSpace(QStringView text);

} // namespace tovalen
