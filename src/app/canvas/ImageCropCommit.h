#pragma once

#include <QUuid>

namespace tovalen {

class EditorView;

// Stores the crop position dragged on the canvas as one undo step of its own:
// ends the open editing group, then writes cropX and cropY of the first component
// with the identifier in every section, in one write. Writes nothing when the
// component has gone since the drag began.
void commitImageCrop(EditorView& view, const QUuid& componentID, double x, double y);

} // namespace tovalen
