/*
 * Chooses the drawing class for a component by its kind; the caller owns the result.
 */
#include "canvas/ComponentDrawing.h"

#include "canvas/ButtonDrawing.h"
#include "canvas/ImageDrawing.h"
#include "canvas/RuleDrawing.h"
#include "canvas/TextComponentDrawing.h"

namespace tovalen {

std::unique_ptr<ComponentDrawing> ComponentDrawing::make(const Component& component,
                                                         const CanvasDrawingContext& context)
{
    switch (component.kind) {
    case ComponentKind::Image:
        return std::make_unique<ImageDrawing>(component, context);
    case ComponentKind::Button:
        return std::make_unique<ButtonDrawing>(component, context);
    case ComponentKind::Divider:
    case ComponentKind::Spacer:
        return std::make_unique<RuleDrawing>(component, context);
    // These share the text drawing made after the switch. Without a default label, a compiler that
    // checks enum switches can point out a kind added later, which would otherwise be drawn as
    // text.
    case ComponentKind::Table:
    case ComponentKind::Heading:
    case ComponentKind::Text:
        break;
    }
    return std::make_unique<TextComponentDrawing>(component, context);
}

} // namespace tovalen
