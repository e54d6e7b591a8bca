#pragma once
// Internal to src/geos: the calling thread's GEOS context and the checks that
// turn GEOS failure returns into GeosError. Not for use outside this folder.
#include <geos_c.h>

#include "geos/error.h"

namespace geos::detail {

// The GEOS context of the calling thread, created on first use and finished
// when the thread ends.
GEOSContextHandle_t ctx();

// Throws GeosError naming the operation and carrying the last GEOS message.
[[noreturn]] void fail(const char* operation);

// A GEOS result pointer that must not be null.
template <typename T>
T* check(T* result, const char* operation) {
    if (result == nullptr) fail(operation);
    return result;
}

// A GEOS predicate answer: 0 or 1, with 2 meaning the test itself failed.
bool check_predicate(char answer, const char* operation);

// A GEOS status return where 0 means failure.
void check_status(int status, const char* operation);

}  // namespace geos::detail
