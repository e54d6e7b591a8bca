#pragma once
// How the program's allocator hands memory back to the system.
#include <cstddef>

namespace base {

// Makes big blocks (128 KiB and up) go back to the system as soon as they are
// freed. glibc otherwise raises that threshold each time such a block is freed,
// after which the big temporary buffers of an open (decoded records, flattened
// rings) come from the heap and stay resident. jemalloc needs nothing here:
// its settings are compiled in and hand freed pages back within a fraction of
// a second. Called once, first thing.
void return_big_blocks_at_once();

// Hands the allocator's free pages back to the system, those amid its heaps
// included: glibc keeps them resident otherwise, and each thread's heap keeps
// its own. For the end of a stage that freed much more than it keeps. Nothing
// under jemalloc, whose background threads hand free pages back within a
// fraction of a second anyway (purging at once only cost time, in threads
// waiting for one another, and lowered no peak).
void release_free_memory();

// Hands every free page back to the system now, those a thread keeps for
// itself and those jemalloc would keep a little longer included: for a
// measurement of resident memory that must start from the memory in use,
// and for the end of a stage whose threads freed much more than the stage
// after it makes: the pages freed on other threads' heaps would otherwise
// stay resident beside it for a fraction of a second, which a short stage
// spends whole.
void release_free_memory_now();

// From here on every freed page goes back to the system at once, not a moment
// later from jemalloc's own thread, which a busy machine may run late (under
// glibc, return_big_blocks_at_once): for a measurement of resident memory,
// which must not depend on the machine's load. Slows allocation.
void return_freed_pages_at_once();

// Bytes in blocks allocated and not yet freed, by the allocator's own count
// (the sanitizer's under the address sanitizer), whatever is resident.
std::size_t allocated_bytes();

}  // namespace base
