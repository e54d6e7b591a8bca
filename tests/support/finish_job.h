#pragma once
// Waiting for a job on a worker thread: the event loop runs until the runner
// is idle again (its result applied, its failure or cancel told).
#include <QEventLoop>
#include <QObject>
#include <QTimer>
#include <gtest/gtest.h>

#include "zorncad/dialogs/background_job.h"

namespace zorncad::test_support {

inline void finish_job(zorncad::dialogs::BackgroundJob& runner) {
    if (!runner.busy()) return;
    QEventLoop loop;
    QObject::connect(&runner, &zorncad::dialogs::BackgroundJob::finished, &loop, [&] {
        if (!runner.busy()) loop.quit();
    });
    // Only a guard against a hung job: a finished one quits the loop at once.
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    loop.exec();
    ASSERT_FALSE(runner.busy()) << "the job did not end within a minute";
}

}  // namespace zorncad::test_support
