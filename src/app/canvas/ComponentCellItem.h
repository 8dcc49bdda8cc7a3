#pragma once

#include "canvas/CanvasSyncContext.h"
#include "canvas/ComponentDrawing.h"

#include <QGraphicsObject>
#include <QUuid>
#include <memory>
#include <optional>

namespace tovalen {

class CanvasTableItem;
class CanvasTextItem;
class ComponentDragHandleItem;
class FramedImageItem;
class EditorView;

// One component on the canvas: its drawing inside 6 px of padding, the selection
// or site-check outline, a click that selects it and the drop of a component of
// its own section. Kept for as long as its component exists in the shown section.
class ComponentCellItem : public QGraphicsObject
{
    Q_OBJECT
public:
    static constexpr double padding = 6;

    ComponentCellItem(EditorView& view, const QUuid& sectionID, QGraphicsItem* parent);

    // Takes the component's current value; its drawing is made again only when the
    // value or what it is drawn with changed. True when its height may have changed.
    bool sync(const Component& component, const CanvasSyncContext& context);
    // Lays the cell out `width` wide; its height follows.
    void setWidth(double width);
    double height() const { return m_size.height(); }
    // The height the cell takes at `width`, without laying it out.
    double heightFor(double width);

    const Component& component() const { return m_component; }
    const QUuid& sectionID() const { return m_sectionID; }
    bool isSelectedComponent() const { return m_selected; }
    ComponentDragHandleItem* dragHandle() const { return m_handle; }
    // The in-place editor of a heading or text; null for other kinds.
    CanvasTextItem* textItem() const { return m_textItem; }
    // The in-place editor of a table; null for other kinds.
    CanvasTableItem* tableItem() const { return m_tableItem; }
    // The drawn size of the cell's picture; none unless it shows one.
    std::optional<QSizeF> pictureSize() const;
    // The picture of an image component; null for other kinds and placeholders.
    FramedImageItem* framedImage() const { return m_framedImage; }
    // Whether dragging the drawing moves the component: images, buttons, dividers
    // and spacers, except a framed picture whose crop is being adjusted.
    bool isDragSource() const;

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

Q_SIGNALS:
    // The text or table inside took another height; the cell takes it at its next layout.
    void contentHeightChanged();

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void contextMenuEvent(QGraphicsSceneContextMenuEvent* event) override;
    void dragEnterEvent(QGraphicsSceneDragDropEvent* event) override;
    void dragMoveEvent(QGraphicsSceneDragDropEvent* event) override;
    void dropEvent(QGraphicsSceneDragDropEvent* event) override;

private:
    bool claimsDrop(const QGraphicsSceneDragDropEvent* event) const;
    void syncTextItem(const Component& component, const CanvasSyncContext& context);
    void syncTableItem(const Component& component, const CanvasSyncContext& context);
    void syncFramedImage(bool adjusting);
    void placeFramedImage();

    EditorView& m_view;
    QUuid m_sectionID;
    Component m_component{ComponentKind::Text};
    bool m_hasComponent = false;
    CanvasSyncContext::DrawingKey m_drawingKey;
    std::unique_ptr<ComponentDrawing> m_drawing;
    QSizeF m_size;
    bool m_selected = false;
    bool m_hasIssue = false;
    QColor m_accent;
    ComponentDragHandleItem* m_handle = nullptr;
    CanvasTextItem* m_textItem = nullptr;
    CanvasTableItem* m_tableItem = nullptr;
    FramedImageItem* m_framedImage = nullptr;
    bool m_adjustingCrop = false;
    QPointF m_pressAt;
};

} // namespace tovalen
