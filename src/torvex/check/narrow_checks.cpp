#include "torvex/check/narrow_checks.h"

#include <algorithm>
#include <optional>

#include "base/numbers.h"
#include "geos/ops.h"
#include "torvex/rules/tables.h"

namespace torvex::check {
namespace {

// What survives shrinking by r and growing back, with the coarser arcs of the
// opening (8 segments a quarter circle).
geos::Geometry opening(const geos::GeomRef& g, double r) {
    const geos::BufferStyle coarse{.quad_segs = 8};
    return geos::buffer(geos::buffer(g, -r, coarse), r, coarse);
}

// g less the opened shape grown by a hair, so that the arcs of the opening
// leave no slivers along edges that came back.
geos::Geometry lost_to_opening(const geos::GeomRef& g, const geos::GeomRef& opened) {
    return geos::difference(g, geos::buffer(opened, 1e-06));
}

std::string inches(double v) { return base::format_fixed(v, 3) + "\""; }

intake::Finding yellow(std::string kind, std::string message, geos::Geometry geom, std::vector<std::size_t> ids) {
    return {std::string(rules::YELLOW), std::move(kind), std::move(message), std::move(geom), std::move(ids)};
}

}  // namespace

void _check_webs(const geos::GeomRef& piece, const std::string& label, double mw, double floor,
                 const ContourTree& contours, std::vector<intake::Finding>& findings) {
    const double r = mw / 2;
    const geos::Geometry opened = opening(piece, r);
    if (opened.is_empty()) {
        findings.push_back(yellow("THIN_PART",
                                  "Entire " + label + " is narrower than min web " + inches(mw) + " (" +
                                      _describe(piece) + ") - may burn away or warp.",
                                  piece.clone(), contours._contours_at(piece)));
        return;
    }
    std::vector<geos::GeomRef> comps = _polys(opened);
    std::stable_sort(comps.begin(), comps.end(),
                     [](const geos::GeomRef& a, const geos::GeomRef& b) { return a.area() > b.area(); });
    for (std::size_t k = 1; k < comps.size(); ++k)
        findings.push_back(yellow("WEAK_CONNECTION",
                                  "Section of " + label + " " + _describe(comps[k]) +
                                      " is held on only by steel narrower than " + inches(mw) + " (weak bridge/neck).",
                                  comps[k].clone(), contours._contours_at(comps[k])));
    const geos::Geometry thin = lost_to_opening(piece, opened);
    for (const geos::GeomRef& g : _polys(thin)) {
        if (g.area() < floor) continue;
        findings.push_back(yellow("THIN_WEB",
                                  "Thin steel in " + label + ": " + _describe(g) + " narrower than " + inches(mw) +
                                      " - may burn through or distort.",
                                  g.clone(), contours._contours_at(g)));
    }
}

void _check_void(const geos::GeomRef& void_area, const std::string& label, double mh, double kerf,
                 const ContourTree& contours, std::vector<intake::Finding>& findings) {
    const double r = mh / 2;
    // The hole outline around the area, asked once and only when there is a finding.
    std::optional<std::vector<std::size_t>> ids;
    const auto hole_ids = [&] {
        if (!ids) ids = contours._contours_at(void_area, false);
        return *ids;
    };
    if (geos::buffer(void_area, -r).is_empty()) {
        const bool tight = geos::buffer(void_area, -(kerf / 2)).is_empty();
        const std::string limit = tight ? "the kerf " + inches(kerf) : "min hole " + inches(mh);
        const std::string outcome = tight ? " - cannot be cut, will be lost." : " - may not cut cleanly.";
        findings.push_back(yellow("NARROW_HOLE",
                                  "Hole/slot in " + label + " " + _describe(void_area) + " is narrower than " + limit +
                                      outcome,
                                  void_area.clone(), hole_ids()));
        return;
    }
    const geos::Geometry narrow = lost_to_opening(void_area, opening(void_area, r));
    for (const geos::GeomRef& g : _polys(narrow)) {
        if (g.area() < 0.5 * mh * mh) continue;
        findings.push_back(yellow("NARROW_GAP",
                                  "Narrow gap in " + label + " " + _describe(g) + " is under " + inches(mh) +
                                      " - detail may be lost or bridge across.",
                                  g.clone(), hole_ids()));
    }
}

}  // namespace torvex::check
