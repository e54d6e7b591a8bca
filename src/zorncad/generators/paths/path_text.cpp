/*
 * Lays a run of glyphs along a chain of segments and returns their outlines as entities.
 * text_on_path measures the path, turns it round where asked or needed, and works out the path
 * distance s0 at which the run begins. For each glyph it then takes position and direction from
 * detail::point_tangent and moves the glyph's region there. detail::top_s supplies the reference
 * point of closed paths, both for the direction test and for centring. Path distances hold only
 * for the direction they were measured in, so the reversals come before s0.
 */
#include "zorncad/generators/paths/path_text.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "base/errors.h"
#include "base/numbers.h"
#include "geos/ops.h"
#include "geom/core/paths.h"
#include "geom/regions/region_entities.h"
#include "geom/regions/region_transform.h"
#include "zorncad/text/glyph_run.h"
#include "zorncad/tolerances.h"

namespace zorncad::generators::paths {

using geom::Pt;
using geom::Seg;

namespace {

// Half the chord over which the direction at a point is measured, inches.
constexpr double TANGENT_HALF_CHORD = 0.0001;
// Sampling step of the search for the highest point, inches.
constexpr double TOP_SAMPLE_STEP = 0.05;
// Caps the samples of one segment, and keeps the count within int for the cast in top_s. Segments
// longer than 50000 in are therefore sampled more coarsely than the step above.
constexpr double MAX_TOP_SAMPLES = 1e6;

// Both the order of the segments and each segment's own direction are turned; with only one of
// them the ends would no longer join up.
std::vector<Seg> reversed_path(const std::vector<Seg>& segs) {
    std::vector<Seg> out;
    out.reserve(segs.size());
    for (auto it = segs.rbegin(); it != segs.rend(); ++it) out.push_back(geom::reversed(*it));
    return out;
}

}  // namespace

std::optional<geom::Path> path_of(const geom::Entity& e) {
    std::vector<geom::Path> paths = e.paths();
    if (paths.empty()) return std::nullopt;
    std::size_t best = 0;
    double best_len = geom::segs_len(paths[0].segs);
    for (std::size_t i = 1; i < paths.size(); ++i) {
        const double len = geom::segs_len(paths[i].segs);
        if (len > best_len) {
            best = i;
            best_len = len;
        }
    }
    return std::move(paths[best]);
}

PathPoint detail::point_tangent(const std::vector<Seg>& segs, double s) {
    if (segs.empty()) throw base::ValueError("A path without segments has no points.");
    double acc = 0.0;
    for (std::size_t i = 0; i < segs.size(); ++i) {
        const Seg& seg = segs[i];
        const double Ls = geom::length(seg);
        // With segments 2 and 3 long, s = 2.5 falls in the second at t = 0.5. The last segment
        // takes whatever is left, including an s past the end, which the clamp brings back to its
        // end point.
        if (s <= acc + Ls || i + 1 == segs.size()) {
            const double t = std::clamp(s - acc, 0.0, Ls);
            const Pt p = geom::point_at_len(seg, t);
            // The chord's ends are held inside this segment, so at a joint it becomes one-sided
            // and the next segment's direction does not mix in.
            const Pt a = geom::point_at_len(seg, std::max(t - TANGENT_HALF_CHORD, 0.0));
            const Pt b = geom::point_at_len(seg, std::min(t + TANGENT_HALF_CHORD, Ls));
            return {p, std::atan2(b.y - a.y, b.x - a.x)};
        }
        acc += Ls;
    }
    return {};  // not reached: the last segment always holds s
}

double detail::top_s(const std::vector<Seg>& segs) {
    double best_y = -std::numeric_limits<double>::infinity();
    double best_s = 0.0;
    double acc = 0.0;
    for (const Seg& seg : segs) {
        const double Ls = geom::length(seg);
        // One sample every 0.05 in, but a bounded number of them: a segment
        // thousands of feet long (or of no finite length) must not stall the window.
        const double wanted = Ls / TOP_SAMPLE_STEP;
        // n counts intervals and the loop takes n + 1 samples, both ends included: 0.33 in gives 6
        // intervals and 7 samples. The minimum of 2 adds the middle, so a short arc's crest is not
        // judged by its ends alone.
        const int n = std::isfinite(wanted) ? std::max(2, static_cast<int>(std::min(wanted, MAX_TOP_SAMPLES))) : 2;
        for (int i = 0; i <= n; ++i) {
            const double d = (Ls * i) / n;
            const Pt q = geom::point_at_len(seg, d);
            // The margin keeps rounding noise along a level top from moving the result away from
            // its first sample.
            if (q.y > best_y + ZERO_LENGTH) {
                best_y = q.y;
                best_s = acc + d;
            }
        }
        acc += Ls;
    }
    return best_s;
}

PathTextResult text_on_path(const text::TextParams& params, const std::vector<Seg>& segs, bool closed,
                            std::string_view align, double offset, bool flip, double start, const std::string& layer,
                            bool weld, bool auto_flip) {
    const text::GlyphRun run = text::glyph_run(params);
    if (run.glyphs.empty()) return {{}, geom::Record{{"fits", true}}};
    if (segs.empty()) throw base::ValueError("Text on a path needs a path with at least one segment.");
    if (!std::isfinite(offset) || !std::isfinite(start)) {
        throw base::ValueError("Text gap and start along the path must be finite numbers.");
    }
    const double w = run.width;
    std::vector<Seg> work = segs;
    const double L = geom::segs_len(work);
    // Written as a negated test so that a NaN length is refused too; the wrap below needs a
    // positive L.
    if (closed && !(L > 0)) throw base::ValueError("Cannot lay text along a closed path of length 0.");

    if (auto_flip) {
        const double s_ref = closed ? detail::top_s(work) : L / 2;
        // A negative cosine means travel to the left, where text would stand upside down. The
        // slack keeps rounding on a vertical path from turning it.
        if (std::cos(detail::point_tangent(work, s_ref).angle) < -FACING_SLACK) work = reversed_path(work);
    }
    if (flip) work = reversed_path(work);

    double s0;
    // The top is searched again because a reversal changes its path distance. For an open path
    // with L = 10, w = 4 and start = 1, the run begins at 4 for "center", 5 for "end" and 1
    // otherwise.
    if (closed && align == "center") s0 = detail::top_s(work) - w / 2 + start;
    else if (align == "center") s0 = (L - w) / 2 + start;
    else if (align == "end") s0 = L - w - start;
    else s0 = start;

    std::vector<geos::Geometry> placed;
    placed.reserve(run.glyphs.size());
    for (const text::RunGlyph& g : run.glyphs) {
        // The glyph's middle, not its left edge, is what sits on the path: s0 = 3, x = 1 and
        // advance 0.5 give s = 4.25.
        double s = s0 + g.x + g.advance / 2;
        if (closed) s = base::py_mod(s, L);
        s = std::max(0.0, std::min(L, s));
        const PathPoint at = detail::point_tangent(work, s);
        // Read from right to left: the glyph is centred on the origin and lifted by offset, then
        // turned, then moved to its point. Lifting it before the turn makes the offset run square
        // to the path.
        const geom::Affine M = geom::Affine::translate(at.p.x, at.p.y) * geom::Affine::rotate(at.angle) *
                               geom::Affine::translate(-g.advance / 2, offset);
        placed.push_back(geom::transformed_region(g.region, M));
    }

    // A run that does not fit is still laid out; only this entry tells the caller.
    PathTextResult result{{}, geom::Record{{"fits", w <= L + FIT_SLACK}, {"text_len", w}, {"path_len", L}}};
    if (weld) {
        result.entities = geom::region_to_entities(geos::unary_union(std::move(placed)), layer);
    } else {
        for (const geos::Geometry& glyph : placed) {
            for (auto& e : geom::region_to_entities(glyph, layer)) result.entities.push_back(std::move(e));
        }
    }
    return result;
}

}  // namespace zorncad::generators::paths
