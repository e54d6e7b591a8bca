// The job's cancel stops the cut-side classification, on the helper threads
// of a big drawing too, the ring nesting sweep, the reading of a drawing's
// outlines into its region, and the making of a region's rings into entities.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <utility>
#include <vector>

#include "geom/entities/entity_circle.h"
#include "geom/entities/entity_line.h"
#include "geom/regions/cut_sides.h"
#include "geom/entities/entity_poly.h"
#include "geom/regions/even_odd_nesting.h"
#include "geom/regions/region_entities.h"
#include "geom/regions/regions.h"
#include "geos/stop.h"

namespace zorncad::geom {
namespace {

// What the lines of a drawing see: the job they cancel, and how many lines
// were asked for their paths once it was cancelled.
struct Watch {
    base::Progress job;
    std::atomic<int> asked_after_cancel{0};
};

// An entity of Kind that cancels the job when its paths are asked for, if it is the one.
template <class Kind>
struct Watched : Kind {
    template <class... Made>
    Watched(Watch& watch, bool cancels, Made&&... made)
        : Kind(std::forward<Made>(made)...), watch_(watch), cancels_(cancels) {}
    std::vector<Path> paths() const override {
        if (watch_.job.cancelled()) ++watch_.asked_after_cancel;
        if (cancels_) watch_.job.cancel();
        return Kind::paths();
    }
    Watch& watch_;
    bool cancels_;
};

TEST(CutSidesCancel, EveryThreadOfTheClassificationStopsSoonAfterTheCancel) {
    // Enough lines for eight stretches; one past the middle, on a helper
    // thread, cancels: that thread, like the others, stops within a few
    // hundred lines instead of finishing its stretch of thousands.
    constexpr int COUNT = 8 * 8192;
    Watch watch;
    std::vector<EntityPtr> ents;
    for (int k = 0; k < COUNT; ++k) ents.push_back(std::make_shared<Watched<Line>>(watch, k == COUNT / 2 + 10, Pt{1.0 * k, 0}, Pt{1.0 * k, 1}));
    {
        const geos::StopWhenCancelled stop(&watch.job);
        EXPECT_THROW(classify_paths(ents), base::Cancelled);
    }
    EXPECT_TRUE(watch.job.cancelled());
    EXPECT_LT(watch.asked_after_cancel.load(), 8 * 256 + 8);
}

TEST(CutSidesCancel, TheRingNestingSweepStopsAtTheCancel) {
    std::vector<PartRing> rings;
    for (int k = 0; k < 2000; ++k) {
        const double x = 3.0 * k;
        rings.push_back({{{x, 0}, {x + 2, 0}, {x + 2, 2}, {x, 2}, {x, 0}}, static_cast<std::size_t>(k)});
    }
    base::Progress cancelled;
    cancelled.cancel();
    {
        const geos::StopWhenCancelled stop(&cancelled);
        EXPECT_THROW(nest_rings(rings, rings.size()), base::Cancelled);
    }
    EXPECT_EQ(nest_rings(rings, rings.size()).depth.size(), rings.size());
}

TEST(CutSidesCancel, ReadingTheOutlinesOfARegionStopsSoonAfterTheCancel) {
    Watch watch;
    std::vector<EntityPtr> ents;
    for (int k = 0; k < 4000; ++k) ents.push_back(std::make_shared<Watched<Circle>>(watch, k == 1000, Pt{3.0 * k, 0}, 1.0));
    {
        const geos::StopWhenCancelled stop(&watch.job);
        EXPECT_THROW(region_of(ents), base::Cancelled);
    }
    EXPECT_LT(watch.asked_after_cancel.load(), 256 + 1);
}

TEST(CutSidesCancel, MakingARegionsRingsIntoEntitiesStopsAtTheCancel) {
    // A plate of a thousand holes: the ring of a hole is arc-fitted into a
    // circle, the plate's edge into four lines.
    std::vector<EntityPtr> plate{std::make_shared<Poly>(std::vector<Pt>{{0, 0}, {100, 0}, {100, 100}, {0, 100}},
                                                        std::nullopt, true)};
    for (int k = 0; k < 1000; ++k) plate.push_back(std::make_shared<Circle>(Pt{2.0 + 3 * (k % 32), 2.0 + 3 * (k / 32)}, 1.0));
    const std::optional<Region> region = region_of(plate);
    ASSERT_TRUE(region);
    base::Progress cancelled;
    cancelled.cancel();
    {
        const geos::StopWhenCancelled stop(&cancelled);
        EXPECT_THROW(region_to_entities(*region), base::Cancelled);
    }
    EXPECT_EQ(region_to_entities(*region).size(), plate.size());
}

}  // namespace
}  // namespace zorncad::geom
