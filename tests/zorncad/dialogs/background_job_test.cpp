// The worker read behind Open and Import: its panel, Cancel, a result that
// arrives after a cancel, and a read still running when its owner goes away.
#include <QApplication>
#include <QCoreApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSemaphore>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/wait_until.h"
#include "zorncad/dialogs/background_job.h"

namespace zorncad::dialogs {
namespace {

using test_support::wait_until;

// Counts its own end, so a test sees when a result was dropped.
struct Token {
    std::atomic<int>* ended;
    ~Token() { ++*ended; }
};

class BackgroundJobTest : public testing::Test {
protected:
    BackgroundJobTest() { host.resize(640, 480); }

    BackgroundJob::Failed record_failure() {
        return [this](const std::exception& e) { failures.emplace_back(e.what()); };
    }
    QFrame* panel() const { return host.findChild<QFrame*>(QStringLiteral("jobProgress")); }

    QWidget host;
    std::vector<std::string> failures;
};

TEST_F(BackgroundJobTest, APanelShowsALongReadAndItsCancelStopsIt) {
    BackgroundJob read(&host);
    int ends = 0;
    QObject::connect(&read, &BackgroundJob::finished, [&] { ++ends; });

    // A quick read ends with no panel in sight (on a busy machine it may
    // have outlasted the panel's delay: the panel is gone with its end).
    bool applied = false;
    read.start(
        QStringLiteral("Reading small.dxf"),
        [&](base::Progress&) -> BackgroundJob::Apply { return [&] { applied = true; }; }, record_failure());
    ASSERT_TRUE(wait_until([&] { return !read.busy(); }));
    EXPECT_TRUE(applied);
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(panel() == nullptr || panel()->isHidden());

    // A long one, a quarter done, until it is cancelled.
    std::atomic<bool> worker_stopped = false;
    read.start(
        QStringLiteral("Reading big.dxf"),
        [&](base::Progress& progress) -> BackgroundJob::Apply {
            try {
                for (;;) {
                    progress.step(1, 4);
                    QThread::msleep(2);  // a pause between steps
                }
            } catch (const base::Cancelled&) {
                worker_stopped = true;
                throw;
            }
        },
        record_failure());
    ASSERT_TRUE(wait_until([&] { return panel() != nullptr && !panel()->isHidden(); }));
    EXPECT_EQ(panel()->findChild<QLabel*>()->text(), QStringLiteral("Reading big.dxf"));
    ASSERT_TRUE(wait_until([&] { return panel()->findChild<QProgressBar*>()->value() == 250; }));
    EXPECT_EQ(panel()->findChild<QProgressBar*>()->maximum(), 1000);

    panel()->findChild<QPushButton*>()->click();
    EXPECT_FALSE(read.busy());
    EXPECT_TRUE(panel()->isHidden());
    EXPECT_EQ(failures, std::vector<std::string>{"Cancelled."});
    EXPECT_EQ(ends, 2);
    EXPECT_TRUE(wait_until([&] { return worker_stopped.load(); }));
}

TEST_F(BackgroundJobTest, AResultArrivingAfterACancelIsDropped) {
    BackgroundJob read(&host);
    QSemaphore gate;
    std::atomic<int> first_ended = 0;
    std::vector<std::string> applied;
    read.start(
        QStringLiteral("first"),
        [&](base::Progress&) -> BackgroundJob::Apply {
            gate.acquire();  // still reading when the second read starts
            return [&, token = std::make_shared<Token>(&first_ended)] { applied.push_back("first"); };
        },
        record_failure());
    read.start(
        QStringLiteral("second"),
        [&](base::Progress&) -> BackgroundJob::Apply { return [&] { applied.push_back("second"); }; },
        record_failure());
    EXPECT_EQ(failures, std::vector<std::string>{"Cancelled."}) << "the first read is reported cancelled at once";
    gate.release();
    ASSERT_TRUE(wait_until([&] { return first_ended == 1 && !read.busy(); })) << "the first result is let go";
    EXPECT_EQ(applied, std::vector<std::string>{"second"});
}

TEST_F(BackgroundJobTest, OwnerGoneOrWindowClosedMeansNothingIsApplied) {
    bool applied = false;
    const BackgroundJob::Apply apply = [&] { applied = true; };

    // Destroyed mid-read: the worker is stopped and waited for, nobody is told.
    auto read = std::make_unique<BackgroundJob>(&host);
    std::atomic<bool> started = false;
    read->start(
        QStringLiteral("long"),
        [&](base::Progress& progress) -> BackgroundJob::Apply {
            started = true;
            for (;;) progress.check();
        },
        record_failure());
    while (!started) QSemaphore().tryAcquire(1, 1);
    read.reset();
    EXPECT_TRUE(failures.empty());

    // The window shown at the start and closed by the end gets nothing.
    host.show();
    BackgroundJob again(&host);
    int ends = 0;
    QObject::connect(&again, &BackgroundJob::finished, [&] { ++ends; });
    again.start(
        QStringLiteral("short"), [&](base::Progress&) { return apply; }, record_failure());
    host.close();
    ASSERT_TRUE(wait_until([&] { return ends == 1; }));
    EXPECT_FALSE(applied);
    EXPECT_TRUE(failures.empty());
}

// A job that has put its file in place cannot be taken back: a cancel after
// that point, or a newer job, lets it end and apply as it would have.
TEST_F(BackgroundJobTest, ACancelAfterTheLastStepLetsTheJobEndAsItWould) {
    base::Progress early;
    ASSERT_TRUE(early.cancel());
    bool taken = false;
    EXPECT_THROW(early.last_step([&] { taken = true; }), base::Cancelled);
    EXPECT_FALSE(taken) << "a cancel before the last step keeps it from being taken";

    BackgroundJob job(&host);
    QSemaphore stepped;
    QSemaphore gate;
    std::vector<std::string> applied;
    job.start(
        QStringLiteral("writing"),
        [&](base::Progress& progress) -> BackgroundJob::Apply {
            progress.last_step([] {});  // the file put in place
            stepped.release();
            gate.acquire();
            return [&] { applied.push_back("writing"); };
        },
        record_failure());
    stepped.acquire();
    job.cancel();
    EXPECT_TRUE(job.busy());
    job.start(
        QStringLiteral("next"), [&](base::Progress&) -> BackgroundJob::Apply { return [&] { applied.push_back("next"); }; },
        record_failure());
    gate.release();
    ASSERT_TRUE(wait_until([&] { return applied.size() == 2 && !job.busy(); }));
    std::sort(applied.begin(), applied.end());  // the two end in either order
    EXPECT_EQ(applied, (std::vector<std::string>{"next", "writing"}));
    EXPECT_TRUE(failures.empty());
}

// While a caller waits for a job (a save before a close), the window keeps
// its events but not the user's input; Esc cancels the job.
TEST_F(BackgroundJobTest, AWaitTakesTheUsersInputAwayUntilTheJobEnds) {
    auto* field = new QLineEdit(&host);
    host.show();
    BackgroundJob job(&host);
    job.start(
        QStringLiteral("saving"),
        [](base::Progress& progress) -> BackgroundJob::Apply {
            for (;;) progress.check();
        },
        record_failure());
    QTimer::singleShot(0, [&] {
        QKeyEvent letter(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QCoreApplication::sendEvent(field, &letter);
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(field, &escape);
    });
    job.wait();
    EXPECT_FALSE(job.busy());
    EXPECT_EQ(failures, std::vector<std::string>{"Cancelled."});
    EXPECT_TRUE(field->text().isEmpty());

    // A failure is told with the input back in the user's hands: its box can be answered.
    bool told = false;
    job.start(
        QStringLiteral("saving"), [](base::Progress&) -> BackgroundJob::Apply { throw std::runtime_error("disk full"); },
        [&](const std::exception&) {
            told = true;
            EXPECT_EQ(QApplication::overrideCursor(), nullptr);
            QKeyEvent letter(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
            QCoreApplication::sendEvent(field, &letter);
        });
    job.wait();
    EXPECT_TRUE(told);
    EXPECT_EQ(field->text(), QStringLiteral("a"));
}

}  // namespace
}  // namespace zorncad::dialogs
