#pragma once

#include <QString>

namespace tovalen {

struct Component;
struct CanvasDrawingContext;

// What the site and the device add to a component when its text is shown for
// editing: the text size before responsive scaling, the widths it scales between
// and the site's font family ("serif", "monospace", anything else the system face).
struct StyledTextLook
{
    double baseSize = 18;
    double viewport = 1100;
    double desktop = 1100;
    QString family;

    // The look of `component` on the canvas that `context` draws; for a table, the
    // look of its cells.
    static StyledTextLook of(const Component& component, const CanvasDrawingContext& context);

    bool operator==(const StyledTextLook&) const = default;
};

} // namespace tovalen
