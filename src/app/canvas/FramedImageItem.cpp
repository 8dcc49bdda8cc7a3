/*
 * Paints an image component's picture and lets a drag shift it while the crop is being adjusted. A
 * press is remembered, a move beyond the start distance opens a CropDrag, and that and each later
 * move produce a draft position that is painted at once. Release passes the draft to the commit
 * callback. The stored position in m_picture changes only through sync(); the draft hides it until
 * clearDrag() ends the gesture.
 */
#include "canvas/FramedImageItem.h"

#include "canvas/CanvasImageCache.h"
#include "canvas/ImageDrawing.h"
#include "canvas/PicturePlacement.h"

#include <QCursor>
#include <QGraphicsSceneMouseEvent>
#include <QPaintDevice>
#include <QPainter>
#include <cmath>

namespace tovalen {

namespace {
const QColor cropBorderColour(0xFF, 0x95, 0x00);
} // namespace

FramedImageItem::FramedImageItem(Commit commit, QGraphicsItem* parent)
    : QGraphicsObject(parent), m_commit(std::move(commit))
{
    setAcceptedMouseButtons(Qt::LeftButton);
}

void FramedImageItem::sync(const FramedPicture& picture, bool adjusting)
{
    if (picture != m_picture) {
        m_picture = picture;
        update();
    }
    if (adjusting == m_adjusting)
        return;
    m_adjusting = adjusting;
    clearDrag();
    if (takesDrags())
        setCursor(Qt::OpenHandCursor);
    else
        unsetCursor();
}

void FramedImageItem::setFrame(const QRectF& frame)
{
    setPos(frame.topLeft());
    if (frame.size() == m_size)
        return;
    // Must precede the new size, from which boundingRect() is computed. A mere move needs only
    // setPos() above.
    prepareGeometryChange();
    m_size = frame.size();
}

QPointF FramedImageItem::shownPosition() const
{
    return m_draft.value_or(QPointF(m_picture.cropX, m_picture.cropY));
}

QSizeF FramedImageItem::overflow() const
{
    // Cover matches what paintPicture() uses for a framed picture, and only framed pictures reach
    // this through a drag.
    return PicturePlacement{m_size, QSizeF(m_picture.size), PicturePlacement::Fit::Cover}.overflow();
}

QRectF FramedImageItem::boundingRect() const
{
    return {QPointF(0, 0), m_size};
}

void FramedImageItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    const QRectF frame = boundingRect();
    if (!paintPicture(*painter, frame))
        ImageDrawing::paintPlaceholder(*painter, frame, m_picture.placeholderText);
    if (takesDrags())
        paintBorder(*painter, frame);
}

bool FramedImageItem::paintPicture(QPainter& painter, const QRectF& frame) const
{
    if (!m_picture.images)
        return false;
    // Without a frame the item already has the picture's proportions: it is shown whole.
    const bool framed = m_picture.frameRatio.has_value();
    const PicturePlacement placement{frame.size(), QSizeF(m_picture.size),
                                     framed ? PicturePlacement::Fit::Cover : PicturePlacement::Fit::Contain};
    const QRectF target = placement.pictureRect(framed ? shownPosition() : QPointF(0.5, 0.5));
    const qreal pixelRatio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // The longer side in device pixels: a target of 300 by 200 at a pixel ratio of 2 asks for 600.
    const int neededSide = int(std::ceil(std::max(target.width(), target.height()) * pixelRatio));
    const std::optional<QImage> picture =
        m_picture.images->picture(m_picture.assetID, m_picture.path, neededSide);
    if (!picture)
        return false;
    painter.save();
    // A covering picture can reach beyond the frame, so it is trimmed here; intersecting keeps a
    // clip the painter already has.
    painter.setClipRect(frame, Qt::IntersectClip);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, *picture);
    painter.restore();
    return true;
}

void FramedImageItem::paintBorder(QPainter& painter, const QRectF& frame) const
{
    // Inside the frame's edge, so that it never covers what lies around the picture.
    const double half = borderWidth / 2;
    painter.save();
    painter.setPen(QPen(cropBorderColour, borderWidth, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(frame.adjusted(half, half, -half, -half));
    painter.restore();
}

void FramedImageItem::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    // At rest the press belongs to the cell: it selects and drags the component.
    if (!takesDrags()) {
        event->ignore();
        return;
    }
    m_pressAt = event->pos();
    event->accept();
}

void FramedImageItem::mouseMoveEvent(QGraphicsSceneMouseEvent* event)
{
    if (!m_pressAt || !takesDrags())
        return;
    // Measured from the press rather than from the previous move, so returning to the press point
    // gives back the starting position.
    const QPointF translation = event->pos() - *m_pressAt;
    if (!m_drag) {
        if (!CropDrag::started(translation))
            return;
        // Only the origin is fixed for the whole drag. The stored position and overflow are
        // refreshed below on each move, so a sync() or setFrame() in between is taken into
        // account.
        m_drag = CropDrag{QPointF(m_picture.cropX, m_picture.cropY), {}, {}};
    }
    m_drag->stored = QPointF(m_picture.cropX, m_picture.cropY);
    m_drag->overflow = overflow();
    m_draft = m_drag->position(translation);
    update();
}

void FramedImageItem::mouseReleaseEvent(QGraphicsSceneMouseEvent*)
{
    // Copied because clearDrag() empties m_draft. A press that never became a drag has no draft
    // and therefore commits nothing.
    const std::optional<QPointF> draft = m_draft;
    const bool commits = m_pressAt && takesDrags() && draft;
    clearDrag();
    // Last: the write brings the canvas up to date, this item included.
    if (commits)
        m_commit(draft->x(), draft->y());
}

void FramedImageItem::clearDrag()
{
    m_pressAt.reset();
    m_drag.reset();
    if (m_draft) {
        m_draft.reset();
        update();
    }
}

} // namespace tovalen
