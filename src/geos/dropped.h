#pragma once
// Geometries let go of by a cancelled job. Freeing what a long job has built
// (the pieces of a drawing, grown and half joined) can take seconds, spent
// in the allocator; a Cancel should not wait for it. While the thread's job
// is cancelled (StopWhenCancelled), a Geometry that is destroyed hands its
// handle to one thread of the lowest priority, which frees it beside the
// work that comes next. Other large holdings a window lets go of (a
// dialog's shapes and design) are freed there too, beside the work.
#include <cstddef>
#include <exception>
#include <memory>
#include <utility>

struct GEOSGeom_t;

namespace geos {

// True while this thread works for a job that was cancelled.
bool job_cancelled_here();

// Frees `handle` on the freeing thread, started the first time.
void free_later(GEOSGeom_t* handle);

// Drops `held` on the freeing thread: what it holds is freed there, unless
// another hold outlives it.
void let_go_later(std::shared_ptr<const void> held);

// Hands what `held` holds to the freeing thread when its scope is left by
// an exception while this thread's job is cancelled: the pieces a long job
// has made so far, unwound by the cancel. Left otherwise, `held` is kept.
template <class T>
class LetGoIfCancelled {
public:
    explicit LetGoIfCancelled(T& held) : held_(held) {}
    ~LetGoIfCancelled() {
        if (std::uncaught_exceptions() <= unwinding_ || !job_cancelled_here()) return;
        try {
            let_go_later(std::make_shared<const T>(std::move(held_)));
        } catch (...) {
            // No room to hand it over: it is freed here, as it would have been.
        }
    }
    LetGoIfCancelled(const LetGoIfCancelled&) = delete;
    LetGoIfCancelled& operator=(const LetGoIfCancelled&) = delete;

private:
    T& held_;
    int unwinding_ = std::uncaught_exceptions();
};

// Blocks until everything handed to free_later and let_go_later so far is freed.
void wait_until_freed();

// How many geometries have been handed to free_later since the program began.
std::size_t handed_to_free_later();

}  // namespace geos
