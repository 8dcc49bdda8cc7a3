#include "render/PremultipliedScaling.h"

#include <QColorSpace>
#include <gtest/gtest.h>

#include <algorithm>

namespace tovalen {
namespace {

// Colour and alpha that change along every row and column, so that a seam between
// bands or a wrong weighting of alpha shows.
QImage gradient(QSize size, QImage::Format format)
{
    QImage image(size, QImage::Format_RGBA64);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            const quint16 alpha = quint16(65535 * (x + y) / (size.width() + size.height()));
            image.setPixelColor(x, y, QColor::fromRgba64(quint16(65535 * x / size.width()),
                                                         quint16(65535 * y / size.height()), 30000, alpha));
        }
    }
    image.setColorSpace(QColorSpace(QColorSpace::Primaries::SRgb, 2.2f));
    return image.convertToFormat(format);
}

int largestDifference(const QImage& a, const QImage& b)
{
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
        }
    }
    return largest;
}

// Reduced band by band, a picture taller than several bands matches the reduction of
// its whole premultiplied copy, for sources of every depth.
TEST(PremultipliedScaling, BandByBandMatchesTheWholePremultipliedReduction)
{
    const QSize source(700, 1300);
    const QSize target(210, 390);
    for (const QImage::Format format : {QImage::Format_RGBA64, QImage::Format_ARGB32, QImage::Format_RGB32,
                                        QImage::Format_Grayscale16}) {
        SCOPED_TRACE(int(format));
        const QImage picture = gradient(source, format);
        const QImage reduced = PremultipliedScaling::scaledDown(picture, target);
        ASSERT_EQ(reduced.size(), target);
        const QImage whole = picture
                                 .convertToFormat(picture.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                                            : QImage::Format_RGB32)
                                 .scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        EXPECT_LE(largestDifference(reduced, whole), 2);
        EXPECT_EQ(reduced.hasAlphaChannel(), picture.hasAlphaChannel());
        EXPECT_EQ(reduced.colorSpace(), picture.colorSpace());
    }
}

} // namespace
} // namespace tovalen
