#pragma once
// A progress that cancels itself at a chosen step, for tests that stop a
// long job at a given point of its work without waiting for it.
#include <cstdint>

#include "base/progress.h"

namespace zorncad::test_support {

// Cancels itself at its `at`-th step (0: before the first) and counts them.
class CancelAt : public base::Progress {
public:
    explicit CancelAt(std::uint64_t at) : at_(at) {
        if (at_ == 0) cancel();
    }
    void step(std::uint64_t done, std::uint64_t total) override {
        if (++steps == at_) cancel();
        Progress::step(done, total);
    }
    std::uint64_t steps = 0;

private:
    std::uint64_t at_;
};

}  // namespace zorncad::test_support
