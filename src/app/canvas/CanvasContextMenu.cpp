/*
 * Builds the clipboard menus of sections and components and opens one beside the current
 * selection. The actions capture the editor and identifiers, and make a CanvasClipboard only when
 * triggered. For the keyboard, openForSelection turns the selected identifiers into a scene item
 * and picks the menu by that item's type.
 */
#include "canvas/CanvasContextMenu.h"

#include "canvas/CanvasClipboard.h"
#include "canvas/CanvasView.h"
#include "canvas/ComponentCellItem.h"
#include "canvas/PageItem.h"
#include "canvas/SectionBandItem.h"
#include "editor/EditorView.h"

#include <QMenu>

namespace tovalen {

namespace {

// A little inside the item's top-left corner, so the menu does not hide its edge.
constexpr double contextMenuInset = 8;

// The menu must live on the heap and callers must not keep the pointer, because closing it deletes
// it.
QMenu* clipboardMenu(QWidget* parent)
{
    auto* menu = new QMenu(parent);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    return menu;
}

void addPaste(QMenu& menu, EditorView& view, const QUuid& sectionID)
{
    QAction* paste = menu.addAction(QStringLiteral("Paste"));
    // Settled when the menu is built; whether the target section still exists is checked only when
    // the action is triggered.
    paste->setEnabled(view.state().copiedContent().has_value());
    // The menu is the connection's context, so the connection ends with it. The editor is captured
    // by reference and must outlive the menu.
    QObject::connect(paste, &QAction::triggered, &menu,
                     [&view, sectionID] { CanvasClipboard(view).pasteAt(sectionID); });
}

QGraphicsItem* selectedCanvasItem(CanvasView& canvas, const EditorState& state)
{
    // The component wins over its section. If its cell is not on the canvas, the search falls
    // through to the selected section's band.
    if (state.componentID()) {
        if (ComponentCellItem* cell = canvas.cellOf(*state.componentID()))
            return cell;
    }
    if (state.sectionID()) {
        for (SectionBandItem* band : canvas.page()->bands()) {
            if (band->sectionID() == *state.sectionID())
                return band;
        }
    }
    return nullptr;
}

} // namespace

QMenu* CanvasContextMenu::forSection(EditorView& view, const QUuid& sectionID, QWidget* parent)
{
    QMenu* menu = clipboardMenu(parent);
    QObject::connect(menu->addAction(QStringLiteral("Copy Section")), &QAction::triggered, menu,
                     [&view, sectionID] { CanvasClipboard(view).copy(sectionID); });
    addPaste(*menu, view, sectionID);
    QObject::connect(menu->addAction(QStringLiteral("Duplicate Section")), &QAction::triggered, menu,
                     [&view, sectionID] { CanvasClipboard(view).duplicateSection(sectionID); });
    return menu;
}

QMenu* CanvasContextMenu::forComponent(EditorView& view, const QUuid& sectionID, const QUuid& componentID,
                                       QWidget* parent)
{
    QMenu* menu = clipboardMenu(parent);
    QObject::connect(menu->addAction(QStringLiteral("Copy Component")), &QAction::triggered, menu,
                     [&view, sectionID, componentID] { CanvasClipboard(view).copy(sectionID, componentID); });
    // Pastes by section, not by component: copied components land at the end of this section, and
    // a copied section goes after it.
    addPaste(*menu, view, sectionID);
    QObject::connect(menu->addAction(QStringLiteral("Duplicate Component")), &QAction::triggered, menu,
                     [&view, sectionID, componentID] {
                         CanvasClipboard(view).duplicateComponent(componentID, sectionID);
                     });
    return menu;
}

bool CanvasContextMenu::openForSelection(CanvasView& canvas)
{
    EditorView& view = canvas.editor();
    const EditorState& state = view.state();
    QGraphicsItem* item = selectedCanvasItem(canvas, state);
    if (!item || !item->isVisible())
        return false;
    // The inset is added in scene units, before the mapping, so it scales with the zoom: at half
    // zoom the 8 become 4 pixels on screen.
    const QPointF corner = item->sceneBoundingRect().topLeft() + QPointF(contextMenuInset, contextMenuInset);
    const QPoint at = canvas.viewport()->mapToGlobal(canvas.mapFromScene(corner));
    QMenu* menu = nullptr;
    if (auto* cell = dynamic_cast<ComponentCellItem*>(item))
        menu = forComponent(view, cell->sectionID(), cell->component().id, canvas.viewport());
    else
        menu = forSection(view, static_cast<SectionBandItem*>(item)->sectionID(), canvas.viewport());
    menu->popup(at);
    return true;
}

} // namespace tovalen
