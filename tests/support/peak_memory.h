#pragma once
// How much memory a step of a test took at its peak: the count is restarted at
// the memory in use, the step runs, and the high-water mark tells the rest.
// Normally the kernel's count of this process's resident memory (Linux), with
// the allocator set as `Counting` says; each test runs in a process of its
// own, so nothing else grows it meanwhile. Under
// the address sanitizer, which holds freed blocks back and pads every block,
// the peak of the bytes the program has allocated, counted by its hooks.
#include <atomic>
#include <charconv>
#include <cstddef>
#include <fstream>
#include <string>
#include <string_view>

#include "base/allocator.h"

#if defined(__SANITIZE_ADDRESS__)
#define MENDREL_PEAK_FROM_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MENDREL_PEAK_FROM_SANITIZER 1
#endif
#endif

#ifdef MENDREL_PEAK_FROM_SANITIZER
// The sanitizer's allocator interface (GCC installs no header declaring it).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, std::size_t),
                                                         void (*free_hook)(const volatile void*));
extern "C" std::size_t __sanitizer_get_allocated_size(const volatile void* p);
#endif

namespace zorncad::test_support {

namespace detail {

// A "Name:   1234 kB" line of /proc/self/status, in bytes; -1 when missing.
inline long long status_bytes(std::string_view name) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(name, 0) != 0) continue;
        const std::size_t digits = line.find_first_of("0123456789");
        long long kb = -1;
        if (digits != std::string::npos) std::from_chars(line.data() + digits, line.data() + line.size(), kb);
        return kb < 0 ? -1 : kb * 1024;
    }
    return -1;
}

#ifdef MENDREL_PEAK_FROM_SANITIZER
inline std::atomic<long long> allocated{0};
inline std::atomic<long long> allocated_peak{0};

inline void on_malloc(const volatile void*, std::size_t size) {
    const long long now = allocated += static_cast<long long>(size);
    long long peak = allocated_peak.load();
    while (now > peak && !allocated_peak.compare_exchange_weak(peak, now)) {
    }
}
inline void on_free(const volatile void* p) { allocated -= static_cast<long long>(__sanitizer_get_allocated_size(p)); }

inline void count_allocations() {
    static const int installed = __sanitizer_install_malloc_and_free_hooks(on_malloc, on_free);
    (void)installed;
}
#endif

}  // namespace detail

// What a count is of: the memory in use (a test's: from its start every freed
// page goes back at once, whatever the machine's load), or the memory the
// program holds as it runs (a benchmark's: the allocator as the program sets it).
enum class Counting { InUse, AsTheProgramRuns };

class PeakMemory {
public:
    // Restarts the peak count here.
    explicit PeakMemory([[maybe_unused]] Counting counting = Counting::InUse) {
#ifdef MENDREL_PEAK_FROM_SANITIZER
        detail::count_allocations();
        start_ = detail::allocated.load();
        detail::allocated_peak = start_;
#else
        if (counting == Counting::InUse)
            base::return_freed_pages_at_once();
        else
            base::return_big_blocks_at_once();
        // Memory freed earlier (by another test, or a worker's arena) would
        // serve new blocks without raising the count: it goes back first.
        base::release_free_memory_now();
        std::ofstream("/proc/self/clear_refs") << "5";
        start_ = detail::status_bytes("VmRSS:");
#endif
    }
    // Bytes in use at the start.
    long long start() const { return start_; }
    // Bytes the peak rose above the memory in use at the start.
    long long growth() const {
#ifdef MENDREL_PEAK_FROM_SANITIZER
        return detail::allocated_peak.load() - start_;
#else
        return detail::status_bytes("VmHWM:") - start_;
#endif
    }

private:
    long long start_;
};

}  // namespace zorncad::test_support
