/*
 * Turns cut paths and the plan holding them into JSON, and measures polylines. The plan's to_dict
 * draws on summary and on each path's own to_dict, which takes its points from pierce_point and
 * start. Rounding happens only on the way out, so the stored values keep their full precision.
 */
#include "torvex/toolpaths/cut_path.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "base/numbers.h"

namespace torvex::toolpaths {

namespace {

// Two numbers in braces become a JSON array, [x, y].
nlohmann::ordered_json rounded(const Pt& p) { return {base::py_round(p.x, 3), base::py_round(p.y, 3)}; }

}  // namespace

std::optional<Pt> CutPath::start() const {
    // Only the first segment counts: when it is empty the path has no start, even if later
    // segments hold points.
    if (segments.empty() || segments.front().empty()) return std::nullopt;
    return segments.front().front();
}

std::optional<Pt> CutPath::pierce_point() const {
    // With no lead-in the pierce falls on the first point of the cut itself.
    if (!lead_in.empty()) return lead_in.front();
    return start();
}

nlohmann::ordered_json CutPath::to_dict() const {
    nlohmann::ordered_json d = nlohmann::ordered_json::object();
    d["seq"] = seq;
    d["contour"] = contour_id;
    d["role"] = role;
    d["depth"] = depth;
    d["kerf_side"] = kerf_side;
    d["closed"] = closed;
    d["bridged"] = bridged;
    d["segments"] = segments.size();
    d["length_in"] = base::py_round(length, 3);
    d["lead_type"] = lead_type;
    d["spot"] = spot;
    // The keys drill_dia, pierce and start are left out, not set to null, when they do not apply,
    // so a reader has to test for them.
    if (spot) d["drill_dia"] = base::py_round(drill_dia, 4);
    if (const std::optional<Pt> p = pierce_point()) d["pierce"] = rounded(*p);
    if (const std::optional<Pt> s = start()) d["start"] = rounded(*s);
    return d;
}

double ToolpathPlan::total_cut_length() const {
    double sum = 0.0;
    for (const CutPath& p : paths) sum += p.length;
    // The sum is rounded once, not each length: three paths of 1.0004 give 3.001, where rounded
    // lengths would give 3.0.
    return base::py_round(sum, 3);
}

nlohmann::ordered_json ToolpathPlan::summary() const {
    nlohmann::ordered_json roles = nlohmann::ordered_json::object();
    int bridged = 0;
    for (const CutPath& p : paths) {
        if (p.bridged) ++bridged;
        // A role not met before counts from 0, and the ordered object lists roles as the paths
        // first bring them up.
        roles[p.role] = roles.value(p.role, 0) + 1;
    }
    nlohmann::ordered_json d = nlohmann::ordered_json::object();
    d["paths"] = paths.size();
    d["cut_length_in"] = total_cut_length();
    d["bridged_paths"] = bridged;
    d["roles"] = roles;
    return d;
}

nlohmann::ordered_json ToolpathPlan::to_dict() const {
    nlohmann::ordered_json d = nlohmann::ordered_json::object();
    d["toolpath_engine"] = TOOLPATH_VERSION;
    d["kerf"] = base::py_round(kerf, 4);
    d["summary"] = summary();
    d["warnings"] = warnings;
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const CutPath& p : paths) list.push_back(p.to_dict());
    d["paths"] = list;
    return d;
}

double polyline_length(const Points& pts) {
    double sum = 0.0;
    // Starting at 1 gives 0 for an empty list or a single point, with no index running below zero.
    for (std::size_t i = 1; i < pts.size(); ++i) sum += std::hypot(pts[i].x - pts[i - 1].x, pts[i].y - pts[i - 1].y);
    return sum;
}

}  // namespace torvex::toolpaths
