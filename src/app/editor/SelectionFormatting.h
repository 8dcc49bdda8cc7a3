#pragma once

#include "model/Component.h"
#include "model/TextRange.h"

#include <functional>

namespace tovalen {

class EditorState;
class EditorView;
class PageFileNames;
struct Website;

// The selected words of a heading, text or table cell: the values the inspector
// shows for them, read from the runs under the recorded text selection, and the
// changes the inspector makes to exactly those words in the stored website.
namespace SelectionFormatting {

using StyleChange = std::function<void(TextStyle&)>;
using Flag = std::optional<bool> TextStyle::*;

// The text a selection refers to: the component itself, or for a table the window's
// selected cell as a component of its own, unstyled text at the table's size.
Component selectedContent(const Component& component, const Website& site, const EditorState& state);

// Fills the selection values from the first run under `range`, and whether any
// other run under it differs in size, colour, link, page or new tab. A collapsed
// range only clears the mixed flag; a range no run touches changes nothing.
void load(EditorState& state, const Website& site, const Component& component, TextRange range);

// Applies `change` to the style of every piece of the recorded selection, in the
// selected component or, for a table, only in the selected cell. Ends editing
// first and writes without a key, so it is an undo step of its own. Does nothing
// without a valid text selection.
void formatSelection(EditorView& view, const StyleChange& change);
// The shown size, 18 when it is not a number, kept within 12…96, as the words' size.
void applySelectionSize(EditorView& view);
// Switches `flag` on over the selection unless every run under it is on already,
// then off. An absent flag counts as `defaultValue`, an absent underline of linked
// words as on.
void toggleSelection(EditorView& view, Flag flag, bool defaultValue);
// Removes every style but the link, its page and its new-tab setting.
void clearSelectionStyling(EditorView& view);
// Whether words without a bold value show bold: in a heading or a header cell.
bool boldByDefault(const EditorView& view);

// Whether the shown link values name a destination the site accepts: an existing
// page, or an HTTP(S) address with a host or a mailto address.
// `fileNames`: those of the site's pages.
bool validSelectionLink(const EditorState& state, const PageFileNames& fileNames);

} // namespace SelectionFormatting

} // namespace tovalen
