#pragma once

class QAccessibleInterface;
class QObject;
class QString;

namespace tovalen {

// Accessible interfaces for the canvas: the view lists the page's bands, a band
// its components, and the navigation and the empty-page card their buttons, each
// with a name a screen reader can read out.
namespace CanvasAccessibility {

// Registers the interfaces with Qt; safe to call more than once.
void install();

} // namespace CanvasAccessibility

} // namespace tovalen
