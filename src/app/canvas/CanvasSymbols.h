#pragma once

#include <QColor>
#include <QIcon>

namespace tovalen {

// The few symbols the canvas shows, drawn by our own painter so that they need no
// icon theme.
namespace CanvasSymbols {

// Three horizontal lines: a closed menu, or a drag handle.
QIcon threeLines(const QColor& color, int side = 16);
// An upward chevron: an open menu.
QIcon chevronUp(const QColor& color, int side = 16);
// Two overlapping sheets: a copy.
QIcon twoSheets(const QColor& color, int side = 16);

} // namespace CanvasSymbols

} // namespace tovalen
