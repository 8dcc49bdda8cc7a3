/*
 * Draws one swatch cell from two model roles: the colour text gives the fill and the current flag
 * decides on the check mark. The mark and then the focus ring are painted after the swatch, so
 * they lie on top of it. Painting and size hint share one height constant.
 */
#include "inspector/ColorSwatchDelegate.h"

#include "inspector/ColorSwatchModel.h"
#include "inspector/InspectorLook.h"

#include <QListView>
#include <QPainter>
#include <QPainterPath>

namespace tovalen {

namespace {

constexpr int swatchHeight = 26;

// The white tick sits on its own black disc, so it shows on light and dark swatches alike.
void paintCheckMark(QPainter& painter, const QPointF& centre)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawEllipse(centre, 8, 8);
    QPainterPath check;
    check.moveTo(centre + QPointF(-4, 0));
    check.lineTo(centre + QPointF(-1, 3));
    check.lineTo(centre + QPointF(4, -3));
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(check);
    painter.restore();
}

} // namespace

void ColorSwatchDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const
{
    const QRectF cell = QRectF(option.rect).adjusted(3, 0, -3, 0);
    // Centres the swatch vertically: in a cell 40 px high starting at 0, it runs from 7 to 33.
    const QRectF swatch(cell.left(), cell.center().y() - swatchHeight / 2.0, cell.width(), swatchHeight);
    const QString color = index.data(ColorSwatchModel::ColorTextRole).toString();
    QColor fill = InspectorLook::displayColor(color);
    if (!(option.state & QStyle::State_Enabled))
        fill.setAlphaF(0.5f);
    InspectorLook::paintSwatch(*painter, swatch, fill, InspectorLook::swatchOutline());
    if (index.data(ColorSwatchModel::IsCurrentRole).toBool())
        paintCheckMark(*painter, swatch.center());
    if (option.state & QStyle::State_HasFocus) {
        painter->save();
        painter->setPen(QPen(option.palette.color(QPalette::Highlight), 1));
        // The ring lies 1.5 px outside the swatch, within the 3 px left free on either side of the
        // cell.
        painter->drawRoundedRect(swatch.adjusted(-1.5, -1.5, 1.5, 1.5), 5, 5);
        painter->restore();
    }
}

QSize ColorSwatchDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    // As wide as the grid's column.
    const auto* view = qobject_cast<const QListView*>(option.widget);
    // Without a list view or a valid grid size, the width falls back to 16.
    const int width = view && view->gridSize().isValid() ? view->gridSize().width() : 16;
    return {width, swatchHeight};
}

} // namespace tovalen
