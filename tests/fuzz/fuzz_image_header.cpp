// The header parser that sees every site image before a decoder does.
#include "render/ImageHeader.h"

#include <QBuffer>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    if (const std::optional<tovalen::ImageHeader> header = tovalen::ImageHeader::read(&buffer)) {
        if (header->size.isEmpty() || header->decodingBytes() < 0 || buffer.pos() != 0)
            __builtin_trap();
    }
    return 0;
}
