#pragma once

// Where a benchmark that types into the real application from outside clicks: the
// first text on the canvas whose first line shows, found in a window of the
// benchmark's own process (bench/WindowPlaces.h).
#include "PixelRect.h"
#include "WindowPlaces.h"

#include "canvas/CanvasTextItem.h"
#include "canvas/CanvasView.h"
#include "canvas/ComponentCellItem.h"
#include "canvas/PageItem.h"
#include "canvas/SectionBandItem.h"
#include "window/DocumentWindow.h"
#include "window/EditorContent.h"
#include "window/PageCanvasColumn.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <optional>

namespace tovalen::bench {

// "text": the part of the first text in view whose first line shows; "click": the
// middle of that line, where a click puts the caret.
inline std::optional<WindowPlaces> canvasTextPlaces(DocumentWindow& window)
{
    auto* column = qobject_cast<PageCanvasColumn*>(window.editorContent()->canvas());
    if (!column)
        return std::nullopt;
    CanvasView& canvas = *column->canvas();
    const QRect view = canvas.viewport()->rect();
    const QPoint origin = canvas.viewport()->mapTo(&window, QPoint(0, 0));
    for (SectionBandItem* band : canvas.page()->bands()) {
        for (ComponentCellItem* cell : band->cells()) {
            CanvasTextItem* item = cell->textItem();
            if (cell->component().kind != ComponentKind::Text || !item)
                continue;
            const QTextLayout* layout = item->document()->firstBlock().layout();
            if (!layout || layout->lineCount() == 0)
                continue;
            const QRectF line = layout->lineAt(0).naturalTextRect().translated(layout->position());
            const QPoint click = canvas.mapFromScene(item->mapToScene(line.center()));
            const QRect shown = canvas.mapFromScene(item->sceneBoundingRect()).boundingRect() & view;
            if (!view.contains(click) || shown.isEmpty())
                continue;
            return WindowPlaces{
                {QStringLiteral("text"),
                 PixelRect{shown.x() + origin.x(), shown.y() + origin.y(), shown.width(), shown.height()}},
                {QStringLiteral("click"), PixelRect{click.x() + origin.x(), click.y() + origin.y(), 1, 1}}};
        }
    }
    return std::nullopt;
}

} // namespace tovalen::bench
