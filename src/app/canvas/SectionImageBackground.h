#pragma once

#include "canvas/SectionBackgroundLayout.h"

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QString>
#include <optional>

class QPainter;

namespace tovalen {

class CanvasImageCache;
class Website;
struct Section;

// What lies behind a section band's content, in this order: the background
// colour, the background picture (covering the band at the crop position, or
// whole and centred) and the picture's colour overlay, all within the band. Also
// the shape the picture gives the band: the content width for a background that
// matches the content, and the picture's proportions when it is shown whole.
// The picture is decoded at the size it is drawn, once, through the canvas's
// cache; its proportions come from the file's header, read once per asset.
class SectionImageBackground
{
public:
    // Takes the section's values; true when the drawing or the band's shape changed.
    bool sync(const Section& section, const Website& site, CanvasImageCache* images);

    SectionBackgroundLayout layout() const { return {m_values.widthLimit, m_values.ratio}; }
    void paint(QPainter& painter, const QRectF& band) const;

private:
    struct Values
    {
        QColor colour;
        CanvasImageCache* images = nullptr;
        QString assetID;
        QString path;
        std::optional<QSize> pictureSize;
        bool whole = false;
        QPointF position{0.5, 0.5};
        QColor overlay;
        std::optional<double> widthLimit;
        std::optional<double> ratio;

        bool operator==(const Values&) const = default;
    };
    Values m_values;
};

} // namespace tovalen
