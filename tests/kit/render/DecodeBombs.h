#pragma once

// Small image files whose headers make a decoder hold far more memory than the
// files themselves: they stand for what a hostile document can carry.
#include <QByteArray>
#include <QtEndian>
#include <zlib.h>

#include <algorithm>

namespace tovalen::test {

inline QByteArray bigEndian16(quint16 value)
{
    QByteArray bytes(2, '\0');
    qToBigEndian<quint16>(value, bytes.data());
    return bytes;
}

inline QByteArray bigEndian32(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToBigEndian<quint32>(value, bytes.data());
    return bytes;
}

// FF, the marker, the length (counting itself) and the payload.
inline QByteArray jpegSegment(quint8 marker, const QByteArray& payload)
{
    return QByteArray(1, char(0xFF)) + char(marker) + bigEndian16(quint16(payload.size() + 2)) + payload;
}

// A JPEG with the frame header `frameMarker` (0xC0 baseline, 0xC2 progressive, ...)
// of width × height pixels, one component for each sampling byte (horizontal factor
// in the high nibble), and a first scan over its first `scanComponents` components:
// one quantisation table, one DC Huffman table with a single one-bit code and a DC
// scan of a few zero bytes.
inline QByteArray jpegFile(quint8 frameMarker, quint16 width, quint16 height, const QByteArray& samplings,
                           int scanComponents)
{
    const QByteArray quantisation = QByteArray(1, '\0') + QByteArray(64, 1);
    QByteArray frame = QByteArray(1, 8) + bigEndian16(height) + bigEndian16(width) + char(samplings.size());
    for (qsizetype index = 0; index < samplings.size(); ++index)
        frame += QByteArray(1, char(index + 1)) + samplings[index] + char(0);
    QByteArray scan(1, char(scanComponents));
    for (int component = 1; component <= scanComponents; ++component)
        scan += QByteArray(1, char(component)) + char(0);
    scan += QByteArray(3, '\0'); // spectral selection 0...0, no successive approximation
    const QByteArray dcTable = QByteArray(1, '\0') + char(1) + QByteArray(15, '\0') + char(0);
    return QByteArray::fromHex("ffd8") + jpegSegment(0xDB, quantisation) + jpegSegment(frameMarker, frame) +
           jpegSegment(0xC4, dcTable) + jpegSegment(0xDA, scan) + QByteArray(16, '\0') +
           QByteArray::fromHex("ffd9");
}

// A progressive JPEG of side × side pixels whose components are all sampled 1 × 1.
// libjpeg keeps the whole coefficient array of a progressive image, two bytes a
// sample: side² × components × 2 bytes.
inline QByteArray progressiveJPEG(quint16 side, int components)
{
    return jpegFile(0xC2, side, side, QByteArray(components, 0x11), components);
}

inline QByteArray pngChunk(const QByteArray& type, const QByteArray& data)
{
    const QByteArray body = type + data;
    const uLong crc =
        ::crc32(::crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(body.constData()), uInt(body.size()));
    return bigEndian32(quint32(data.size())) + body + bigEndian32(quint32(crc));
}

// The zlib stream of `count` zero bytes, compressed piece by piece so that the
// zeros never exist in memory at once.
inline QByteArray deflatedZeros(qint64 count)
{
    z_stream stream{};
    deflateInit(&stream, Z_BEST_COMPRESSION);
    static const QByteArray zeros(1 << 16, '\0');
    QByteArray out;
    char piece[1 << 16];
    qint64 left = count;
    int flush = Z_NO_FLUSH;
    do {
        const qint64 take = std::min<qint64>(left, zeros.size());
        left -= take;
        flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.constData()));
        stream.avail_in = uInt(take);
        do {
            stream.next_out = reinterpret_cast<Bytef*>(piece);
            stream.avail_out = sizeof piece;
            deflate(&stream, flush);
            out.append(piece, qsizetype(sizeof piece - stream.avail_out));
        } while (stream.avail_out == 0);
    } while (flush != Z_FINISH);
    deflateEnd(&stream);
    return out;
}

inline QByteArray pngFile(quint32 width, quint32 height, quint8 bitDepth, quint8 colourType,
                          const QByteArray& imageData)
{
    const QByteArray header =
        bigEndian32(width) + bigEndian32(height) + char(bitDepth) + char(colourType) + QByteArray(3, '\0');
    return QByteArray::fromHex("89504e470d0a1a0a") + pngChunk("IHDR", header) + pngChunk("IDAT", imageData) +
           pngChunk("IEND", QByteArray());
}

// A PNG whose header claims width × height pixels (RGBA, 8 bits, unless told) over
// an empty data stream.
inline QByteArray claimedPNG(quint32 width, quint32 height, quint8 bitDepth = 8, quint8 colourType = 6)
{
    return pngFile(width, height, bitDepth, colourType, QByteArray::fromHex("789c030000000001"));
}

// A 16-bit grey PNG of side × side black pixels.
inline QByteArray sixteenBitGreyPNG(quint32 side)
{
    const qint64 rowBytes = 1 + 2 * qint64(side); // filter byte and samples
    return pngFile(side, side, 16, 0, deflatedZeros(rowBytes * side));
}

} // namespace tovalen::test
