/*
 * Paints a one-pixel line across a strip of fixed height, in the card border colour.
 */
#include "inspector/InspectorDivider.h"

#include "inspector/InspectorLook.h"

#include <QPainter>

namespace tovalen {

InspectorDivider::InspectorDivider(QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(sizeHint().height());
}

void InspectorDivider::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Row 6 of 13 leaves six pixels above and below.
    painter.fillRect(QRect(0, 6, width(), 1), InspectorLook::cardBorder(*this));
}

} // namespace tovalen
