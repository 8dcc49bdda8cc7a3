#include "common/ByteBuffer.h"

#include <cstdint>
#include <sys/mman.h>
#include <unistd.h>

namespace tovalen::ByteBuffer {

namespace {

constexpr uintptr_t largePage = uintptr_t(2) << 20;
// Below this the advice would cover little of the buffer, or a buffer that the
// allocator carves out of its shared heap.
constexpr qsizetype smallestAdvised = qsizetype(8) << 20;

} // namespace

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

void adviseLargePages(const void* data, qsizetype size)
{
    if (size < smallestAdvised)
        return;
    const auto start = reinterpret_cast<uintptr_t>(data);
    const uintptr_t first = (start + largePage - 1) / largePage * largePage;
    const uintptr_t end = (start + uintptr_t(size)) / largePage * largePage;
    // Advice only: where the system has no huge pages, the buffer works as before.
    if (end > first)
        ::madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
}

QByteArray withRoomFor(qsizetype capacity)
{
    QByteArray bytes;
    bytes.reserve(capacity);
    adviseLargePages(bytes.constData(), capacity);
    return bytes;
}

} // namespace tovalen::ByteBuffer
