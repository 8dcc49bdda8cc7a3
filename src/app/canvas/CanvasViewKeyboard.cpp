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
    // Read before the view takes the focus: the scene then hands it back to the item
    // that had it when the view lost it, and a table cell given the focus makes itself
    // the selected cell, though the selection moved on meanwhile (another row chosen in
    // the inspector, a row deleted).
    const EditorState& state = m_view.state();
    const std::optional<QUuid> componentID = state.componentID();
    const qint64 row = state.tableRow();
    const qint64 column = state.tableColumn();
    setFocus(Qt::OtherFocusReason);
    ComponentCellItem* cell = componentID ? cellOf(*componentID) : nullptr;
    if (cell && cell->tableItem() && cell->tableItem()->editCell(row, column))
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
