/*
 * Checks the favicon files made from an asset: square PNGs with transparent padding, and an ICO
 * file that packs three of them behind a directory. The ICO is read in two ways, byte by byte here
 * and by the external icotool, whose test is skipped where the tool is missing. An asset whose
 * file has been deleted has to end in a FileError for both formats.
 */
#include "render/HTMLRenderer.h"
#include "render/HTMLRendererImages.h"

#include "TestImages.h"
#include "common/FileError.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QtEndian>
#include <gtest/gtest.h>

#include <functional>

namespace tovalen {
namespace {

// 300 × 150, opaque orange: fitted into a square it leaves transparent bands.
MediaAsset wideIcon()
{
    // The source format has no alpha, so any transparent pixel in a result comes from the padding.
    QImage image(300, 150, QImage::Format_RGB32);
    image.fill(QColor(255, 128, 0));
    return MediaAsset(test::encodeImage(image, "png"), QStringLiteral("png"));
}

// The asset is made normally and its file removed afterwards, so it still names a path where
// nothing is left.
MediaAsset missingFileAsset()
{
    const MediaAsset asset(test::photoJPEG(40, 40), QStringLiteral("jpg"));
    QFile::remove(asset.filePath());
    return asset;
}

TEST(Favicon, AWideIconIsCentredInATransparentSquare)
{
    const struct
    {
        int size;
        // An icon twice as wide as high fills half the square's height, which leaves a quarter
        // above and a quarter below: 64 gives an icon of 64 × 32 and bands of 16.
        int band; // transparent rows above and below
    } cases[] = {{64, 16}, {32, 8}, {180, 45}, {16, 4}};
    const MediaAsset icon = wideIcon();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        const QByteArray png = HTMLRenderer::faviconPNG(icon, c.size);
        ASSERT_TRUE(png.startsWith("\x89PNG"));
        const QImage image = test::decode(png).convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(image.size(), QSize(c.size, c.size));
        const int middle = c.size / 2;
        EXPECT_EQ(qAlpha(image.pixel(middle, 0)), 0);
        EXPECT_EQ(qAlpha(image.pixel(middle, c.band - 1)), 0);
        // Tested one row inside the icon, not on its edge. For 64, rows 15 and 48 have to be
        // transparent and rows 17 and 46 opaque, while the edge rows 16 and 47 are left unchecked.
        EXPECT_EQ(qAlpha(image.pixel(middle, c.band + 1)), 255);
        EXPECT_EQ(qAlpha(image.pixel(0, middle)), 255);
        EXPECT_EQ(qAlpha(image.pixel(c.size - 1, middle)), 255);
        EXPECT_EQ(qAlpha(image.pixel(middle, c.size - c.band - 2)), 255);
        EXPECT_EQ(qAlpha(image.pixel(middle, c.size - c.band)), 0);
        EXPECT_EQ(qAlpha(image.pixel(middle, c.size - 1)), 0);
        EXPECT_EQ(QColor(image.pixel(middle, middle)), QColor(255, 128, 0));
    }
}

TEST(Favicon, IcoHoldsThe16And32And48PixelPngsBehindItsDirectory)
{
    const MediaAsset icon = wideIcon();
    const QByteArray ico = HTMLRenderer::faviconICO(icon);
    // A header of 6 bytes and three directory entries of 16 make 54. Stopping here if there are
    // fewer keeps the pointer reads below inside the array.
    ASSERT_GE(ico.size(), 54);
    EXPECT_EQ(ico.left(6), QByteArray::fromHex("000001000300"));

    quint32 expectedOffset = 54;
    const int sides[] = {16, 32, 48};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(sides[i]);
        const char* entry = ico.constData() + 6 + 16 * i;
        // Width, height, no palette, a reserved zero, then 1 plane and 32 bits a pixel as
        // little-endian 16-bit numbers.
        const QByteArray fixed =
            QByteArray(1, char(sides[i])) + char(sides[i]) + QByteArray::fromHex("000001002000");
        EXPECT_EQ(QByteArray(entry, 8), fixed);
        const quint32 length = qFromLittleEndian<quint32>(entry + 8);
        const quint32 offset = qFromLittleEndian<quint32>(entry + 12);
        // The images have to follow the directory and each other without gaps; the check after the
        // loop also rules out bytes behind the last one.
        EXPECT_EQ(offset, expectedOffset);
        const QByteArray png = ico.mid(offset, length);
        EXPECT_EQ(png, HTMLRenderer::faviconPNG(icon, sides[i]));
        expectedOffset += length;
    }
    EXPECT_EQ(qsizetype(expectedOffset), ico.size());
}

TEST(Favicon, IcotoolListsTheThreeSizes)
{
    const QString icotool = QStandardPaths::findExecutable(QStringLiteral("icotool"));
    if (icotool.isEmpty())
        GTEST_SKIP() << "icotool (icoutils) is not installed; scripts/install-deps installs it";
    QTemporaryFile file;
    ASSERT_TRUE(file.open());
    file.write(HTMLRenderer::faviconICO(wideIcon()));
    // Closing writes out what is still buffered before icotool opens the file. The file itself
    // stays until the QTemporaryFile is destroyed.
    file.close();
    QProcess process;
    process.start(icotool, {QStringLiteral("-l"), file.fileName()});
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    const QStringList lines =
        QString::fromUtf8(process.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    // One line for each image, in directory order; the loop below indexes the lines and depends on
    // this count.
    ASSERT_EQ(lines.size(), 3);
    const int sides[] = {16, 32, 48};
    for (int i = 0; i < 3; ++i) {
        const QString size = QString::number(sides[i]);
        EXPECT_TRUE(lines[i].contains(u"--width=" + size + u" --height=" + size)) << lines[i].toStdString();
        EXPECT_TRUE(lines[i].contains(u"--bit-depth=32")) << lines[i].toStdString();
    }
}

TEST(Favicon, AnIconWhoseFileIsGoneIsACorruptFile)
{
    const MediaAsset icon = missingFileAsset();
    // The two lambdas have different types, so both are wrapped in std::function to share one
    // list.
    for (const auto& make : {std::function<void()>([&] { HTMLRenderer::faviconPNG(icon, 64); }),
                             std::function<void()>([&] { HTMLRenderer::faviconICO(icon); })}) {
        try {
            make();
            ADD_FAILURE() << "no error";
        } catch (const FileError& error) {
            EXPECT_EQ(error.code(), FileError::ReadCorruptFile);
        }
    }
}

} // namespace
} // namespace tovalen
