#include "platform/host_memory.h"

#include <cstdlib>  // tells __GLIBC__

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace plat {

void large_buffers_apart() {
#if defined(__GLIBC__)
    // glibc raises its threshold for mapped blocks after the first big one is freed, and the
    // pages that follow then fragment the heap; a fixed threshold keeps them mapped.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
}

}  // namespace plat
