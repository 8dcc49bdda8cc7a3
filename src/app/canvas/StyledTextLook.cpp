/*
 * Gathers what the site and the drawing context contribute to a component's text into one value;
 * context.site is dereferenced, so it must be set.
 */
#include "canvas/StyledTextLook.h"

#include "canvas/CanvasDrawingContext.h"
#include "model/Website.h"

namespace tovalen {

StyledTextLook StyledTextLook::of(const Component& component, const CanvasDrawingContext& context)
{
    const Website& site = *context.site;
    return StyledTextLook{site.textSize(component), context.viewportWidth, context.desktopWidth,
                          site.fontFamily(component)};
}

} // namespace tovalen
