#pragma once
// The toolpath stage's result: every torch path of a job in cutting order
// (kerf-compensated cuts of closed contours, marking paths, open paths cut on
// their line, drill spots) with leads, and the plan that holds them.
// Points are inches, y up; a point list is one polyline in travel order.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "base/json_value.h"
#include "base/pt.h"

namespace torvex::toolpaths {

using base::Pt;
using Points = std::vector<Pt>;

inline constexpr std::string_view TOOLPATH_VERSION = "1.0";

struct CutPath {
    int seq;                // position in the plan, from 1 (provisional until the plan is numbered)
    int contour_id;         // -1: no contour (open path, drill spot)
    std::string role;       // OUTSIDE, INSIDE, ISLAND, HOLE_IN_ISLAND, ON_LINE, MARK, DRILL
    int depth;              // -1: no contour
    std::string kerf_side;  // "outside", "inside" or "on-line"
    // Torch-on runs in order: one closed list for a closed cut, one per
    // piece of a cut stopped at bridges, the centre twice for a drill spot.
    std::vector<Points> segments;
    bool closed;
    double length;  // of segments, leads and bridge gaps not included
    // Shaped by bridges: a closed cut round a piece of a bridged window's
    // scrap, or a cut that stops at the strips (not closed).
    bool bridged = false;
    Points lead_in{};  // pierce point first, ends on the cut start
    // A bridged path: the lead-in of each piece after the first (entry i for
    // segments[i + 1]), pierce point first; an empty or missing entry: that
    // piece starts on its own first point.
    std::vector<Points> piece_leads{};
    Points lead_out{};               // starts on the cut start, runs into the scrap
    std::string lead_type = "none";  // "arc", "straight", "center" or "none"
    std::string lead_source{};       // "ai", "manual", "arvix"; empty: plain settings
    std::string lead_reason{};
    double feed_factor = 1.0;
    bool mark = false;
    std::string mark_layer{};
    bool spot = false;
    double drill_dia = 0.0;

    // The first point of the first list of segments.
    std::optional<Pt> start() const;
    // The first point of lead_in, else start().
    std::optional<Pt> pierce_point() const;
    // "seq", "contour", "role", "depth", "kerf_side", "closed", "bridged",
    // "segments" (a count), "length_in" (3 decimals), "lead_type", "spot",
    // and when they apply "drill_dia" (4), "pierce" and "start" (3).
    nlohmann::ordered_json to_dict() const;

    friend bool operator==(const CutPath&, const CutPath&) = default;
};

// A contour the plan was to cut and could not: its kerf offset vanished
// (narrower than the kerf) or lay wholly under bridges, it is a window
// whose scrap the bridges cover, or an island narrower than the kerf whose
// kerf would reach other steel.
struct UncutContour {
    std::size_t contour_id;
    bool under_bridges;

    friend bool operator==(const UncutContour&, const UncutContour&) = default;
};

struct ToolpathPlan {
    std::vector<CutPath> paths;
    double kerf;
    // "contours", "kerf", "bridges", "mark_paths", "drill_marks".
    base::JsonValue stats = base::JsonValue::object();
    std::vector<std::string> warnings{};
    // In cut order, then the voids left uncut in a scrap that does not fall
    // out (the steel round it stays), in theirs.
    std::vector<UncutContour> uncut{};
    // Voids given no cut that lie in the scrap of a void the plan cuts free,
    // clear of the steel standing in it: they fall out with that scrap,
    // losing nothing. By contour id, in cut order.
    std::vector<std::size_t> in_scrap{};

    // Sum of every path's length, 3 decimals.
    double total_cut_length() const;
    // "paths", "cut_length_in", "bridged_paths", "roles" (role -> count, in
    // order of first appearance).
    nlohmann::ordered_json summary() const;
    // "toolpath_engine", "kerf" (4 decimals), "summary", "warnings", "paths".
    nlohmann::ordered_json to_dict() const;

    friend bool operator==(const ToolpathPlan&, const ToolpathPlan&) = default;
};

// The length of the polyline through pts; 0 for fewer than two points.
double polyline_length(const Points& pts);

}  // namespace torvex::toolpaths
