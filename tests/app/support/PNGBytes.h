#pragma once

// PNG files written byte by byte, for the kinds Qt's writer does not make: 16-bit
// samples with alpha, palettes with partly clear entries, gAMA and cHRM chunks.
#include <QByteArray>
#include <QList>
#include <QtEndian>
#include <array>
#include <functional>

namespace tovalen::test {

inline QByteArray pngBigEndian32(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToBigEndian<quint32>(value, bytes.data());
    return bytes;
}

inline quint32 pngCRC(const QByteArray& bytes)
{
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> entries{};
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            entries[n] = c;
        }
        return entries;
    }();
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : bytes)
        crc = table[(crc ^ quint8(byte)) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

inline QByteArray pngChunkOf(const QByteArray& type, const QByteArray& data)
{
    const QByteArray body = type + data;
    return pngBigEndian32(quint32(data.size())) + body + pngBigEndian32(pngCRC(body));
}

// gAMA of 1/2.2 and cHRM of the sRGB primaries, as image editors write them.
inline QByteArray gammaAndChromaticityChunks()
{
    QByteArray chromaticities;
    for (const quint32 value : {31270u, 32900u, 64000u, 33000u, 30000u, 60000u, 15000u, 6000u})
        chromaticities += pngBigEndian32(value);
    return pngChunkOf("gAMA", pngBigEndian32(45455)) + pngChunkOf("cHRM", chromaticities);
}

// A PNG of width × height at `bitDepth` and `colourType`, the chunks `beforeData`
// (PLTE, tRNS, gAMA, ...) ahead of the pixels, each row's samples from `row(y)`.
inline QByteArray pngOf(int width, int height, int bitDepth, int colourType, const QByteArray& beforeData,
                        const std::function<QByteArray(int y)>& row)
{
    QByteArray header = pngBigEndian32(quint32(width)) + pngBigEndian32(quint32(height));
    header += char(bitDepth);
    header += char(colourType);
    header += QByteArray(3, '\0'); // deflate, adaptive filtering, no interlace
    QByteArray lines;
    for (int y = 0; y < height; ++y)
        lines += QByteArray(1, '\0') + row(y); // filter type none
    const QByteArray zlibStream = qCompress(lines).mid(4); // without Qt's length prefix
    return QByteArray::fromHex("89504e470d0a1a0a") + pngChunkOf("IHDR", header) + beforeData +
           pngChunkOf("IDAT", zlibStream) + pngChunkOf("IEND", {});
}

// Samples of `bytes` bytes each (1 or 2), big-endian.
inline QByteArray pngSamples(const QList<int>& samples, int bytes)
{
    QByteArray out;
    for (const int sample : samples) {
        if (bytes == 2)
            out += char(sample >> 8);
        out += char(sample & 0xFF);
    }
    return out;
}

} // namespace tovalen::test
