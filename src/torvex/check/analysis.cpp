/*
 * Turns the stored results of one check into answers: a verdict word, an extent and two JSON
 * reports. Each is worked out afresh from the fields at every call, so a finding added later
 * changes the next verdict. The full report embeds the summary, which in turn asks for the
 * verdict.
 */
#include "torvex/check/analysis.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "base/numbers.h"
#include "torvex/intake/hierarchy.h"
#include "torvex/rules/tables.h"

namespace torvex::check {
namespace {

// Matches the status word exactly, so a finding with any other spelling is counted under no
// status.
std::size_t count_status(const std::vector<intake::Finding>& findings, std::string_view status) {
    return static_cast<std::size_t>(
        std::count_if(findings.begin(), findings.end(), [&](const intake::Finding& f) { return f.status == status; }));
}

}  // namespace

std::string_view Analysis::verdict() const {
    if (count_status(findings, rules::RED) > 0) return rules::RED;
    if (count_status(findings, rules::YELLOW) > 0) return rules::YELLOW;
    return rules::GREEN;
}

base::Box Analysis::bounds() const {
    // The envelope of a union is the union of the envelopes: no overlay needed.
    base::Box box;
    for (const intake::Contour& c : *contours)
        if (c.has_polygon()) box = base::merged(box, c.bounds());
    for (const intake::OpenPath& path : open_paths) {
        if (path.pts.size() < 2) continue;
        // Each point joins as a box of no size: a lone path from (1, 2) to (4, 3) gives (1, 2, 4,
        // 3).
        for (const base::Pt& p : path.pts) box = base::merged(box, {p.x, p.y, p.x, p.y});
    }
    if (box.empty()) return {0.0, 0.0, 1.0, 1.0};
    return box;
}

nlohmann::ordered_json Analysis::summary() const {
    nlohmann::ordered_json s = nlohmann::ordered_json::object();
    s["verdict"] = verdict();
    s["red"] = count_status(findings, rules::RED);
    s["yellow"] = count_status(findings, rules::YELLOW);
    // After analyze_told these lists are emptied, so parts, islands and contours read 0 here,
    // while the stats keep the part and island counts.
    s["parts"] = parts.size();
    s["islands"] = islands.size();
    s["contours"] = contours->size();
    s["open_paths"] = open_paths.size();
    return s;
}

nlohmann::ordered_json Analysis::to_dict() const {
    const auto r4 = [](double v) { return base::py_round(v, 4); };
    nlohmann::ordered_json d = nlohmann::ordered_json::object();
    d["engine"] = rules::ENGINE_VERSION;
    d["summary"] = summary();
    // Only these rule values are rounded; the stats below go out as they stand.
    d["rules"] = {{"thickness", r4(rules.thickness)},
                  {"kerf", r4(rules.kerf)},
                  {"min_web", r4(rules.min_web)},
                  {"min_hole", r4(rules.min_hole)},
                  {"bridge_width", r4(rules.bridge_width)}};
    d["stats"] = *stats;
    d["warnings"] = warnings;
    nlohmann::ordered_json findings_list = nlohmann::ordered_json::array();
    for (const intake::Finding& f : findings) findings_list.push_back(f.to_dict());
    d["findings"] = std::move(findings_list);
    d["hierarchy"] = intake::hierarchy_rows(*contours);
    return d;
}

}  // namespace torvex::check
