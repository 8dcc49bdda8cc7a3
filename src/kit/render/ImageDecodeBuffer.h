#pragma once

#include <QImage>
#include <QSize>

#include <cstddef>

namespace tovalen {

// Memory that one thread decodes image after image into. A decoder handed an image of
// exactly the size and format it makes writes into that image's pixels rather than
// allocating its own; a buffer kept from one image to the next, and backed by huge
// pages, spares each decode the first touch of tens of megabytes of fresh memory,
// which on a virtual machine costs more than the decoding itself, and spares the
// other threads of the process the address-space changes that freeing it forces on
// them. Not for several threads at once.
class ImageDecodeBuffer
{
public:
    ImageDecodeBuffer() = default;
    ~ImageDecodeBuffer();
    ImageDecodeBuffer(const ImageDecodeBuffer&) = delete;
    ImageDecodeBuffer& operator=(const ImageDecodeBuffer&) = delete;

    // A writable image of `size` and `format` over this buffer's memory, which grows
    // when it is too small. Its pixels are whatever the last image left there. It is
    // valid until the next call, and until the buffer goes; a null image when the
    // memory cannot be had.
    QImage imageOver(QSize size, QImage::Format format);

    // The bytes held now.
    std::size_t capacity() const { return m_capacity; }

private:
    void release();

    void* m_memory = nullptr;
    std::size_t m_capacity = 0;
};

} // namespace tovalen
