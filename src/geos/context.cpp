/*
 * Gives each thread its own GEOS context and turns GEOS failure returns into exceptions. GEOS
 * first hands its message to remember_error, which stores it in the thread's context; the check on
 * the return value then calls fail, which puts that message into the exception.
 */
#include "geos/context.h"

#include <string>

#include "geos/stop.h"

namespace geos::detail {
namespace {

void remember_error(const char* message, void* userdata) {
    static_cast<std::string*>(userdata)->assign(message != nullptr ? message : "");
}

struct ThreadContext {
    GEOSContextHandle_t handle = nullptr;
    std::string last_error;

    ThreadContext() : handle(GEOS_init_r()) {
        GEOSContext_setErrorMessageHandler_r(handle, remember_error, &last_error);
    }
    ~ThreadContext() { GEOS_finish_r(handle); }
    // GEOS holds the address of last_error and the destructor finishes handle, so a copy would
    // finish the same handle twice.
    ThreadContext(const ThreadContext&) = delete;
    ThreadContext& operator=(const ThreadContext&) = delete;
};

ThreadContext& thread_context() {
    thread_local ThreadContext context;
    return context;
}

}  // namespace

GEOSContextHandle_t ctx() { return thread_context().handle; }

void fail(const char* operation) {
    std::string& last = thread_context().last_error;
    // A call ended by a cancel fails with the cancel's own message.
    const base::Progress* progress = stopping_progress();
    if (progress != nullptr && progress->cancelled()) {
        last.clear();
        throw base::Cancelled();
    }
    std::string message = std::string("GEOS ") + operation + " failed";
    if (!last.empty()) message += ": " + last;
    for (char& c : message)
        if (c == '\n' || c == '\r') c = ' ';
    // Cleared so that a later failure without a message of its own does not carry this one.
    last.clear();
    throw GeosError(message);
}

bool check_predicate(char answer, const char* operation) {
    if (answer == 0) return false;
    if (answer == 1) return true;
    // Any answer but 0 or 1 ends here, and fail never returns.
    fail(operation);
}

void check_status(int status, const char* operation) {
    if (status == 0) fail(operation);
}

}  // namespace geos::detail
