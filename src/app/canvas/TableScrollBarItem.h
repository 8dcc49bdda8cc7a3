#pragma once

#include <QGraphicsObject>

namespace tovalen {

// The horizontal scroll bar under a table grid wider than its room: a track with a
// thumb that can be dragged, and a click on the track that moves by a page.
class TableScrollBarItem : public QGraphicsObject
{
    Q_OBJECT
public:
    static constexpr double thickness = 8;

    explicit TableScrollBarItem(QGraphicsItem* parent);

    // `visible` of `content` shows at a time; the bar is `visible` long.
    void setRange(double visible, double content);
    void setValue(double value);
    double value() const { return m_value; }
    double maximum() const { return std::max(m_content - m_visible, 0.0); }
    QRectF thumbRect() const;

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

Q_SIGNALS:
    // The user moved the bar.
    void moved(double value);

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;

private:
    void moveTo(double value);

    double m_visible = 0;
    double m_content = 0;
    double m_value = 0;
    std::optional<double> m_grabOffset;
};

} // namespace tovalen
