#pragma once
// How the C library's allocator hands memory back to the system.

namespace base {

// Makes big blocks (128 KiB and up) go back to the system as soon as they are
// freed. glibc otherwise raises that threshold each time such a block is freed,
// after which the big temporary buffers of an open (decoded records, flattened
// rings) come from the heap and stay resident. Called once, first thing.
void return_big_blocks_at_once();

// Hands the allocator's free pages back to the system, those amid its heaps
// included: glibc keeps them resident otherwise, and each thread's heap keeps
// its own. For the end of a stage that freed much more than it keeps.
void release_free_memory();

}  // namespace base
