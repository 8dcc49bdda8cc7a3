#include "render/ImageHeader.h"

#include <limits>

#include <QIODevice>
#include <QList>
#include <QtEndian>
#include <algorithm>

namespace tovalen {

namespace {

// Exact-length reads at offsets from where the header starts; a short read is a
// truncated (or hostile) file.
class HeaderBytes
{
public:
    explicit HeaderBytes(QIODevice* device) : m_device(device), m_start(device->pos()) {}
    ~HeaderBytes() { m_device->seek(m_start); }
    HeaderBytes(const HeaderBytes&) = delete;
    HeaderBytes& operator=(const HeaderBytes&) = delete;

    std::optional<QByteArray> at(qint64 offset, qint64 count) const
    {
        // Checked before seeking: a buffer warns about a position past its end.
        if (offset < 0 || count < 0 || offset + count > m_device->size() - m_start ||
            !m_device->seek(m_start + offset))
            return std::nullopt;
        QByteArray bytes = m_device->read(count);
        if (bytes.size() != count)
            return std::nullopt;
        return bytes;
    }

private:
    QIODevice* m_device;
    qint64 m_start;
};

quint8 byteAt(const QByteArray& bytes, qsizetype index)
{
    return quint8(bytes[index]);
}

quint16 big16(const QByteArray& bytes, qsizetype index)
{
    return qFromBigEndian<quint16>(bytes.constData() + index);
}

quint32 big32(const QByteArray& bytes, qsizetype index)
{
    return qFromBigEndian<quint32>(bytes.constData() + index);
}

// ---- PNG: the signature and the IHDR chunk, which must come first ----

const QByteArray pngSignature = QByteArray::fromHex("89504e470d0a1a0a");

// Samples a pixel for a colour type at a bit depth, or 0 for a combination PNG forbids.
int pngComponents(quint8 colourType, quint8 bitDepth)
{
    const auto depthIn = [bitDepth](std::initializer_list<int> depths) {
        return std::find(depths.begin(), depths.end(), bitDepth) != depths.end();
    };
    switch (colourType) {
    case 0:
        return depthIn({1, 2, 4, 8, 16}) ? 1 : 0;
    case 2:
        return depthIn({8, 16}) ? 3 : 0;
    case 3:
        return depthIn({1, 2, 4, 8}) ? 1 : 0;
    case 4:
        return depthIn({8, 16}) ? 2 : 0;
    case 6:
        return depthIn({8, 16}) ? 4 : 0;
    default:
        return 0;
    }
}

std::optional<ImageHeader> pngHeader(const HeaderBytes& bytes)
{
    constexpr qint64 headerLength = 8 + 8 + 13; // signature, chunk length and type, IHDR data
    const std::optional<QByteArray> header = bytes.at(0, headerLength);
    if (!header || !header->startsWith(pngSignature) || big32(*header, 8) != 13 ||
        header->mid(12, 4) != "IHDR")
        return std::nullopt;
    constexpr quint32 largestSide = 0x7FFFFFFF;
    const quint32 width = big32(*header, 16);
    const quint32 height = big32(*header, 20);
    const quint8 bitDepth = byteAt(*header, 24);
    const quint8 colourType = byteAt(*header, 25);
    const int components = pngComponents(colourType, bitDepth);
    const bool standardMethods =
        byteAt(*header, 26) == 0 && byteAt(*header, 27) == 0 && byteAt(*header, 28) <= 1;
    if (width == 0 || height == 0 || width > largestSide || height > largestSide || components == 0 ||
        !standardMethods)
        return std::nullopt;
    ImageHeader result;
    result.format = ImageHeader::Format::PNG;
    result.size = QSize(int(width), int(height));
    result.components = components;
    result.bitsPerComponent = bitDepth;
    result.indexed = colourType == 3;
    return result;
}

// ---- JPEG: the marker segments up to the first scan header ----

constexpr quint8 startOfScan = 0xDA;
constexpr quint8 endOfImage = 0xD9;
// Legitimate files carry a few dozen segments before their first scan.
constexpr int segmentLimit = 1024;

struct JPEGComponent
{
    int horizontalSampling = 1;
    int verticalSampling = 1;
};

struct JPEGFrame
{
    QSize size;
    bool progressive = false;
    QList<JPEGComponent> components;
};

bool isStandalone(quint8 marker)
{
    return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7);
}

bool isFrame(quint8 marker)
{
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// Sequential and progressive, Huffman or arithmetic coded: what libjpeg decodes.
bool isDecodableFrame(quint8 marker)
{
    return marker == 0xC0 || marker == 0xC1 || marker == 0xC2 || marker == 0xC9 || marker == 0xCA;
}

std::optional<JPEGFrame> jpegFrame(quint8 marker, const QByteArray& payload)
{
    if (!isDecodableFrame(marker) || payload.size() < 6)
        return std::nullopt;
    const int count = byteAt(payload, 5);
    if (byteAt(payload, 0) != 8 || (count != 1 && count != 3 && count != 4) ||
        payload.size() != 6 + 3 * count)
        return std::nullopt;
    JPEGFrame frame;
    frame.size = QSize(big16(payload, 3), big16(payload, 1));
    frame.progressive = marker == 0xC2 || marker == 0xCA;
    if (frame.size.isEmpty()) // a height of 0 waits for a DNL marker, which libjpeg refuses
        return std::nullopt;
    for (int index = 0; index < count; ++index) {
        const quint8 sampling = byteAt(payload, 6 + 3 * index + 1);
        const JPEGComponent component{sampling >> 4, sampling & 0x0F};
        if (component.horizontalSampling < 1 || component.horizontalSampling > 4 ||
            component.verticalSampling < 1 || component.verticalSampling > 4)
            return std::nullopt;
        frame.components.append(component);
    }
    return frame;
}

qint64 roundedUp(qint64 value, qint64 multiple)
{
    return (value + multiple - 1) / multiple * multiple;
}

qint64 dividedUp(qint64 value, qint64 divisor)
{
    return (value + divisor - 1) / divisor;
}

// libjpeg's whole-image coefficient arrays: per component its 8 × 8 blocks, padded
// to whole MCUs, 64 coefficients of two bytes each.
qint64 coefficientBytes(const JPEGFrame& frame)
{
    int widest = 1;
    int tallest = 1;
    for (const JPEGComponent& component : frame.components) {
        widest = std::max(widest, component.horizontalSampling);
        tallest = std::max(tallest, component.verticalSampling);
    }
    qint64 bytes = 0;
    for (const JPEGComponent& component : frame.components) {
        const qint64 across =
            dividedUp(qint64(frame.size.width()) * component.horizontalSampling, 8 * widest);
        const qint64 down = dividedUp(qint64(frame.size.height()) * component.verticalSampling, 8 * tallest);
        bytes += roundedUp(across, component.horizontalSampling) *
                 roundedUp(down, component.verticalSampling) * 64 * 2;
    }
    return bytes;
}

// Whether the first scan holds every component of the frame; any other sequential
// file has several scans, and libjpeg buffers its coefficients as for a progressive one.
std::optional<bool> scanHoldsEveryComponent(const QByteArray& payload, const JPEGFrame& frame)
{
    if (payload.isEmpty())
        return std::nullopt;
    const int count = byteAt(payload, 0);
    if (count < 1 || count > frame.components.size() || payload.size() != 4 + 2 * count)
        return std::nullopt;
    return count == frame.components.size();
}

ImageHeader jpegResult(const JPEGFrame& frame, bool singleScan)
{
    ImageHeader result;
    result.format = ImageHeader::Format::JPEG;
    result.size = frame.size;
    result.components = int(frame.components.size());
    result.bitsPerComponent = 8;
    if (frame.progressive || !singleScan)
        result.coefficientBytes = coefficientBytes(frame);
    return result;
}

// The marker at `offset`, past any fill bytes; `offset` moves behind it.
std::optional<quint8> nextMarker(const HeaderBytes& bytes, qint64& offset)
{
    std::optional<QByteArray> marker = bytes.at(offset, 2);
    if (!marker || byteAt(*marker, 0) != 0xFF)
        return std::nullopt;
    while (byteAt(*marker, 1) == 0xFF) {
        marker = bytes.at(++offset, 2);
        if (!marker)
            return std::nullopt;
    }
    offset += 2;
    return byteAt(*marker, 1);
}

std::optional<ImageHeader> jpegHeader(const HeaderBytes& bytes)
{
    const std::optional<QByteArray> start = bytes.at(0, 2);
    if (!start || *start != QByteArray::fromHex("ffd8"))
        return std::nullopt;
    std::optional<JPEGFrame> frame;
    qint64 offset = 2;
    for (int segments = 0; segments < segmentLimit; ++segments) {
        const std::optional<quint8> marker = nextMarker(bytes, offset);
        if (!marker || *marker == 0x00 || *marker == 0xD8 || *marker == endOfImage)
            return std::nullopt;
        if (isStandalone(*marker))
            continue;
        const std::optional<QByteArray> lengthBytes = bytes.at(offset, 2);
        const qint64 length = lengthBytes ? big16(*lengthBytes, 0) : 0;
        if (length < 2)
            return std::nullopt;
        const bool needed = isFrame(*marker) || *marker == startOfScan;
        const std::optional<QByteArray> payload = needed ? bytes.at(offset + 2, length - 2) : QByteArray();
        if (!payload)
            return std::nullopt;
        offset += length;
        if (isFrame(*marker)) {
            if (frame) // libjpeg refuses a second frame header
                return std::nullopt;
            frame = jpegFrame(*marker, *payload);
            if (!frame)
                return std::nullopt;
        } else if (*marker == startOfScan) {
            const std::optional<bool> singleScan =
                frame ? scanHoldsEveryComponent(*payload, *frame) : std::nullopt;
            if (!singleScan)
                return std::nullopt;
            return jpegResult(*frame, *singleScan);
        }
    }
    return std::nullopt;
}

} // namespace

QByteArray ImageHeader::qtFormat() const
{
    return format == Format::PNG ? QByteArrayLiteral("png") : QByteArrayLiteral("jpeg");
}

qint64 ImageHeader::pixelCount() const
{
    return qint64(size.width()) * qint64(size.height());
}

qint64 ImageHeader::decodingBytes() const
{
    const qint64 bytesPerSample = bitsPerComponent > 8 ? 2 : 1;
    const qint64 samples = format == Format::PNG ? 4 : components;
    // A PNG may claim sides of 2^31 - 1: the product then passes what 64 bits hold,
    // and any such image is far over every budget anyway.
    qint64 bytes = 0;
    if (__builtin_mul_overflow(pixelCount(), samples * bytesPerSample, &bytes) ||
        __builtin_add_overflow(bytes, coefficientBytes, &bytes))
        return std::numeric_limits<qint64>::max();
    return bytes;
}

std::optional<ImageHeader> ImageHeader::read(QIODevice* device)
{
    if (!device || !device->isReadable() || device->isSequential())
        return std::nullopt;
    const HeaderBytes bytes(device);
    if (std::optional<ImageHeader> png = pngHeader(bytes))
        return png;
    return jpegHeader(bytes);
}

} // namespace tovalen
