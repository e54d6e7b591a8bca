#include "base/allocator.h"

#include <cstdlib>  // defines __GLIBC__ on glibc
#if defined(__SANITIZE_ADDRESS__)
#define MENDREL_OWN_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MENDREL_OWN_ALLOCATOR 1
#endif
#endif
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

void release_free_memory() {
    // Under the address sanitizer glibc's heap is never set up: trimming it
    // would walk an arena that does not exist.
#if defined(__GLIBC__) && !defined(MENDREL_OWN_ALLOCATOR)
    malloc_trim(0);
#endif
}

}  // namespace base
