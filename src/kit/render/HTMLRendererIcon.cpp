/*
 * Packs PNG icons of three sizes into one ICO container held in memory. Each size is rendered
 * through the same cache, then the directory is written ahead of the image data it points to. A
 * failure in any size throws, so no partial icon is returned.
 */
#include "render/HTMLRendererImages.h"

#include "render/FaviconCache.h"
#include "render/HTMLRenderer.h"

#include <QList>
#include <utility>

namespace tovalen {

namespace {

// Appends the lowest `count` bytes, least significant first: 300 in two bytes becomes 0x2C, 0x01.
void little(QByteArray& bytes, quint32 value, int count)
{
    for (int i = 0; i < count; ++i)
        bytes.append(char((value >> (8 * i)) & 0xFF));
}

// Header, one 16-byte directory entry per image, then the PNG blocks in entry order.
QByteArray icoFile(const QList<std::pair<int, QByteArray>>& entries)
{
    constexpr int headerBytes = 6;
    constexpr int entryBytes = 16;
    QByteArray file;
    little(file, 0, 2); // reserved
    little(file, 1, 2); // icon
    little(file, quint32(entries.size()), 2);
    // Offsets count from the start of the file. With three entries the first PNG begins at 6 + 16
    // * 3 = 54, and the next at 54 plus the first one's size.
    quint32 offset = headerBytes + entryBytes * quint32(entries.size());
    for (const auto& [side, png] : entries) {
        // The field is one byte, where ICO reads 0 as 256.
        little(file, quint32(side) & 0xFF, 1); // width
        little(file, quint32(side) & 0xFF, 1); // height
        little(file, 0, 1);                    // colour count
        little(file, 0, 1);                    // reserved
        little(file, 1, 2);                    // colour planes
        little(file, 32, 2);                   // bits per pixel
        little(file, quint32(png.size()), 4);
        little(file, offset, 4);
        offset += quint32(png.size());
    }
    for (const auto& entry : entries)
        file.append(entry.second);
    return file;
}

} // namespace

QByteArray HTMLRenderer::faviconICO(const MediaAsset& asset)
{
    FaviconCache icons;
    return faviconICO(asset, icons);
}

QByteArray HTMLRenderer::faviconICO(const MediaAsset& asset, FaviconCache& icons)
{
    QList<std::pair<int, QByteArray>> entries;
    for (const int side : {16, 32, 48})
        entries.append({side, faviconPNG(asset, side, icons)});
    return icoFile(entries);
}

} // namespace tovalen
