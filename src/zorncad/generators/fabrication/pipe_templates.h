#pragma once
// Wrap-around templates for pipe ends: a strip as wide as the pipe's outside
// circumference whose curved edge, wrapped round the pipe with its short ends
// meeting at a seam, marks the cut. x runs along the unrolled circumference
// from the seam (0) round to the seam again (C), y along the pipe axis from
// the straight edge (0) to the cut. Inches; angles in degrees.
#include <memory>
#include <string>
#include <vector>

#include "geom/core/segments.h"
#include "geom/entities/entity_fwd.h"
#include "zorncad/generators/fabrication/generated.h"

namespace zorncad::generators::fabrication {

// Most divisions round a pipe; more is refused rather than exhausting memory.
inline constexpr int MAX_WRAP_DIVISIONS = 100000;
// The least height of a miter template: a shorter side is raised to this.
inline constexpr double MIN_MITER_SIDE = 0.5;

struct MiterInfo {
    double wrap = 0;        // pi * OD, the template's width
    double rise = 0;        // OD * tan(angle): long side less short side
    double short_side = 0;  // least height, after any raise
    double long_side = 0;   // greatest height, after any raise
};

struct SaddleInfo {
    double wrap = 0;   // pi * branch OD, the template's width
    double depth = 0;  // greatest less least height
};

namespace detail {

// The strip under a sampled curve: the straight bottom edge from (xs[0], 0)
// to (xs.back(), 0), up the right end, along the curve from right to left
// (as many samples as the shorter list holds) and down the left end; runs of
// the curve within 0.002 of a circle become arcs. Counter-clockwise for
// rising xs and heights above 0.
std::shared_ptr<geom::Poly> _curve_poly(const std::vector<double>& xs, const std::vector<double>& ys_top,
                                        const std::string& layer);

}  // namespace detail

// The template for a pipe end cut angle_deg from square: the curve is `length`
// + (OD / 2) tan(angle) cos(2 pi x / C) over n + 1 samples, raised as a whole
// when its lowest point falls below MIN_MITER_SIDE. At angles between 0 and
// 90 the long side is at the seam, the short side opposite it. ValueError for
// an OD of 0 or less, n outside 1 to MAX_WRAP_DIVISIONS, or values that are
// not finite.
Generated<MiterInfo> miter_template(double OD, double angle_deg, double length, int n = 180,
                                    const std::string& layer = "CUT");

// The cope (fish-mouth) template for a branch pipe meeting a header pipe at
// angle_deg between their axes (held within 10 to 90; a branch wider than the
// header is profiled at the header's size, silently): the height at x is
// `length` plus how far the branch line there reaches short of the longest
// one, so the seam is the template's shortest point, `length` high. The width
// is the branch's own circumference. ValueError for a branch OD of 0 or less,
// n outside 1 to MAX_WRAP_DIVISIONS, or values that are not finite.
Generated<SaddleInfo> saddle_template(double branch_OD, double header_OD, double angle_deg = 90.0, double length = 6.0,
                                      int n = 180, const std::string& layer = "CUT");

}  // namespace zorncad::generators::fabrication
