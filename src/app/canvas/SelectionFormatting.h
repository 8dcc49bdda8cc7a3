#pragma once

#include "model/Component.h"
#include "model/TextRange.h"

namespace tovalen {

class EditorState;
class Website;

// The selected-words values the inspector shows, read from the runs under a text
// selection on the canvas.
namespace SelectionFormatting {

// The text a selection refers to: the component itself, or for a table the window's
// selected cell as a component of its own, unstyled text at the table's size.
Component selectedContent(const Component& component, const Website& site, const EditorState& state);

// Fills the selection values from the first run under `range`, and whether any
// other run under it differs in size, colour, link, page or new tab. A collapsed
// range only clears the mixed flag; a range no run touches changes nothing.
void load(EditorState& state, const Website& site, const Component& component, TextRange range);

} // namespace SelectionFormatting

} // namespace tovalen
