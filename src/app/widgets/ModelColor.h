#pragma once

#include <QColor>
#include <QString>

namespace tovalen {

// The model's colour texts as drawn on screen, by the canvas and the inspector alike.
namespace ModelColor {

// Always opaque: the first character is dropped whatever it is, the rest is read as
// one hexadecimal number of which only the low 24 bits count; anything unreadable
// (nothing left, a non-digit, more than 64 bits) is white.
QColor fromHex(const QString& text);

} // namespace ModelColor

} // namespace tovalen
