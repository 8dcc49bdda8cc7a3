#include "canvas/TextComponentDrawing.h"

#include "canvas/CanvasColor.h"
#include "canvas/CanvasDrawingContext.h"
#include "canvas/CanvasFont.h"
#include "model/Website.h"

namespace tovalen {

TextComponentDrawing::TextComponentDrawing(const Component& component, const CanvasDrawingContext& context)
{
    const Website& site = *context.site;
    const double size =
        component.displayedTextSize(site.textSize(component), context.viewportWidth, context.desktopWidth);
    m_text.setComponentText(component, CanvasFont::make(site.fontFamily(component), size),
                            CanvasColor::fromHex(component.color), component.kind == ComponentKind::Heading);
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
