#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QList>
#include <QPainter>
#include <cstdlib>

namespace tovalen::test {

const QColor quadrantTopLeft(0xFF, 0x00, 0x00);
const QColor quadrantTopRight(0x00, 0x00, 0xFF);
const QColor quadrantBottomLeft(0x00, 0xFF, 0x00);
const QColor quadrantBottomRight(0xFF, 0xFF, 0x00);

// The image in the PNG format, as a package holds it.
inline QByteArray encodedPng(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A PNG of width × height in four flat quadrants, by default red, blue above and
// green, yellow below; else `colours` top left, top right, bottom left, bottom right.
inline QByteArray quadrantPng(int width, int height,
                              const QList<QColor>& colours = {quadrantTopLeft, quadrantTopRight,
                                                              quadrantBottomLeft, quadrantBottomRight})
{
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    const int halfWidth = width / 2;
    const int halfHeight = height / 2;
    painter.fillRect(0, 0, halfWidth, halfHeight, colours[0]);
    painter.fillRect(halfWidth, 0, width - halfWidth, halfHeight, colours[1]);
    painter.fillRect(0, halfHeight, halfWidth, height - halfHeight, colours[2]);
    painter.fillRect(halfWidth, halfHeight, width - halfWidth, height - halfHeight, colours[3]);
    painter.end();
    return encodedPng(image);
}

// Within `tolerance` in each channel.
inline bool nearColour(const QColor& seen, const QColor& expected, int tolerance = 4)
{
    return std::abs(seen.red() - expected.red()) <= tolerance &&
           std::abs(seen.green() - expected.green()) <= tolerance &&
           std::abs(seen.blue() - expected.blue()) <= tolerance;
}

} // namespace tovalen::test
