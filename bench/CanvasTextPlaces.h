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

// Where a click puts the caret in `cell`'s text, in the middle of its first line, in
// the canvas's viewport; none when the cell holds no text or its text has no line yet.
inline std::optional<QPoint> firstLineClick(CanvasView& canvas, ComponentCellItem& cell)
{
    CanvasTextItem* item = cell.textItem();
    if (cell.component().kind != ComponentKind::Text || !item)
        return std::nullopt;
    const QTextLayout* layout = item->document()->firstBlock().layout();
    if (!layout || layout->lineCount() == 0)
        return std::nullopt;
    const QRectF line = layout->lineAt(0).naturalTextRect().translated(layout->position());
    return canvas.mapFromScene(item->mapToScene(line.center()));
}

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
            const std::optional<QPoint> click = firstLineClick(canvas, *cell);
            if (!click)
                continue;
            const QRect shown =
                canvas.mapFromScene(cell->textItem()->sceneBoundingRect()).boundingRect() & view;
            if (!view.contains(*click) || shown.isEmpty())
                continue;
            return WindowPlaces{
                {QStringLiteral("text"),
                 PixelRect{shown.x() + origin.x(), shown.y() + origin.y(), shown.width(), shown.height()}},
                {QStringLiteral("click"), PixelRect{click->x() + origin.x(), click->y() + origin.y(), 1, 1}}};
        }
    }
    return std::nullopt;
}

} // namespace tovalen::bench
