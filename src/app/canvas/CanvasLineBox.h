#pragma once

class QTextDocument;

namespace tovalen {

// The browser centres a line's glyphs in its line box (half the spare height above,
// half below); Qt puts them at the bottom of a minimum-height line and at four fifths
// of a fixed-height one. The canvas moves a laid-out text by the difference, measured
// on its first line, so that letters sit where the browser draws them.
namespace CanvasLineBox {

// How far down (negative: up) to draw `document` for its first line's glyphs to sit
// as the browser places them. Lays the document out when it is not yet.
double glyphShift(const QTextDocument& document);

} // namespace CanvasLineBox

} // namespace tovalen
