#pragma once

#include <QGraphicsObject>
#include <QIcon>
#include <QPointF>

class QWidget;

namespace tovalen {

// A square button of the canvas's handles, drawn as a symbol: a press released
// without moving is a click; a press that moves by the drag distance asks for a
// drag instead, once, when dragging is allowed.
class CanvasHandleButton : public QGraphicsObject
{
    Q_OBJECT
public:
    static constexpr double side = 30;

    CanvasHandleButton(const QIcon& symbol, const QString& help, const QString& accessibleName,
                       QGraphicsItem* parent);

    void setDraggable(bool draggable) { m_draggable = draggable; }
    const QString& accessibleName() const { return m_accessibleName; }
    // What a click does, for those who press the button without a pointer.
    void press() { Q_EMIT clicked(); }

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

Q_SIGNALS:
    void clicked();
    // The press moved far enough to drag; `source` is the widget that showed it.
    void dragRequested(QWidget* source);

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;

private:
    QIcon m_symbol;
    QString m_accessibleName;
    QPointF m_pressAt;
    bool m_pressed = false;
    bool m_draggable = false;
};

} // namespace tovalen
