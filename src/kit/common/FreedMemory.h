#pragma once

namespace tovalen {

// Hands the memory that the allocator keeps after large buffers were freed back to
// the system. Freed memory in the middle of the heap otherwise stays resident, and a
// model read from a large text would sit on top of the text's old pages.
void returnFreedMemoryToSystem();

} // namespace tovalen
