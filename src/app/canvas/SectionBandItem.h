#pragma once

#include "canvas/CanvasItemKeys.h"
#include "canvas/CanvasSyncContext.h"
#include "canvas/CanvasText.h"
#include "canvas/SectionImageBackground.h"
#include "model/Section.h"

#include <QGraphicsObject>
#include <QHash>

namespace tovalen {

class ComponentCellItem;
class EditorView;
class SectionHandlesItem;

// One section of the page: its background (colour, picture and overlay) across the
// full width or the content width, its components in columns within the content
// width and its padding, the selection outline around the full width, and a click
// on the band that selects the section. Its cells are kept by
// component identifier; only components that came or went add or remove cells.
class SectionBandItem : public QGraphicsObject
{
    Q_OBJECT
public:
    static constexpr double emptyNotePadding = 20;

    SectionBandItem(EditorView& view, const QUuid& sectionID, QGraphicsItem* parent);

    void sync(const Section& section, const CanvasSyncContext& context);
    // Whether the last sync was of this section value.
    bool shows(const Section& section) const { return section == m_section; }
    // Lays the band out `width` wide; its height follows.
    void setWidth(double width);
    double height() const { return m_size.height(); }

    const QUuid& sectionID() const { return m_sectionID; }
    QList<ComponentCellItem*> cells() const { return m_cells; }
    SectionHandlesItem* handles() const { return m_handles; }
    // The rectangle the components are laid out in.
    QRectF contentRect() const { return m_contentRect; }
    // Where the background is drawn: the full width, or less when it matches the content.
    QRectF backgroundRect() const { return m_backgroundRect; }

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

Q_SIGNALS:
    // A cell's content took another height; the band lays out again at its next width.
    void contentHeightChanged();

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void contextMenuEvent(QGraphicsSceneContextMenuEvent* event) override;
    void dragEnterEvent(QGraphicsSceneDragDropEvent* event) override;
    void dragMoveEvent(QGraphicsSceneDragDropEvent* event) override;
    void dropEvent(QGraphicsSceneDragDropEvent* event) override;

private:
    void syncCells(const CanvasSyncContext& context);
    void cellHeightChanged();
    // The components' frames at a content width, relative to the content's corner.
    QList<QRectF> cellFrames(double contentWidth) const;
    bool claimsDrop(const QGraphicsSceneDragDropEvent* event) const;

    EditorView& m_view;
    QUuid m_sectionID;
    Section m_section;
    QList<ComponentCellItem*> m_cells;
    QHash<CanvasItemKey, ComponentCellItem*> m_cellsByKey;
    SectionHandlesItem* m_handles = nullptr;
    SectionImageBackground m_background;
    QColor m_accent;
    bool m_selected = false;
    bool m_phone = false;
    double m_padding = 0;
    double m_contentWidth = 1100;
    CanvasText m_emptyNote;
    QSizeF m_size;
    QRectF m_backgroundRect;
    QRectF m_contentRect;
    bool m_needsLayout = true;
    // While the cells are laid out: what they tell of their heights is being taken in.
    bool m_measuring = false;
};

} // namespace tovalen
