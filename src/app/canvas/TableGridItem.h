#pragma once

#include <QColor>
#include <QGraphicsObject>
#include <QList>
#include <functional>
#include <optional>

namespace tovalen {

// The painted part of a table grid: the outside border, each cell's fill and border,
// and the mark on the selected cell. The cells' editors are its children. A press
// on a cell outside its text selects the cell.
class TableGridItem : public QGraphicsObject
{
    Q_OBJECT
public:
    struct CellLook
    {
        QRectF frame;
        QColor fill;
        QColor border;
        double borderWidth = 1;

        bool operator==(const CellLook&) const = default;
    };

    explicit TableGridItem(QGraphicsItem* parent);

    // Frames are in the item's coordinates; `size` includes the outside border.
    void setLooks(QList<CellLook> looks, QSizeF size, double outsideBorder, const QColor& outsideColor);
    void setMarkedCell(std::optional<qsizetype> index);
    std::optional<qsizetype> markedCell() const { return m_marked; }
    std::optional<qsizetype> cellAt(const QPointF& point) const;

    // Called with the index of the pressed cell.
    std::function<void(qsizetype)> onCellPressed;

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;

private:
    QList<CellLook> m_looks;
    QSizeF m_size;
    double m_outsideBorder = 0;
    QColor m_outsideColor;
    std::optional<qsizetype> m_marked;
};

} // namespace tovalen
