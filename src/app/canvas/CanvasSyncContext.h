#pragma once

#include "canvas/CanvasDrawingContext.h"
#include "model/SiteDesign.h"

#include <QColor>
#include <QSet>
#include <QStringList>
#include <QUuid>
#include <optional>

namespace tovalen {

// Everything a page item compares with what it last showed when the website or
// the window's state changed: the drawing values, the selection and the outlines.
struct CanvasSyncContext
{
    CanvasDrawingContext drawing;
    std::optional<QUuid> sectionID;
    std::optional<QUuid> componentID;
    // The image whose crop is being adjusted.
    std::optional<QUuid> adjustingCropID;
    QSet<QUuid> issueComponentIDs;
    QColor accent;

    // What a component's drawing depends on besides the component itself.
    struct DrawingKey
    {
        SiteDesign design;
        double viewportWidth = 0;
        double desktopWidth = 0;
        QStringList assetIDs;

        bool operator==(const DrawingKey&) const = default;
    };
    DrawingKey drawingKey;
};

} // namespace tovalen
