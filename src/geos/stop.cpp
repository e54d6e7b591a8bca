#include "geos/stop.h"

#include <geos_c.h>

#include <mutex>

namespace geos {
namespace {

thread_local const base::Progress* stopping = nullptr;

}  // namespace

// Also called by GEOS on the thread doing the work. GEOS's C interface turns
// the exception into a failed call, which the wrapper reports as the cancel.
void stop_if_cancelled() {
    if (stopping != nullptr && stopping->cancelled()) throw base::Cancelled();
}

StopWhenCancelled::StopWhenCancelled(const base::Progress* progress) : outer_(stopping) {
    static std::once_flag registered;
    std::call_once(registered, [] { GEOS_interruptRegisterCallback(stop_if_cancelled); });
    stopping = progress;
}

StopWhenCancelled::~StopWhenCancelled() { stopping = outer_; }

const base::Progress* stopping_progress() { return stopping; }

}  // namespace geos
