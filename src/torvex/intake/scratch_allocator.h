#pragma once
// An allocator for the large scratch arrays of one call, which live for
// milliseconds and are touched all over: arrays of some megabytes or more ask
// the kernel for huge pages, so that filling them takes a page fault per two
// megabytes instead of per four kilobytes, and their random reads miss the
// address translation cache far less often.
#include <cstddef>
#include <cstdlib>
#include <new>
#include <type_traits>
#include <vector>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace torvex::intake {

template <class T>
struct ScratchAllocator {
    using value_type = T;

    ScratchAllocator() = default;
    template <class U>
    ScratchAllocator(const ScratchAllocator<U>&) {}

    T* allocate(std::size_t n) {
        const std::size_t bytes = n * sizeof(T);
        if (bytes < HUGE_FROM) return static_cast<T*>(::operator new(bytes));
        void* p = std::aligned_alloc(HUGE_PAGE, rounded(bytes));
        if (!p) throw std::bad_alloc();
#ifdef __linux__
        madvise(p, rounded(bytes), MADV_HUGEPAGE);  // only advice: the array works without
#endif
        return static_cast<T*>(p);
    }

    void deallocate(T* p, std::size_t n) {
        if (n * sizeof(T) < HUGE_FROM) ::operator delete(p);
        else std::free(p);
    }

    template <class U>
    bool operator==(const ScratchAllocator<U>&) const {
        return true;
    }

private:
    static constexpr std::size_t HUGE_PAGE = std::size_t{2} << 20;
    static constexpr std::size_t HUGE_FROM = 2 * HUGE_PAGE;
    static std::size_t rounded(std::size_t bytes) { return (bytes + HUGE_PAGE - 1) / HUGE_PAGE * HUGE_PAGE; }
};

template <class T>
using ScratchVector = std::vector<T, ScratchAllocator<T>>;

// n elements from the same allocator, left unset: for an array whose every
// element is written before it is read, where setting megabytes to zero first
// would cost a pass through memory and the page faults ahead of the real writes.
template <class T>
class ScratchBuffer {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

public:
    explicit ScratchBuffer(std::size_t n) : data_(ScratchAllocator<T>().allocate(n)), size_(n) {}
    ~ScratchBuffer() { ScratchAllocator<T>().deallocate(data_, size_); }
    ScratchBuffer(const ScratchBuffer&) = delete;
    ScratchBuffer& operator=(const ScratchBuffer&) = delete;

    T* data() const { return data_; }
    T& operator[](std::size_t k) const { return data_[k]; }

private:
    T* data_;
    std::size_t size_;
};

}  // namespace torvex::intake
