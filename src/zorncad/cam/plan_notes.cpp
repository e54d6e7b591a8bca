#include "zorncad/cam/plan_notes.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string_view>

#include "base/numbers.h"
#include "geos/build.h"
#include "geos/ops.h"
#include "torvex/check/narrow_checks.h"
#include "torvex/intake/contours.h"
#include "torvex/rules/tables.h"
#include "zorncad/tolerances.h"

namespace zorncad::cam {

namespace {

// How every finding of a shape the kerf cannot leave ends ("- cannot be cut,
// will be lost.", "- the kerf burns it away, it will be lost.").
constexpr std::string_view LOST_OUTCOME_END = "will be lost.";
// How every finding of steel the kerf of a neighbour eats into ends.
constexpr std::string_view EATEN_OUTCOME_END = "eats into the other.";

// " at (x, y), (x, y) and 3 more": the first `named` places, the rest counted.
std::string places_text(const std::vector<std::string>& places, std::size_t named = FINDINGS_LISTED_PER_KIND) {
    std::string text;
    for (std::size_t i = 0; i < places.size() && i < named; ++i) text += (i ? ", " : " at ") + places[i];
    if (places.size() > named) text += " and " + std::to_string(places.size() - named) + " more";
    return text;
}

std::string place_of(const torvex::intake::Finding& f) {
    const geos::Geometry geom = f.geometry();
    const std::optional<base::Pt> at = geom.is_null() ? std::nullopt : geos::point_on_surface(geom);
    return at ? "(" + base::format_fixed(at->x, 2) + ", " + base::format_fixed(at->y, 2) + ")" : std::string();
}

// "(x, y)": the centroid of the contour, 2 decimals.
std::string contour_place(const torvex::check::Analysis& analysis, std::size_t id) {
    const base::Pt at = geos::centroid((*analysis.contours)[id].polygon()).value_or(base::Pt{});
    return "(" + base::format_fixed(at.x, 2) + ", " + base::format_fixed(at.y, 2) + ")";
}

// The width of the gap an outline was closed across (inches), from its
// finding's words; nothing for any other finding.
std::optional<double> closed_gap(std::string_view words) {
    const std::size_t at = words.find(torvex::intake::CLOSED_GAP_WORDS);
    if (at == std::string_view::npos) return std::nullopt;
    const std::string_view rest = words.substr(at + torvex::intake::CLOSED_GAP_WORDS.size());
    return base::try_parse_float(rest.substr(0, rest.find('"')));
}

}  // namespace

std::string finding_note(const torvex::intake::Finding& f) { return f.status + ": " + f.words(); }

std::vector<std::string> check_notes(const torvex::check::Analysis& analysis) {
    std::vector<std::string> notes;
    std::map<std::string, std::size_t> listed, left, lost, closed;
    std::map<std::string, double> widest_gap;
    // Places past the listed findings: of the losses, and of the steel a kerf eats into.
    std::map<std::string, std::vector<std::string>> lost_at, eaten_at;
    for (const torvex::intake::Finding& f : analysis.findings) {
        if (f.status != torvex::rules::RED && f.status != torvex::rules::YELLOW) continue;
        // A RED finding is a part, island or stretch of steel lost or
        // spoiled: each is named with its place, however many there are.
        if (f.status == torvex::rules::YELLOW && listed[f.kind] == FINDINGS_LISTED_PER_KIND) {
            ++left[f.kind];
            const std::string words = f.words();
            if (const std::optional<double> gap = closed_gap(words)) {
                ++closed[f.kind];
                widest_gap[f.kind] = std::max(widest_gap[f.kind], *gap);
                continue;
            }
            if (words.ends_with(EATEN_OUTCOME_END)) {
                if (std::string at = place_of(f); !at.empty()) eaten_at[f.kind].push_back(std::move(at));
                continue;
            }
            if (!words.ends_with(LOST_OUTCOME_END)) continue;
            ++lost[f.kind];
            if (std::string at = place_of(f); !at.empty()) lost_at[f.kind].push_back(std::move(at));
            continue;
        }
        ++listed[f.kind];
        notes.push_back(finding_note(f));
    }
    // What the torch cannot cut at all is counted apart and placed, the first
    // places named: the rest may be no worse than rough. Where its kerf eats
    // into steel is placed every time: a count says not which steel it spoils.
    // Outlines closed across gaps are cut as closed shapes, not on their
    // lines: how wide a gap was closed is told.
    for (const auto& [kind, count] : left) {
        std::string also;
        if (closed[kind] > 0)
            also = ", " + std::to_string(closed[kind]) + " of them outlines closed across gaps of up to " +
                   base::format_fixed(widest_gap[kind], 3) + "\"";
        if (lost[kind] > 0)
            also += ", " + std::to_string(lost[kind]) + " of them too narrow to cut at all (lost)" +
                   places_text(lost_at[kind]);
        if (!eaten_at[kind].empty())
            also += ", the kerf eating into steel" + places_text(eaten_at[kind], eaten_at[kind].size());
        notes.push_back("... and " + std::to_string(count) + " more " + kind + " finding(s) like those above" +
                        also + ".");
    }
    notes.insert(notes.end(), analysis.warnings.begin(), analysis.warnings.end());
    return notes;
}

std::vector<std::string> uncut_notes(const torvex::toolpaths::ToolpathPlan& plan,
                                     const torvex::check::Analysis& analysis) {
    std::set<std::size_t> told_lost;
    for (const torvex::intake::Finding& f : analysis.findings)
        if (f.words().ends_with(torvex::check::LOST_HOLE_OUTCOME)) told_lost.insert(f.contour_ids.begin(), f.contour_ids.end());
    std::vector<std::string> notes;
    for (const bool under_bridges : {false, true}) {
        std::vector<std::string> places;
        for (const torvex::toolpaths::UncutContour& u : plan.uncut) {
            if (u.under_bridges != under_bridges || told_lost.contains(u.contour_id)) continue;
            if (u.contour_id < analysis.contours->size()) places.push_back(contour_place(analysis, u.contour_id));
        }
        if (places.empty()) continue;
        const std::string note = "WARNING: " + std::to_string(places.size()) + " contour(s) get no cut, " +
                                 (under_bridges ? "wholly under bridges" : "narrower than the kerf") + " - lost:" +
                                 places_text(places);
        notes.push_back(note + ".");
    }
    // Each placed: nothing is lost, but the drawing holds an outline the torch passes by.
    std::vector<std::string> in_scrap;
    for (const std::size_t id : plan.in_scrap)
        if (id < analysis.contours->size()) in_scrap.push_back(contour_place(analysis, id));
    if (!in_scrap.empty())
        notes.push_back(std::to_string(in_scrap.size()) +
                        " hole(s) left uncut in the scrap of the hole around them - they fall out with it:" +
                        places_text(in_scrap, in_scrap.size()) + ".");
    return notes;
}

std::size_t bridges_in_plan(const torvex::toolpaths::ToolpathPlan& plan, const std::vector<geos::Geometry>& bridges) {
    // A bridged cut stops, or runs along the strip, half a kerf off it;
    // rounding aside.
    const double reach = plan.kerf / 2.0 + KERF_ROUNDING;
    std::vector<geos::Geometry> stops;
    for (const torvex::toolpaths::CutPath& path : plan.paths) {
        if (!path.bridged) continue;
        for (const torvex::toolpaths::Points& piece : path.segments) {
            if (piece.empty()) continue;
            if (path.closed && piece.size() >= 2) {
                stops.push_back(geos::line_string(piece));
                continue;
            }
            stops.push_back(geos::point(piece.front()));
            stops.push_back(geos::point(piece.back()));
        }
    }
    if (stops.empty()) return 0;
    const geos::Geometry ends = geos::collection(std::move(stops));
    return static_cast<std::size_t>(std::count_if(bridges.begin(), bridges.end(), [&](const geos::Geometry& b) {
        return geos::distance(b, ends) <= reach;
    }));
}

std::optional<std::string> sheet_note(const base::Box& job, double width, double height) {
    // Rounding in the plan's arithmetic is no reason to warn.
    constexpr double slack = 1e-6;
    if (job.x0 >= -slack && job.y0 >= -slack && job.x1 <= width + slack && job.y1 <= height + slack)
        return std::nullopt;
    const auto f = [](double v) { return base::format_fixed(v, 2); };
    return "WARNING: the job does not fit the sheet: it spans X " + f(job.x0) + " to " + f(job.x1) + ", Y " +
           f(job.y0) + " to " + f(job.y1) + " in (" + f(job.x1 - job.x0) + " x " + f(job.y1 - job.y0) +
           " in), the sheet set in Settings is " + base::format_g(width) + " x " + base::format_g(height) + " in.";
}

}  // namespace zorncad::cam
