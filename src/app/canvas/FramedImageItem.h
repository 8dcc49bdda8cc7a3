#pragma once

#include "canvas/CropDrag.h"
#include "canvas/FramedPicture.h"

#include <QGraphicsObject>
#include <functional>
#include <optional>

namespace tovalen {

// An image component's picture on the canvas. In a frame it is cropped at the
// stored position; while its crop is being adjusted an orange border lines the
// frame and dragging the picture moves it inside the frame, drawing each new
// position at once and handing the last one to `commit` on release. Without a
// frame the picture is shown whole and takes no drag.
class FramedImageItem : public QGraphicsObject
{
    Q_OBJECT
public:
    using Commit = std::function<void(double x, double y)>;

    static constexpr double borderWidth = 2;

    FramedImageItem(Commit commit, QGraphicsItem* parent);

    // Takes the picture and whether its crop is being adjusted; a change of the
    // latter drops a drag under way.
    void sync(const FramedPicture& picture, bool adjusting);
    // Places the item over `frame`, in its parent's coordinates.
    void setFrame(const QRectF& frame);

    bool isAdjusting() const { return m_adjusting; }
    // The position being dragged to, none at rest.
    std::optional<QPointF> draft() const { return m_draft; }
    // The position drawn now: the draft, else the stored one.
    QPointF shownPosition() const;
    const QString& accessibleName() const { return m_picture.label; }

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;

private:
    bool takesDrags() const { return m_adjusting && m_picture.frameRatio.has_value(); }
    QSizeF overflow() const;
    void clearDrag();
    // False when the picture cannot be decoded.
    bool paintPicture(QPainter& painter, const QRectF& frame) const;
    void paintBorder(QPainter& painter, const QRectF& frame) const;

    Commit m_commit;
    FramedPicture m_picture;
    bool m_adjusting = false;
    QSizeF m_size;
    // The press that may start a drag, in item units.
    std::optional<QPointF> m_pressAt;
    std::optional<CropDrag> m_drag;
    std::optional<QPointF> m_draft;
};

} // namespace tovalen
