#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <functional>

namespace tovalen::test {

// Where a picture shows its parts: the boxes of its strongly red and strongly blue
// pixels. An upright turned picture has its red box above its blue box.
struct PictureBoxes
{
    QRect red;
    QRect blue;

    bool upright() const
    {
        return !red.isEmpty() && !blue.isEmpty() && red.bottom() < blue.top() &&
               std::abs(red.center().x() - blue.center().x()) <= 3;
    }
    QRect whole() const { return red | blue; }
};

inline QRect pixelBox(const QImage& image, QRect area, const std::function<bool(QRgb)>& matches)
{
    area &= image.rect();
    QRect box;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (matches(image.pixel(x, y)))
                box |= QRect(x, y, 1, 1);
    return box;
}

inline PictureBoxes pictureBoxes(const QImage& image, const QRect& area)
{
    return {pixelBox(image, area, [](QRgb c) { return qRed(c) > 190 && qGreen(c) < 70 && qBlue(c) < 70; }),
            pixelBox(image, area, [](QRgb c) { return qBlue(c) > 190 && qRed(c) < 70 && qGreen(c) < 70; })};
}

} // namespace tovalen::test
