#pragma once
// How the C library's allocator hands memory back to the system.

namespace base {

// Makes big blocks (128 KiB and up) go back to the system as soon as they are
// freed. glibc otherwise raises that threshold each time such a block is freed,
// after which the big temporary buffers of an open (decoded records, flattened
// rings) come from the heap and stay resident. Called once, first thing.
void return_big_blocks_at_once();

}  // namespace base
