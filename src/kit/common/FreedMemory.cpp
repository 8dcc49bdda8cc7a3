/*
 * Asks glibc to return free heap pages; elsewhere the call does nothing.
 */
#include "common/FreedMemory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace tovalen {

void returnFreedMemoryToSystem()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

} // namespace tovalen
