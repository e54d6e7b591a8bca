// Paths, notes and whole files.
#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include <gtest/gtest.h>

#include "base/errors.h"
#include "gcode_fixtures.h"
#include "torvex/gcode/plan_gcode.h"

namespace {

using namespace torvex::gcode;
using namespace torvex::test;
using namespace std::string_literals;
using Lines = std::vector<std::string>;

// Checks the G-code text from single paths up to files on disk. GCodeWriter turns paths into
// lines, plan_to_gcode sets header, notes and footer around them, and write_gcode stores that
// text. The helper feeds its paths to one writer and splits the result, so path tests see no
// header or footer, and what a writer remembers carries from one path to the next. Later tests
// compare plan_to_gcode with such a writer, and the stored file with plan_to_gcode.
Lines block(const GCodeOptions& o, const std::vector<CutPath>& paths) {
    GCodeWriter w(o);
    for (const auto& p : paths) w.add_path(p);
    return lines_of(w.text());
}

const GCodeOptions PLASMA = options_for_profile("Centroid CNC12 Plasma (M61/M62)");

TEST(GCodePaths, CommentLinesNameThePath) {
    CutPath slow = cut_path(7, "INSIDE", {{{0, 0}, {1, 0}}});
    slow.contour_id = 4;
    slow.bridged = true;
    slow.feed_factor = 0.6;
    EXPECT_EQ(block({}, {slow})[0], "; path 7: INSIDE (contour 4)  [bridged]  [slow 60%]");
    // The factor scales the cutting feed: 92 x 0.6 = 55.2.
    EXPECT_EQ(block({}, {slow})[8], "F55.2");
    // Inner parentheses turn to square brackets in this dialect, because the first closing one
    // would end the comment.
    EXPECT_EQ(block(PLASMA, {slow})[0], "(path 7: INSIDE [contour 4]  [bridged]  [slow 60%])");
    // Percentages are cut off, not rounded: 0.29 * 100 is 28.999... in binary and reads 28.
    // Factors of 1 or more get no tag.
    const std::vector<std::pair<double, const char*>> factors{{0.29, "; path 1: OUTSIDE (contour 1)  [slow 28%]"},
                                                              {0.57, "; path 1: OUTSIDE (contour 1)  [slow 56%]"},
                                                              {1.0, "; path 1: OUTSIDE (contour 1)"},
                                                              {1.25, "; path 1: OUTSIDE (contour 1)"}};
    for (const auto& [ff, comment] : factors) {
        CutPath p = cut_path(1, "OUTSIDE", {{{0, 0}, {1, 0}}});
        p.feed_factor = ff;
        EXPECT_EQ(block({}, {p})[0], comment);
    }
    // The line break in the layer name becomes a space; kept, it would leave M3 on its own line as
    // a torch-on command.
    EXPECT_EQ(block({}, {mark_path(1, {{0, 0}, {1, 0}}, "ETCH (x)\nM3")})[0],
              "; path 1: MARK (ETCH (x) M3) - low amperage");
    EXPECT_EQ(block(PLASMA, {mark_path(1, {{0, 0}, {1, 0}}, "ETCH")})[0], "(path 1: MARK [ETCH] - low amperage)");
    EXPECT_EQ(block({}, {mark_path(1, {{0, 0}, {1, 0}})})[0], "; path 1: MARK (scribe/etch) - low amperage");
    EXPECT_EQ(block({}, {drill_spot(3, {1, 1}, 0.25)})[0],
              "; path 3: DRILL MARK dia 0.250 - centred spot, drill to size");
    // Units do not touch this note: the diameter stays 0.250 rather than 6.350.
    EXPECT_EQ(block(options_for_profile("grblHAL", {{"units", "mm"s}}), {drill_spot(3, {1, 1}, 0.25)})[0],
              "; path 3: DRILL MARK dia 0.250 - centred spot, drill to size");
    EXPECT_EQ(block(PLASMA, {drill_spot(3, {1, 1}, 0.25)})[0],
              "(path 3: DRILL MARK dia 0.250 - centred spot, drill to size)");
    EXPECT_EQ(block({}, {drill_spot(3, {1, 1})})[0], "; path 3: DRILL MARK - centred spot, drill to size");
    // Without segments there is nothing to cut, so the comment stands alone, with no torch code
    // and no closing blank line.
    EXPECT_EQ(block({}, {cut_path(2, "OUTSIDE", {})}), (Lines{"; path 2: OUTSIDE (contour 2)"}));
}

TEST(GCodePaths, LeadsFoldIntoTheFirstAndLastSegment) {
    // Keeps XY moves and torch starts, which is enough to see where the torch is lit anew.
    const auto moves = [](const CutPath& p) {
        Lines found;
        for (const auto& line : block(options_for_profile("Centroid CNC12 Plasma (M61/M62)"), {p})) {
            if (line.starts_with("G0 X") || line.starts_with("G1 X") || line == "M61") found.push_back(line);
        }
        return found;
    };
    CutPath p = cut_path(1, "OUTSIDE", {{{0, 0}, {1, 0}}, {{2, 0}, {3, 0}}, {{4, 0}, {5, 0}}});
    p.lead_in = {{-1, -1}, {0, 0}};
    p.lead_out = {{5, 0}, {5, 1}, {6, 1}};
    // The torch starts once per segment, with no second M61 between a lead and its cut. The points
    // shared with the leads, (0, 0) and (5, 0), appear once.
    EXPECT_EQ(moves(p), (Lines{"G0 X-1 Y-1", "M61", "G1 X0 Y0", "G1 X1 Y0", "G0 X2 Y0", "M61", "G1 X3 Y0", "G0 X4 Y0",
                               "M61", "G1 X5 Y0", "G1 X5 Y1", "G1 X6 Y1"}));
    p.segments = {{{0, 0}, {1, 0}}};
    p.lead_in = {{-1, -1}, {-0.5, 0}};  // ends beside the cut: a move joins them
    p.lead_out = {{1, 0}};
    EXPECT_EQ(moves(p), (Lines{"G0 X-1 Y-1", "M61", "G1 X-0.5 Y0", "G1 X0 Y0", "G1 X1 Y0"}));
    p.segments = {{{0, 0}}, {{2, 0}, {3, 0}}};  // a single point is no cut
    p.lead_in = {};
    // The lead-out still holds (1, 0) from the case before. A lead-out of one point is dropped, so
    // no move goes back to it after X3.
    EXPECT_EQ(moves(p), (Lines{"G0 X2 Y0", "M61", "G1 X3 Y0"}));
}

TEST(GCodePaths, MarkingPassAndDrillSpots) {
    const Points three{{0, 0}, {1, 0}, {1, 1}};
    // Marking goes straight to its own height and feed, with no probing and, at the default
    // mark_pierce_delay, no dwell after M3.
    EXPECT_EQ(block({}, {mark_path(1, three)}),
              (Lines{"; path 1: MARK (scribe/etch) - low amperage", "G0 X0 Y0", "G0 Z0.06", "M3", "F150", "G1 X1 Y0",
                     "G1 X1 Y1", "M5", "G0 Z0.75", ""}));
    EXPECT_EQ(block(options_for_profile("grblHAL", {{"mark_pierce_delay", 0.2}}), {mark_path(1, three)})[4], "G4 P0.2");
    EXPECT_EQ(block(PLASMA, {mark_path(1, three)}), (Lines{"(path 1: MARK [scribe/etch] - low amperage)", "G0 X0 Y0",
                                                           "M61", "G1 X1 Y0", "G1 X1 Y1", "M62", ""}));
    CutPath partly = mark_path(2, {{5, 5}});
    partly.segments.push_back({{0, 0}, {1, 0}});
    // The six lines are comment, rapid, M61, one move, M62 and a blank: the single-point segment
    // leaves no trace.
    EXPECT_EQ(block(PLASMA, {partly}).size(), 6u);

    EXPECT_EQ(block({}, {drill_spot(1, {1.5, 2.25})}),
              (Lines{"; path 1: DRILL MARK - centred spot, drill to size", "G0 X1.5 Y2.25", "G38.2 Z-1 F50",
                     "G10 L20 P0 Z0", "G0 Z0.15", "M3", "G4 P0.15", "M5", "G0 Z0.75", ""}));
    // No probe here, and the dwell is in milliseconds: 0.15 s becomes P150.
    EXPECT_EQ(block(options_for_profile("MyPlasm CNC"), {drill_spot(1, {1.5, 2.25})}),
              (Lines{"; path 1: DRILL MARK - centred spot, drill to size", "G0 X1.5 Y2.25", "G0 Z0.15", "M3", "G4 P150",
                     "M5", "G0 Z0.75", ""}));
    // The setup code M65 is written once per writer, so the second spot goes without it. M64
    // replaces torch on, dwell and torch off.
    EXPECT_EQ(block(options_for_profile("Centroid CNC12"), {drill_spot(1, {1, 1}), drill_spot(2, {2, 2})}),
              (Lines{"; path 1: DRILL MARK - centred spot, drill to size", "M65", "G0 X1 Y1", "M64", "",
                     "; path 2: DRILL MARK - centred spot, drill to size", "G0 X2 Y2", "M64", ""}));
    EXPECT_EQ(block(PLASMA, {drill_spot(1, {1, 1})}),
              (Lines{"(path 1: DRILL MARK - centred spot, drill to size)", "G0 X1 Y1", "M64", ""}));
    // With both flags set, the spot wins over the mark.
    CutPath both = drill_spot(1, {1, 1});
    both.mark = true;
    EXPECT_EQ(block(PLASMA, {both})[0], "(path 1: DRILL MARK - centred spot, drill to size)");
    // The centre is read from the segments, so a spot without them has no position and is refused.
    CutPath empty = drill_spot(1, {1, 1});
    empty.segments = {};
    EXPECT_THROW(block({}, {empty}), base::ValueError);
}

TEST(PlanToGCode, NotesHeaderAndFooter) {
    torvex::toolpaths::ToolpathPlan plan{{}, 0.0};
    const std::string empty = plan_to_gcode(plan);
    EXPECT_EQ(lines_of(empty).size(), 11u);
    EXPECT_EQ(empty, plan_to_gcode(plan, options_for_profile("grblHAL")));

    plan.paths = {mark_path(1, {{0, 0}, {1, 0}}), drill_spot(2, {1, 1}), drill_spot(3, {2, 2})};
    const Lines lines = lines_of(plan_to_gcode(plan));
    // The slice skips the header and ends on the first path's comment, which fixes the order of
    // the notes: marking, then drilling, then paths.
    EXPECT_EQ(Lines(lines.begin() + 8, lines.begin() + 14),
              (Lines{"; NOTE: this job has a MARKING pass first - set Powermax to MARKING current before running the "
                     "marking pass.",
                     "; marking: height=0.06 feed=150 (no probe, no pierce-through)", "",
                     "; NOTE: 2 drill marks run before cutting - torch on 0.15s at pierce height. Drill each to the "
                     "size noted.",
                     "", "; path 1: MARK (scribe/etch) - low amperage"}));
    // The marking note keeps its inch values in an mm job too; 0.06 and 150 are not scaled.
    EXPECT_EQ(lines_of(plan_to_gcode(plan, options_for_profile("grblHAL", {{"units", "mm"s}})))[9],
              "; marking: height=0.06 feed=150 (no probe, no pierce-through)");
    plan.paths = {mark_path(1, {{0, 0}, {1, 0}}), drill_spot(2, {1, 1})};
    // This profile drops the height and feed line, and its drill note names the M64 cycle instead
    // of a torch time. A single spot reads "1 drill mark".
    const Lines plasma = lines_of(plan_to_gcode(plan, PLASMA));
    EXPECT_EQ(Lines(plasma.begin() + 8, plasma.begin() + 12),
              (Lines{"(NOTE: this job has a MARKING pass first - set Powermax to MARKING current before running the "
                     "marking pass.)",
                     "",
                     "(NOTE: 1 drill mark run before cutting - M64 cycle - spot size = Marking time in the "
                     "controller's plasma settings. Drill each to the size noted.)",
                     ""}));
}

TEST(PlanToGCode, TextIsTheWritersOwnHeldAtExactlyItsSize) {
    // Every kind of path at coordinates of every length: the size counted
    // first must be the size then written, for every controller, and the
    // paths' lines those of a writer that writes once.
    std::mt19937 gen(24);
    std::uniform_real_distribution<double> coord(-120.0, 120.0);
    torvex::toolpaths::ToolpathPlan plan{{}, 0.06};
    for (int k = 0; k < 40; ++k) {
        Points ring;
        // Rounding every third y mixes short whole numbers with long fractions.
        for (int i = 0; i < 30; ++i) ring.push_back({coord(gen), i % 3 == 0 ? std::round(coord(gen)) : coord(gen)});
        CutPath cut = cut_path(3 * k + 1, k % 2 ? "INSIDE" : "OUTSIDE", {ring, {ring[1], ring[2], ring[0]}});
        cut.lead_in = {{coord(gen), coord(gen)}, ring.front()};
        cut.lead_out = {ring.back(), {coord(gen), 0.00005}};
        cut.feed_factor = k % 3 ? 1.0 : 0.45;
        plan.paths.push_back(cut);
        // Negative zero and 1.03125, an exact tie at the fourth decimal, try number text where
        // sign and rounding can change its length.
        plan.paths.push_back(mark_path(3 * k + 2, {ring[3], ring[4], {-0.0, 1.03125}}, "ETCH"));
        plan.paths.push_back(drill_spot(3 * k + 3, ring[5], k * 0.01));
    }
    for (const Profile& profile : PROFILES()) {
        // Each profile row must leave these extra fields free, or the lookup would throw.
        for (const FieldValues& extra : {FieldValues{}, FieldValues{{"units", "mm"s}, {"corner_dwell", 0.2}}}) {
            const GCodeOptions o = options_for_profile(profile.name, extra);
            GCodeWriter once(o);
            for (const auto& p : plan.paths) once.add_path(p);
            const std::string text = plan_to_gcode(plan, o, "Plate");
            // A count too small would force the string to grow, and one too large would leave
            // spare room; either can show as capacity beyond the size.
            EXPECT_EQ(text.capacity(), text.size()) << profile.name;
            EXPECT_NE(text.find(once.text()), std::string::npos) << profile.name;
        }
    }
}

TEST(PlanToGCode, RefusesValuesThatWouldBreakTheFile) {
    const double nan = std::nan("");
    const auto plan_with = [](CutPath p) { return torvex::toolpaths::ToolpathPlan{{std::move(p)}, 0.0}; };
    CutPath bad_point = cut_path(1, "OUTSIDE", {{{0, 0}, {nan, 1}}});
    CutPath bad_lead = cut_path(1, "OUTSIDE", {{{0, 0}, {1, 1}}});
    bad_lead.lead_out = {{1, 1}, {HUGE_VAL, 0}};
    const std::vector<std::pair<const char*, torvex::toolpaths::ToolpathPlan>> plans{{"point", plan_with(bad_point)},
                                                                                     {"lead", plan_with(bad_lead)}};
    for (const auto& [why, plan] : plans) EXPECT_THROW(plan_to_gcode(plan), base::ValueError) << why;
    // The factor multiplies the feed, so it must be finite and above zero.
    for (double ff : {0.0, -0.5, nan, HUGE_VAL}) {
        CutPath p = cut_path(1, "OUTSIDE", {{{0, 0}, {1, 1}}});
        p.feed_factor = ff;
        EXPECT_THROW(plan_to_gcode(plan_with(p)), base::ValueError) << ff;
    }
    const auto plan = plan_with(cut_path(1, "OUTSIDE", {{{0, 0}, {1, 1}}}));
    // The plan is valid and the lookup lets such values through, so the refusal has to come from
    // plan_to_gcode.
    EXPECT_THROW(plan_to_gcode(plan, options_for_profile("grblHAL", {{"units", "cm"s}})), base::ValueError);
    EXPECT_THROW(plan_to_gcode(plan, options_for_profile("grblHAL", {{"feed", nan}})), base::ValueError);
    EXPECT_THROW(plan_to_gcode(plan, options_for_profile("grblHAL", {{"spot_time", nan}})), base::ValueError);
}

TEST(WriteGCode, ReplacesTheFileWholeOrNotAtAll) {
    const std::filesystem::path dir = std::filesystem::path(MENDREL_TEST_TMP) / "write_gcode";
    // Leftovers of an earlier run would upset the file count below.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string target = (dir / "job.nc").string();
    // The old text is over 5000 characters long, so writing over it without truncating would leave
    // a tail behind the new program.
    std::ofstream(target) << "old text that is longer than the new one\n" << std::string(5000, 'x');
    torvex::toolpaths::ToolpathPlan plan{{cut_path(1, "OUTSIDE", {{{0, 0}, {1, 1}}})}, 0.0};
    EXPECT_EQ(write_gcode(plan, target, std::nullopt, "Grüße"), target);
    std::stringstream written;
    written << std::ifstream(target, std::ios::binary).rdbuf();
    // A character beyond ASCII becomes one question mark, not one per byte: ü and ß take two bytes
    // each in UTF-8, yet give two marks together.
    EXPECT_EQ(written.str(), plan_to_gcode(plan, std::nullopt, "Gr??e"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);  // no temporary left

    // A factor of 0 is refused, and the file must then keep the bytes of the earlier write.
    plan.paths[0].feed_factor = 0;
    EXPECT_THROW(write_gcode(plan, target), base::ValueError);
    std::stringstream kept;
    kept << std::ifstream(target, std::ios::binary).rdbuf();
    EXPECT_EQ(kept.str(), written.str());
    const std::string in_a_file = (dir / "job.nc" / "x.nc").string();  // a file where a folder is expected
    EXPECT_THROW(write_gcode(torvex::toolpaths::ToolpathPlan{{}, 0.0}, in_a_file), std::runtime_error);
}

TEST(WriteGCode, NewFileFollowsTheUmaskAndAReplacedOneKeepsItsPermissions) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(MENDREL_TEST_TMP) / "write_gcode_modes";
    fs::remove_all(dir);
    fs::create_directories(dir);
    const torvex::toolpaths::ToolpathPlan plan{{cut_path(1, "OUTSIDE", {{{0, 0}, {1, 1}}})}, 0.0};
    auto mode_of = [](const fs::path& p) {
        struct stat st {};
        EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
        // Drops the file type bits that st_mode also carries.
        return st.st_mode & 0777;
    };
    // The umask belongs to the whole process, so the old one is kept and put back. A new file
    // asked for as 0666 loses the bits of 027 and ends as 0640.
    const mode_t saved = ::umask(027);
    write_gcode(plan, (dir / "new.nc").string());
    const fs::path kept = dir / "private.nc";
    std::ofstream(kept) << "old\n";
    // Narrowed to 0600 so that it differs from the 0640 of a new file; a replacement that lost the
    // old permissions would show.
    fs::permissions(kept, fs::perms::owner_read | fs::perms::owner_write);
    write_gcode(plan, kept.string());
    ::umask(saved);
    EXPECT_EQ(mode_of(dir / "new.nc"), 0640u);
    EXPECT_EQ(mode_of(kept), 0600u);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), {}), 2);  // no temporary left
}

}  // namespace
