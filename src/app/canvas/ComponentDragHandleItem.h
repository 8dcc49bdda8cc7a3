#pragma once

#include <QGraphicsObject>
#include <QPointF>
#include <QUuid>

namespace tovalen {

class EditorView;

// The grip left of the selected component: dragging it carries the component's
// drag token, which the cells of the same section take to move it there; a click
// without a drag (or the accessible press) selects the component, as the section grip
// selects its section.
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
    static QString accessibleName() { return QStringLiteral("Drag component"); }
    // What a click does, for those who press the handle without a pointer.
    void press() { Q_EMIT clicked(); }
    // What a drag of the handle carries.
    QString token() const;
    // Drags the component's token from `source`; returns when the drag ends.
    void startDrag(QWidget* source) const;

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

Q_SIGNALS:
    void clicked();

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;

private:
    EditorView& m_view;
    QUuid m_componentID;
    QPointF m_pressAt;
    bool m_pressed = false;
};

} // namespace tovalen
