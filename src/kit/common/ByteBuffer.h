#pragma once

#include <QByteArray>

// The memory behind a QByteArray, for the few places that hand it to code outside Qt
// or fill large buffers.
namespace tovalen::ByteBuffer {

// How many bytes of the buffer lie after the text. capacity() counts the room that a
// removal at the front left before the text as well, which lies elsewhere.
qsizetype roomAfter(const QByteArray& bytes);

// Empties `bytes`. When it held the only reference, the pages of its buffer go back to
// the system at once: the allocator keeps freed memory inside its heap resident, so a
// large text would otherwise still count while a model made of it grows elsewhere.
void discard(QByteArray& bytes);

// Asks the system to back the large buffer at `data` with huge pages. Each first
// touch of a fresh page traps into the kernel; on a virtual machine that trap costs
// several microseconds, so filling tens of megabytes of new memory 4 KB at a time
// costs more than writing the bytes. With 2 MB pages the same buffer takes a few
// dozen traps. Smaller buffers, and the ends of a buffer that do not fill a huge
// page, are left as they are.
void adviseLargePages(const void* data, qsizetype size);

// An empty array with room for `capacity` bytes, advised as above.
QByteArray withRoomFor(qsizetype capacity);

} // namespace tovalen::ByteBuffer
