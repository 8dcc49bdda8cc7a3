#include "common/ByteBuffer.h"

#include <cstdint>
#include <sys/mman.h>
#include <unistd.h>

namespace tovalen::ByteBuffer {

qsizetype roomAfter(const QByteArray& bytes)
{
    // Only reads: data_ptr() has no const form.
    return const_cast<QByteArray&>(bytes).data_ptr().freeSpaceAtEnd();
}

void discard(QByteArray& bytes)
{
    // Whole pages inside the buffer only, so that the allocator's own records around
    // it stay; nobody reads the buffer again, since it is freed right after.
    if (bytes.isDetached()) {
        const auto page = uintptr_t(::sysconf(_SC_PAGESIZE));
        const auto start = reinterpret_cast<uintptr_t>(bytes.constData());
        const uintptr_t first = (start + page - 1) / page * page;
        const uintptr_t end = (start + uintptr_t(bytes.size() + roomAfter(bytes))) / page * page;
        if (end > first)
            ::madvise(reinterpret_cast<void*>(first), end - first, MADV_DONTNEED);
    }
    bytes = QByteArray();
}

} // namespace tovalen::ByteBuffer
