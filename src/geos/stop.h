#pragma once
// Stopping the long GEOS calls of a cancelled job. GEOS looks at one
// process-wide hook at points inside its long loops (overlay, union, buffer,
// noding); while a StopWhenCancelled lives on a thread, that hook ends the
// thread's GEOS call at its next such point once `progress` is cancelled, and
// the call throws base::Cancelled. GEOS work on other threads goes on.
#include "base/progress.h"

namespace geos {

class StopWhenCancelled {
public:
    // `progress` may be null: then nothing stops this thread's calls.
    explicit StopWhenCancelled(const base::Progress* progress);
    ~StopWhenCancelled();
    StopWhenCancelled(const StopWhenCancelled&) = delete;
    StopWhenCancelled& operator=(const StopWhenCancelled&) = delete;

private:
    const base::Progress* outer_;
};

// The progress whose cancel stops this thread's GEOS calls, or null; a
// thread started for part of a job passes it on to its own scope.
const base::Progress* stopping_progress();

// Throws base::Cancelled once this thread's job is cancelled: the same look
// for the loops of our own code that GEOS takes inside its calls.
void stop_if_cancelled();

}  // namespace geos
