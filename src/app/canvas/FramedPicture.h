#pragma once

#include <QColor>
#include <QSize>
#include <QString>
#include <optional>

namespace tovalen {

class CanvasImageCache;

// What an image component's picture item draws: the asset to take from the cache,
// its upright size, the frame and the stored crop position.
struct FramedPicture
{
    CanvasImageCache* images = nullptr;
    QString assetID;
    QString path;
    QSize size;
    // Width over height of the frame; none shows the whole picture, never cropped.
    std::optional<double> frameRatio;
    double cropX = 0.5;
    double cropY = 0.5;
    // The placeholder's text colour, for a picture that turns out undecodable.
    QColor placeholderText;
    // What a screen reader says for the picture: the component's text.
    QString label;

    bool operator==(const FramedPicture&) const = default;
};

} // namespace tovalen
