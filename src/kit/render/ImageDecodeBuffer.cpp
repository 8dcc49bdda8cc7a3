#include "render/ImageDecodeBuffer.h"

#include "common/ByteBuffer.h"

#include <sys/mman.h>

namespace tovalen {

namespace {

// The row length Qt gives an image it allocates itself: rows start on 32-bit bounds.
qsizetype rowBytes(int width, QImage::Format format)
{
    const qsizetype bits = qsizetype(width) * QImage::toPixelFormat(format).bitsPerPixel();
    return (bits + 31) / 32 * 4;
}

} // namespace

ImageDecodeBuffer::~ImageDecodeBuffer()
{
    release();
}

QImage ImageDecodeBuffer::imageOver(QSize size, QImage::Format format)
{
    if (size.isEmpty())
        return QImage();
    const qsizetype row = rowBytes(size.width(), format);
    const std::size_t needed = std::size_t(row) * std::size_t(size.height());
    if (needed > m_capacity) {
        release();
        // Straight from the system rather than the allocator, so that the memory is
        // fresh when advised and is given back whole.
        void* memory = ::mmap(nullptr, needed, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (memory == MAP_FAILED)
            return QImage();
        ByteBuffer::adviseLargePages(memory, qsizetype(needed));
        m_memory = memory;
        m_capacity = needed;
    }
    return QImage(static_cast<uchar*>(m_memory), size.width(), size.height(), row, format);
}

void ImageDecodeBuffer::release()
{
    if (m_memory)
        ::munmap(m_memory, m_capacity);
    m_memory = nullptr;
    m_capacity = 0;
}

} // namespace tovalen
