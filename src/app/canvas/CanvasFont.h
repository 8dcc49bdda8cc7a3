#pragma once

#include <QFont>
#include <QString>

namespace tovalen {

// The fonts the canvas draws site text in, chosen so that text takes the width the
// browser gives it: the generic families the browser falls back on, never the
// site's CSS stack (Qt reads a stack differently and may pick another face).
namespace CanvasFont {

// `family` is the site's "system", "serif" or "monospace"; any other text is
// "system". `pixels` is a CSS pixel size, fractions kept.
QFont make(const QString& family, double pixels);

} // namespace CanvasFont

} // namespace tovalen
