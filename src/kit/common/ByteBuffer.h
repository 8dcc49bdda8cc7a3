#pragma once

#include <QByteArray>

// The memory behind a QByteArray, for the few places that hand it to code outside Qt.
namespace tovalen::ByteBuffer {

// How many bytes of the buffer lie after the text. capacity() counts the room that a
// removal at the front left before the text as well, which lies elsewhere.
qsizetype roomAfter(const QByteArray& bytes);

// Empties `bytes`. When it held the only reference, the pages of its buffer go back to
// the system at once: the allocator keeps freed memory inside its heap resident, so a
// large text would otherwise still count while a model made of it grows elsewhere.
void discard(QByteArray& bytes);

} // namespace tovalen::ByteBuffer
