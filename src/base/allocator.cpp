#include "base/allocator.h"

#include <cstdlib>  // defines __GLIBC__ on glibc
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace base {

void return_big_blocks_at_once() {
#ifdef __GLIBC__
    // A fixed threshold also stops glibc from moving it. The trim threshold
    // may have been raised with it already (by frees during static set-up):
    // it goes back to its default too, so the heap's free top is returned.
    constexpr int BIG_BLOCK_BYTES = 128 * 1024;
    mallopt(M_MMAP_THRESHOLD, BIG_BLOCK_BYTES);
    mallopt(M_TRIM_THRESHOLD, BIG_BLOCK_BYTES);
#endif
}

}  // namespace base
