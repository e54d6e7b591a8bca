#include "base/allocator.h"

#include <cstdint>
#include <cstdlib>  // defines __GLIBC__ on glibc
#include <string>
#if defined(MENDREL_JEMALLOC)
#include <jemalloc/jemalloc.h>
#include <sys/types.h>  // ssize_t, the type of jemalloc's decay times
#elif defined(__GLIBC__)
#include <malloc.h>
#endif
#if defined(__SANITIZE_ADDRESS__)
#define MENDREL_OWN_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MENDREL_OWN_ALLOCATOR 1
#endif
#endif

#if defined(MENDREL_OWN_ALLOCATOR)
// The sanitizer's allocator interface (GCC installs no header declaring it).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

#if defined(MENDREL_JEMALLOC)
// Read by jemalloc before the first block is handed out. Freed pages go back
// to the system 200 ms after they were last used (not the default 10 s, which
// held the memory of one stage of a check through the next), purged by
// background threads rather than by the threads that free, and at once rather
// than first marked as lazily reclaimable.
extern "C" const char* malloc_conf;
const char* malloc_conf = "background_thread:true,dirty_decay_ms:200,muzzy_decay_ms:0";
static_assert(MALLCTL_ARENAS_ALL == 4096, "the names of arena 4096 below mean every arena");
#endif

namespace base {

void return_big_blocks_at_once() {
#if defined(__GLIBC__) && !defined(MENDREL_JEMALLOC)
    // A fixed threshold also stops glibc from moving it. The trim threshold
    // may have been raised with it already (by frees during static set-up):
    // it goes back to its default too, so the heap's free top is returned.
    constexpr int BIG_BLOCK_BYTES = 128 * 1024;
    mallopt(M_MMAP_THRESHOLD, BIG_BLOCK_BYTES);
    mallopt(M_TRIM_THRESHOLD, BIG_BLOCK_BYTES);
#endif
}

void return_freed_pages_at_once() {
#if defined(MENDREL_JEMALLOC)
    // The arenas made from now on, then each one made already (the names of
    // arenas not yet made are refused: nothing to set there).
    ssize_t at_once = 0;
    for (const char* name : {"arenas.dirty_decay_ms", "arenas.muzzy_decay_ms"})
        mallctl(name, nullptr, nullptr, &at_once, sizeof at_once);
    unsigned arenas = 0;
    std::size_t size = sizeof arenas;
    mallctl("arenas.narenas", &arenas, &size, nullptr, 0);
    for (unsigned k = 0; k < arenas; ++k)
        for (const char* decay : {"dirty_decay_ms", "muzzy_decay_ms"}) {
            const std::string name = "arena." + std::to_string(k) + "." + decay;
            mallctl(name.c_str(), nullptr, nullptr, &at_once, sizeof at_once);
        }
#else
    return_big_blocks_at_once();
#endif
}

void release_free_memory() {
#if !defined(MENDREL_JEMALLOC)
    release_free_memory_now();
#endif
}

void release_free_memory_now() {
#if defined(MENDREL_JEMALLOC)
    mallctl("thread.tcache.flush", nullptr, nullptr, nullptr, 0);
    mallctl("arena.4096.purge", nullptr, nullptr, nullptr, 0);
#elif defined(__GLIBC__) && !defined(MENDREL_OWN_ALLOCATOR)
    // Under the address sanitizer glibc's heap is never set up: trimming it
    // would walk an arena that does not exist.
    malloc_trim(0);
#endif
}

std::size_t allocated_bytes() {
#if defined(MENDREL_OWN_ALLOCATOR)
    return __sanitizer_get_current_allocated_bytes();
#elif defined(MENDREL_JEMALLOC)
    // jemalloc's counts are a snapshot, taken anew at each new epoch. Blocks
    // freed into a thread's cache still count as allocated: they are taken off.
    std::uint64_t epoch = 1;
    mallctl("epoch", nullptr, nullptr, &epoch, sizeof epoch);
    std::size_t allocated = 0;
    std::size_t cached = 0;
    std::size_t size = sizeof allocated;
    mallctl("stats.allocated", &allocated, &size, nullptr, 0);
    mallctl("stats.arenas.4096.tcache_bytes", &cached, &size, nullptr, 0);
    return allocated - cached;
#elif defined(__GLIBC__)
    // The heap's blocks and those mapped on their own.
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
#else
    return 0;
#endif
}

}  // namespace base
