#pragma once

#include "canvas/CanvasSyncContext.h"
#include "canvas/CanvasText.h"
#include "canvas/StyledTextLook.h"
#include "canvas/TableCellsLayout.h"
#include "model/Component.h"

#include <QGraphicsObject>
#include <QHash>
#include <QUuid>
#include <memory>
#include <optional>

class QGraphicsRectItem;

namespace tovalen {

class EditorView;
class TableCellTextItem;
class TableGridItem;
class TableScrollBarItem;

// A table component edited in place: its caption over a grid clipped to the room
// it is given, each drawn cell an editor of its own, kept for as long as a cell has
// its top-left position. A grid wider than its room scrolls sideways by a scroll
// bar, the horizontal wheel and the caret, which is always brought into view.
class CanvasTableItem : public QGraphicsObject
{
    Q_OBJECT
public:
    // Between the caption and the grid, and between the grid and its scroll bar.
    static constexpr double captionSpacing = 8;
    static constexpr double scrollBarSpacing = 4;

    CanvasTableItem(EditorView& view, const QUuid& sectionID, QGraphicsItem* parent);
    ~CanvasTableItem() override;

    void sync(const Component& component, const CanvasSyncContext& context);
    // Lays the table out `width` wide and answers its height.
    double heightFor(double width);
    double height() const { return m_height; }

    // The editor of the drawn cell whose top-left cell is (row, column).
    TableCellTextItem* cellItem(qint64 row, qint64 column) const;
    // Edits the drawn cell at (row, column) as a click on it does, caret after its
    // words; false when no drawn cell starts there.
    bool editCell(qint64 row, qint64 column);
    qsizetype cellCount() const { return m_items.size(); }
    const TableCellsLayout& cellsLayout() const { return m_layout; }
    // Where the grid shows, in the item's coordinates: the clip.
    QRectF gridViewport() const;
    // How far the grid is scrolled to the left.
    double scrollOffset() const { return m_offset; }
    double maximumScrollOffset() const;
    void scrollTo(double offset);
    TableScrollBarItem* scrollBar() const { return m_scrollBar; }
    // The caret of a focused cell, scrolled into the grid's view.
    void keepCaretInView(TableCellTextItem* item);

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

Q_SIGNALS:
    // A cell's text took another height; the table takes it at its next layout.
    void contentHeightChanged();

protected:
    void wheelEvent(QGraphicsSceneWheelEvent* event) override;

private:
    struct ShownCell
    {
        TableMerge area;
        TableCellTextItem* item = nullptr;
        // Whether the item has to be shown the cell's value again.
        bool changed = true;
    };

    // Only the cells that differ from `before` are shown again; all without it.
    void syncCells(const SiteTable* before);
    void syncCaption();
    void syncCellLooks();
    void syncActiveCell();
    bool isActive(const TableMerge& area) const;
    void pressCell(qsizetype index);
    void edit(TableCellTextItem* item);
    // Tab's move from `from` to its neighbour in reading order, if it has one.
    bool tabFrom(const TableCellTextItem& from, bool forward);
    void layout(double width);
    // A cell's text was laid out to another height.
    void cellHeightChanged();
    // The height the cell at `index` needs `width` wide, padding included.
    double measureCell(qsizetype index, double width);

    EditorView& m_view;
    QUuid m_sectionID;
    Component m_component{ComponentKind::Table};
    SiteTable m_table;
    StyledTextLook m_look;
    bool m_selected = false;
    bool m_hasComponent = false;
    QHash<QString, TableCellTextItem*> m_items;
    QList<ShownCell> m_cells;
    std::optional<QString> m_activeKey;

    QString m_captionText;
    QFont m_captionFont;
    QColor m_captionColour;
    CanvasText m_caption;
    double m_captionHeight = 0;
    QGraphicsRectItem* m_viewport = nullptr;
    TableGridItem* m_grid = nullptr;
    TableScrollBarItem* m_scrollBar = nullptr;

    TableCellsLayout m_layout;
    // Until the first layout the grid has this much room.
    double m_width = 390;
    std::optional<double> m_laidOutWidth;
    // While the cells are measured: what they tell of their heights is being taken in.
    bool m_measuring = false;
    double m_height = 0;
    double m_offset = 0;
};

} // namespace tovalen
