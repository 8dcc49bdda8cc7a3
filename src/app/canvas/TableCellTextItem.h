#pragma once

#include "canvas/CanvasTextItem.h"

#include <functional>
#include <utility>

namespace tovalen {

// The in-place editor of one drawn cell of a table. It edits the cell as a
// component of its own (a heading in a header cell) and writes the whole table
// back once per action, after making its cell the window's selected one, so the
// undo step is named after the cell.
class TableCellTextItem : public CanvasTextItem
{
    Q_OBJECT
public:
    TableCellTextItem(EditorView& view, const QUuid& sectionID, const QUuid& tableID, qint64 row,
                      qint64 column, QGraphicsItem* parent);

    qint64 row() const { return m_row; }
    qint64 column() const { return m_column; }
    // Makes the cell the selected one of the selected table, as a click on it does.
    void selectCell();
    // For a cell about to go: gives up the focus and never writes again.
    void retire();
    // "Row 3, column 2" for the cell at row 2, column 1.
    QString accessibleName() const override;

    // Moves the keyboard to the next cell (or the previous one) and answers whether
    // there was one; Tab leaves the table from its last cell as it leaves any text.
    std::function<bool(TableCellTextItem& from, bool forward)> onTab;

Q_SIGNALS:
    // The caret may have moved: after each event the item handled.
    void caretMoved();

protected:
    Component boundComponent() const override;
    void writeComponent(const Component& component) override;
    void noteFocus() override;
    void noteSelection(const TextRange& range) override;
    bool sceneEvent(QEvent* event) override;

private:
    // Tab or Shift+Tab that `onTab` took to a neighbouring cell.
    bool tabsToAnotherCell(QEvent* event);

    qint64 m_row;
    qint64 m_column;
    bool m_retired = false;
};

} // namespace tovalen
