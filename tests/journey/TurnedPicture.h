#pragma once

#include "../kit/render/TestImages.h"

#include <QFile>
#include <gtest/gtest.h>

namespace tovalen::test {

// Writes a JPEG stored 300 × 200, left half red and right half blue, whose EXIF
// orientation 6 turns it a quarter clockwise: upright it is 200 × 300, red above blue.
inline void writeTurnedJpeg(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(withExifOrientation(encodeImage(twoColourImage(300, 200), "jpeg", 95), 6));
}

} // namespace tovalen::test
