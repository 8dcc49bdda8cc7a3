/*
 * Draws one styled text: the constructor fixes content and look, while height() and paint() each
 * set the width first, since it may differ between calls.
 */
#include "canvas/TextComponentDrawing.h"

#include "canvas/CanvasDrawingContext.h"

namespace tovalen {

TextComponentDrawing::TextComponentDrawing(const Component& component, const CanvasDrawingContext& context)
{
    m_text.setComponentText(component, StyledTextLook::of(component, context));
}

double TextComponentDrawing::height(double width)
{
    m_text.setWidth(width);
    return m_text.height();
}

void TextComponentDrawing::paint(QPainter& painter, const QRectF& rect)
{
    m_text.setWidth(rect.width());
    m_text.paint(painter, rect.topLeft());
}

} // namespace tovalen
