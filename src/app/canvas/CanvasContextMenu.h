#pragma once

#include <QUuid>

class QMenu;
class QWidget;

namespace tovalen {

class CanvasView;
class EditorView;

// The context menus of the canvas's sections and components: copy, paste and
// duplicate through the editor's clipboard. A menu deletes itself when closed; show
// it with popup(), which does not wait. The actions keep identifiers, never items,
// and find them again when chosen.
namespace CanvasContextMenu {

// "Copy Section", "Paste", "Duplicate Section".
QMenu* forSection(EditorView& view, const QUuid& sectionID, QWidget* parent);
// "Copy Component", "Paste", "Duplicate Component".
QMenu* forComponent(EditorView& view, const QUuid& sectionID, const QUuid& componentID, QWidget* parent);
// The context-menu key: the menu of the selected component, else of the selected
// section, beside it. False when neither is on the canvas.
bool openForSelection(CanvasView& canvas);

} // namespace CanvasContextMenu

} // namespace tovalen
