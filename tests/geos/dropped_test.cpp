// What a cancelled job lets go of is freed on the freeing thread, and only then.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "geos/dropped.h"
#include "geos/geos.h"
#include "scattered_hexagons.h"

namespace {

TEST(FreedLater, WhatACancelledJobDropsGoesToTheFreeingThread) {
    base::Progress job;
    const geos::StopWhenCancelled stop(&job);
    const std::size_t before = geos::handed_to_free_later();
    { geos::Geometry kept_working = geos::unary_union(geos::test::scattered_hexagons(50, 20, 2, 5)); }
    EXPECT_EQ(geos::handed_to_free_later(), before) << "a job under way frees on its own thread";

    job.cancel();
    // Dropped while the cancel unwinds a long call, by this thread and by the union's own threads.
    EXPECT_THROW(geos::grouped_union(geos::test::scattered_hexagons(3000, 100, 2, 5), 4), base::Cancelled);
    geos::Geometry replaced = geos::point({0, 0});
    replaced = geos::point({1, 1});
    { const geos::Geometry dropped = geos::point({2, 2}); }
    EXPECT_GT(geos::handed_to_free_later(), before + 2);
    geos::wait_until_freed();  // returns: every one of them is freed
}

// Records the thread that frees it.
struct FreedBy {
    explicit FreedBy(std::atomic<std::thread::id>& freed_by) : by(freed_by) {}
    ~FreedBy() { by = std::this_thread::get_id(); }
    std::atomic<std::thread::id>& by;
};

TEST(FreedLater, WhatIsLetGoIsFreedOnTheFreeingThreadBeforeTheWaitReturns) {
    std::atomic<std::thread::id> by;
    geos::let_go_later(std::make_shared<const FreedBy>(by));
    geos::wait_until_freed();
    EXPECT_NE(by.load(), std::thread::id()) << "freed by the time the wait returns";
    EXPECT_NE(by.load(), std::this_thread::get_id());
}

// Pieces a cancel unwinds go to the freeing thread; pieces of a scope left
// by its end stay where they are, cancelled or not.
TEST(FreedLater, WhatACancelUnwindsIsLetGoAndWhatIsReturnedIsKept) {
    base::Progress job;
    const geos::StopWhenCancelled stop(&job);
    job.cancel();
    std::atomic<std::thread::id> by;
    EXPECT_THROW(
        {
            std::shared_ptr<const FreedBy> pieces = std::make_shared<const FreedBy>(by);
            const geos::LetGoIfCancelled let_go(pieces);
            geos::stop_if_cancelled();
        },
        base::Cancelled);
    geos::wait_until_freed();
    EXPECT_NE(by.load(), std::thread::id());
    EXPECT_NE(by.load(), std::this_thread::get_id());

    std::vector<int> kept{1, 2, 3};
    { const geos::LetGoIfCancelled let_go(kept); }
    EXPECT_EQ(kept.size(), 3U);
}

}  // namespace
