// The preview worker: only the newest fields' work is shown, work for older
// fields is stopped at its next look at the cancel, the preview says it is
// being worked out, OK waits for fields still to come, and a closed dialog
// drops what is still being worked out.
#include "zorncad/dialogs/preview_worker.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QThreadPool>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <thread>

#include "base/progress.h"
#include "geos/dropped.h"
#include "geos/stop.h"
#include "support/wait_until.h"
#include "zorncad/dialogs/preview.h"

namespace zorncad::dialogs {
namespace {

using test_support::wait_until;

// A dialog with OK and an info line, its worker, and what the worker showed.
struct Frame {
    QDialog dialog;
    QDialogButtonBox* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
    QLabel* info = new QLabel(&dialog);
    Preview* preview = new Preview(&dialog);
    QString shown;   // the text of the last result shown
    QString failed;  // the last failure told
    int told = 0;    // shown() signals
    PreviewWorker* worker = new PreviewWorker(dialog, *ok, *info, [this](const std::exception& e) {
        failed = QString::fromUtf8(e.what());
    });
    Frame() {
        QObject::connect(worker, &PreviewWorker::shown, [this] { ++told; });
    }

    // Work that shows `text` at once.
    PreviewWorker::Work showing(const QString& text) {
        return [this, text] { return PreviewWorker::Show([this, text] { shown = text; }); };
    }
};

// Work for fields that are out of date by the time it runs: it goes on until
// it is cancelled (or, were the cancel never to come, for far longer than any
// test waits) and says which of the two ended it.
struct SlowWork {
    std::atomic<bool> started{false};
    std::atomic<bool> stopped_by_cancel{false};
    std::atomic<bool> finished{false};

    PreviewWorker::Work work(Frame& frame) {
        return [this, &frame] {
            started = true;
            const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            try {
                while (std::chrono::steady_clock::now() < give_up) {
                    geos::stop_if_cancelled();
                    std::this_thread::yield();
                }
            } catch (const base::Cancelled&) {
                stopped_by_cancel = true;
                finished = true;
                throw;
            }
            finished = true;
            return PreviewWorker::Show([&frame] { frame.shown = QStringLiteral("old fields"); });
        };
    }
};

TEST(PreviewWorker, NewerFieldsStopTheWorkUnderWayAndOnlyTheirResultIsShown) {
    Frame f;
    SlowWork old;
    f.worker->run(old.work(f));
    ASSERT_TRUE(wait_until([&] { return old.started.load(); }));
    EXPECT_TRUE(f.worker->busy());
    EXPECT_FALSE(f.ok->isEnabled()) << "OK waits while the preview is worked out";
    EXPECT_EQ(f.info->text(), QStringLiteral("Working out the preview\u2026"));
    EXPECT_EQ(f.preview->note(), f.info->text()) << "the preview itself says it is out of date";

    f.worker->run(f.showing(QStringLiteral("new fields")));
    ASSERT_TRUE(wait_until([&] { return !f.worker->busy(); }));
    EXPECT_TRUE(old.stopped_by_cancel) << "the out-of-date work ran on instead of stopping";
    EXPECT_EQ(f.shown, QStringLiteral("new fields"));
    EXPECT_TRUE(f.failed.isEmpty()) << "a cancel is no failure to tell: " << f.failed.toStdString();
    EXPECT_EQ(f.told, 1);
    EXPECT_TRUE(f.ok->isEnabled());
    EXPECT_TRUE(f.preview->note().isEmpty());
}

TEST(PreviewWorker, OkWaitsForFieldsStillToComeAndSettleTakesTheNewest) {
    Frame f;
    f.worker->run(f.showing(QStringLiteral("first")));
    f.worker->settle();
    EXPECT_EQ(f.shown, QStringLiteral("first"));
    EXPECT_TRUE(f.ok->isEnabled());

    // A field changed; its work comes after a pause (a debounce, say).
    f.worker->hold();
    EXPECT_FALSE(f.ok->isEnabled());
    SlowWork old;
    f.worker->run(old.work(f));
    ASSERT_TRUE(wait_until([&] { return old.started.load(); }));
    f.worker->hold();  // and another change meanwhile
    f.worker->run(f.showing(QStringLiteral("newest")));
    f.worker->settle();  // what OK does
    EXPECT_EQ(f.shown, QStringLiteral("newest"));
    EXPECT_TRUE(old.stopped_by_cancel);
    EXPECT_TRUE(f.ok->isEnabled());

    // A result that arrives while the fields have changed again leaves OK off.
    f.worker->run(f.showing(QStringLiteral("behind")));
    f.worker->hold();
    ASSERT_TRUE(wait_until([&] { return !f.worker->busy(); }));
    EXPECT_EQ(f.shown, QStringLiteral("behind"));
    EXPECT_FALSE(f.ok->isEnabled()) << "the fields shown are not those of the preview";
}

TEST(PreviewWorker, TheNewestWorksFailureIsToldAndAClosedDialogDropsWhatIsUnderWay) {
    Frame f;
    f.worker->run([]() -> PreviewWorker::Show { throw std::invalid_argument("Hole size must be above 0."); });
    f.worker->settle();
    EXPECT_EQ(f.failed, QStringLiteral("Hole size must be above 0."));
    EXPECT_TRUE(f.ok->isEnabled());

    SlowWork old;
    f.worker->run(old.work(f));
    ASSERT_TRUE(wait_until([&] { return old.started.load(); }));
    f.dialog.reject();
    EXPECT_FALSE(f.worker->busy());
    ASSERT_TRUE(wait_until([&] { return old.finished.load(); }));
    EXPECT_TRUE(old.stopped_by_cancel);
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_NE(f.shown, QStringLiteral("old fields"));
    EXPECT_EQ(f.told, 1) << "only the failure was told";
}

// Records the nice value of the thread that frees it.
struct NiceWhenFreed {
    explicit NiceWhenFreed(std::atomic<int>& freed_at) : nice(freed_at) {}
    ~NiceWhenFreed() { nice = getpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid))); }
    std::atomic<int>& nice;
};

// A closed dialog's work, and the result it made regardless of the cancel,
// hold the last copies of a design: the freeing thread of the lowest
// priority frees them, not the pool that a Cancel waits for.
TEST(PreviewWorker, ACancelledWorkAndItsResultAreFreedOnTheFreeingThread) {
    constexpr int NOT_FREED = 100, LOWEST_NICE = 19;
    std::atomic<int> work_freed{NOT_FREED}, result_freed{NOT_FREED};
    std::atomic<bool> started{false};
    {
        Frame f;
        f.worker->run([&started, &result_freed, design = std::make_shared<const NiceWhenFreed>(work_freed)] {
            started = true;
            const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            while (!geos::job_cancelled_here() && std::chrono::steady_clock::now() < give_up) std::this_thread::yield();
            return PreviewWorker::Show([pieces = std::make_shared<const NiceWhenFreed>(result_freed)] {});
        });
        ASSERT_TRUE(wait_until([&] { return started.load(); }));
        f.dialog.reject();
    }
    QThreadPool::globalInstance()->waitForDone();
    geos::wait_until_freed();
    EXPECT_EQ(work_freed, LOWEST_NICE);
    EXPECT_EQ(result_freed, LOWEST_NICE);
}

}  // namespace
}  // namespace zorncad::dialogs
