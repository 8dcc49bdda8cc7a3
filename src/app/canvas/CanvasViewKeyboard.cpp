#include "canvas/CanvasTableItem.h"
#include "canvas/CanvasTextItem.h"
#include "canvas/CanvasView.h"
#include "canvas/ComponentCellItem.h"
#include "editor/EditorView.h"

#include <QGraphicsScene>
#include <QTextCursor>
#include <QTextDocument>

namespace tovalen {

void CanvasView::takeKeyboard()
{
    // The scene would give the keys back to the item that had them last, which may
    // be another component's: the selection's own item takes them instead.
    if (QGraphicsItem* remembered = m_scene->focusItem())
        remembered->clearFocus();
    setFocus(Qt::OtherFocusReason);
    const EditorState& state = m_view.state();
    ComponentCellItem* cell = state.componentID() ? cellOf(*state.componentID()) : nullptr;
    if (cell && cell->tableItem() && cell->tableItem()->editCell(state.tableRow(), state.tableColumn()))
        return;
    if (cell && cell->textItem()) {
        CanvasTextItem* text = cell->textItem();
        QTextCursor end(text->document());
        end.movePosition(QTextCursor::End);
        text->setTextCursor(end);
        text->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Nothing to type into: the canvas holds the keyboard, no item of it does.
}

} // namespace tovalen
