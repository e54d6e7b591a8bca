// A cancelled check stops with base::Cancelled wherever the cancel reaches it,
// from the reading of the shapes to the last finding, and a progress that is
// never cancelled changes nothing the check finds.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "dxf/writer.h"
#include "geos/stop.h"
#include "support/cancel_at.h"
#include "torvex/intake/dxf_intake.h"
#include "torvex/check/entry_points.h"
#include "../job_fixtures.h"

namespace torvex::check {
namespace {

using zorncad::test_support::CancelAt;

// A sheet of many parts, each a plate with a hole and a loose island in it,
// beside two outlines that cross (the steel then takes the overlay), a
// self-intersecting loop (repaired) and an open line: every stage has work.
intake::LoadResult many_parts() {
    intake::LoadResult load;
    const auto closed = [&load](intake::Points pts) { load.polylines.push_back({std::move(pts), true, "0"}); };
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 8; ++j) {
            const double x = 12.0 * i, y = 12.0 * j;
            closed(test::rect_corners_ring(x, y, x + 10, y + 10));
            closed(test::rect_corners_ring(x + 3, y + 3, x + 7, y + 7));
            closed(test::rect_corners_ring(x + 4, y + 4, x + 6, y + 6));
        }
    closed(test::rect_corners_ring(-20, 0, -10, 10));
    closed(test::rect_corners_ring(-15, 5, -5, 15));
    closed({{-30, 0}, {-20, 10}, {-20, 0}, {-30, 10}});
    load.polylines.push_back({{{-40, 0}, {-40, 10}}, false, "0"});
    return load;
}

std::vector<std::string> messages(const Analysis& a) {
    std::vector<std::string> out;
    for (const intake::Finding& f : a.findings) out.push_back(f.kind + ": " + f.words());
    return out;
}

TEST(CheckCancel, AProgressNeverCancelledChangesNothing) {
    intake::LoadResult plain = many_parts(), watched = many_parts();
    CancelAt never(std::numeric_limits<std::uint64_t>::max());
    const Analysis without = analyze_load(plain, rules::CutRules());
    const Analysis with = analyze_load(watched, rules::CutRules(), {}, &never);
    EXPECT_EQ(messages(with), messages(without));
    EXPECT_EQ(with.stats, without.stats);
    EXPECT_EQ(with.warnings, without.warnings);
    EXPECT_GT(never.steps, 3 * 64u);  // stepped through the shapes, contours and parts
}

TEST(CheckCancel, ACancelAnywhereStopsTheCheck) {
    intake::LoadResult counted_load = many_parts();
    CancelAt counted(std::numeric_limits<std::uint64_t>::max());
    analyze_load(counted_load, rules::CutRules(), {}, &counted);
    const std::uint64_t all = counted.steps;
    ASSERT_GT(all, 10u);
    // Before the start, at the first step, and through every stage to the last step.
    for (const std::uint64_t at : {std::uint64_t{0}, std::uint64_t{1}, all / 8, all / 4, all / 2, 3 * all / 4,
                                   7 * all / 8, all - 1, all}) {
        intake::LoadResult load = many_parts();
        CancelAt progress(at);
        EXPECT_THROW(analyze_load(load, rules::CutRules(), {}, &progress), base::Cancelled) << "at step " << at;
        EXPECT_EQ(progress.steps, at == 0 ? 1 : at) << "went on past the cancel at step " << at;
    }
}

TEST(CheckCancel, TheJobFileIsReadAndTakenInOnlyUntilTheJobIsCancelled) {
    dxf::Document doc = dxf::Document::new_document();
    for (int i = 0; i < 2000; ++i) doc.add_line({0, 1.0 * i}, {5, 1.0 * i});
    const std::string path = (std::filesystem::temp_directory_path() / "check_cancel_job.dxf").string();
    std::ofstream(path) << dxf::write_text(doc);
    base::Progress cancelled;
    cancelled.cancel();
    {
        const geos::StopWhenCancelled stop(&cancelled);
        EXPECT_THROW(intake::load_dxf(path), base::Cancelled);
        EXPECT_THROW(intake::load_doc(doc), base::Cancelled);
    }
    EXPECT_EQ(intake::load_dxf(path).polylines.size(), 2000u);
    std::filesystem::remove(path);
}

}  // namespace
}  // namespace torvex::check
