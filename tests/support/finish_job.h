#pragma once
// Waiting for a job on a worker thread: the event loop runs until the runner
// is idle again (its result applied, its failure or cancel told).
#include <gtest/gtest.h>

#include "support/wait_until.h"
#include "zorncad/dialogs/background_job.h"

namespace zorncad::test_support {

inline void finish_job(dialogs::BackgroundJob& runner) {
    ASSERT_TRUE(wait_until([&] { return !runner.busy(); })) << "the job did not end";
}

}  // namespace zorncad::test_support
