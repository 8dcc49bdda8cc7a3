#pragma once

#include <QGraphicsObject>
#include <QPointF>
#include <QUuid>

namespace tovalen {

class EditorView;

// The grip left of the selected component: dragging it carries the component's
// drag token, which the cells of the same section take to move it there.
class ComponentDragHandleItem : public QGraphicsObject
{
    Q_OBJECT
public:
    static constexpr double handleWidth = 22;
    static constexpr double handleHeight = 24;
    // How far the handle stands out to the left of its cell.
    static constexpr double offset = 24;

    ComponentDragHandleItem(EditorView& view, QGraphicsItem* parent);

    void setComponentID(const QUuid& id) { m_componentID = id; }
    // What a drag of the handle carries.
    QString token() const;
    // Drags the component's token from `source`; returns when the drag ends.
    void startDrag(QWidget* source) const;

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;

private:
    EditorView& m_view;
    QUuid m_componentID;
    QPointF m_pressAt;
};

} // namespace tovalen
